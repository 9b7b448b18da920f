// Locations of complex species, the ion lists of the ion-interaction model and complex groups.
#include <algorithm>
#include <string>

#include "data/records.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/surface_tables.hpp"
#include "services/names.hpp"

namespace elec {

// Fills SCLOC with one column for each pair of a complex species and an ion of opposite charge:
// the species, the ion, and what LOOKUPSPNAME returns for a name built from both stems. NSCLOC
// counts the columns.
void SCLOCA() {
  const auto& e = data::CSOL2E;
  const auto& vn = data::CSOL2J.VNAME;
  const auto& z = data::CSOL2F.ZERM;
  const int nu = data::CSOL2A.NU;
  data::CSOL109.NSCLOC = 0;
  // Every complex species may pair with both ions: make room for all pairs.
  long long cpi = 0;
  for (int s = 1; s <= nu; ++s)
    if (e.ICPI(s) > 0) ++cpi;
  auto& loc = data::CSOL109.SCLOC;
  // A table that is already large enough is kept with its old values, so only columns 1..NSCLOC
  // belong to the current call.
  if (!loc.allocated() || loc.extent(1) < 3 || loc.extent(2) < 2 * cpi) {
    loc.reset();
    loc.allocate(3, std::max<long long>(2 * cpi, 1));
  }
  for (int s = 1; s <= nu; ++s) {
    const int p = e.ICPI(s);
    if (p <= 0) continue;
    for (const int ion : {e.NHION, e.NOHION}) {
      if (ion < 1 || ion > nu) continue;
      const int b = e.IION(ion);
      if (b <= 0) continue;
      // The product is 0 for a neutral complex and positive for like charges; neither gets a
      // column.
      if (!(z(s) * z(ion) < 0.0)) continue;
      ++data::CSOL109.NSCLOC;
      // The full name takes (p - 1) + (b - 1) + 2 = p + b characters, so c is its excess over 16.
      const int c = p + b - 16;
      std::string name;
      const std::string ion_stem(vn(ion).sub(1, static_cast<std::size_t>(b - 1)));
      if (c <= 0) {
        name = std::string(vn(s).sub(1, static_cast<std::size_t>(p - 1))) + ion_stem + "IN";
      } else {
        // Shortening cuts the species stem before its last character, which is kept. With p = 12
        // and b = 8, c is 4 and keep is 6, giving 6 + 1 + 7 + 2 = 16 characters.
        const int keep = p - c - 2;
        name = std::string(keep > 0 ? vn(s).sub(1, static_cast<std::size_t>(keep)) : std::string_view{}) +
               std::string(p >= 2 ? vn(s).sub(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(p - 1))
                                  : std::string_view{}) +
               ion_stem + "IN";
      }
      const int k = LOOKUPSPNAME(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 16)));
      loc(1, data::CSOL109.NSCLOC) = s;
      loc(2, data::CSOL109.NSCLOC) = ion;
      loc(3, data::CSOL109.NSCLOC) = k;
    }
  }
}

void IONLOCA() {
  auto& rd = data::CSOLRD;
  if (rd.IPZMOD <= 0) return;
  auto& m = data::CSOL2M;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  const int nu = data::CSOL2A.NU;
  // The list capacities are set before any model is known: make room for this model's lists.
  long long ncat = 0, nani = 0, nneu = 0;
  // These tests must stay the same as those of the filling loop below, or a list could be too
  // short for its entries.
  for (int i = 1; i <= nu; ++i) {
    if (e.IION(i) > 0) {
      if (z(i) > 0.0) ++ncat;
      else if (z(i) < 0.0) ++nani;
    } else if (e.IAQ(i) > 0) {
      ++nneu;
    }
  }
  auto room = [](base::Array<int, 1>& a, long long n) {
    if (a.allocated() && a.size() >= n) return;
    a.reset();
    a.allocate(n);
  };
  room(m.IPZCAT, ncat);
  room(m.IPZANI, nani);
  room(m.IPZNEU, nneu);
  int icat = 0, iani = 0, ineu = 0;
  for (int i = 1; i <= nu; ++i) {
    m.ZIONPZ(i) = z(i);
    if (e.IION(i) > 0) {
      if (z(i) > 0.0) {
        m.IPZCAT(++icat) = i;
        // The sign tells the list: a positive value is a position in IPZCAT, a negative one the
        // negated position in IPZANI.
        m.IPZION(i) = icat;
      } else if (z(i) < 0.0) {
        m.IPZANI(++iani) = i;
        m.IPZION(i) = -iani;
      }
    } else if (e.IAQ(i) > 0) {
      m.IPZNEU(++ineu) = i;
      m.IPZNPS(i) = ineu;
    }
  }
  rd.NPZFST = 0;
  // The search starts at species 2, and NPZFST stays 0 when no species from there on qualifies.
  for (int i = 2; i <= nu; ++i)
    if (e.IAQ(i) != 0 || e.IION(i) != 0) {
      rd.NPZFST = i;
      break;
    }
  rd.NPZLST = 0;
  for (int i = nu; i >= 1; --i)
    if (e.IAQ(i) != 0 || e.IION(i) != 0) {
      rd.NPZLST = i;
      break;
    }
}

// Puts complex species with the same ISCPA into one group when their compositions agree apart from
// their differing ISCPB codes.
void CPXSET() {
  const auto& e = data::CSOL2E;
  const auto& a = data::CSOL2A;
  auto& c = data::CSOL109;
  const modelfile::SurfaceTables sf;
  const int nu = a.NU;
  auto complex = [&](long long s) { return s >= 1 && s <= nu && e.ICPI(s) + e.ICPM(s) > 0; };
  c.KCPXGR.fill(0);
  int g = 0;
  for (int i = 1; i <= nu; ++i) {
    if (!complex(i) || c.KCPXGR(i) != 0) continue;
    c.KCPXGR(i) = ++g;
    for (int w = 1; w <= nu; ++w) {
      if (w == i || !complex(w) || sf.ISCPA(w) != sf.ISCPA(i) || sf.ISCPB(w) == sf.ISCPB(i)) continue;
      int ca[10], cb[10];
      for (int k = 0; k < 10; ++k) {
        ca[k] = a.NCOMP(k + 1, i);
        cb[k] = a.NCOMP(k + 1, w);
      }
      // Cancels equal codes with equal amounts, counting the two ISCPB codes as equal. Codes {5,
      // 40} and {5, 41} with amounts {1, 1} cancel fully when 40 and 41 are the ISCPB codes. A
      // cancelled cb entry becomes 0, so it cannot match a second nonzero code.
      for (int x = 0; x < 10; ++x) {
        for (int j = 0; j < 10; ++j) {
          const bool same_amount = a.CROMP(x + 1, i) == a.CROMP(j + 1, w);
          const bool match = (ca[x] == cb[j] && same_amount) ||
                             (ca[x] == sf.ISCPB(i) && cb[j] == sf.ISCPB(w) && same_amount);
          if (match) {
            ca[x] = 0;
            cb[j] = 0;
            break;
          }
        }
      }
      long long sa = 0, sb = 0;
      for (int k = 0; k < 10; ++k) {
        sa += ca[k];
        sb += cb[k];
      }
      if (sa == 0 && sb == 0) c.KCPXGR(w) = c.KCPXGR(i);
    }
  }
  // The lowest-numbered member of each group gets 1, the others 0.
  c.CPXREP.fill(0.0);
  for (int n = 1; n <= g; ++n)
    for (int s = 1; s <= nu; ++s)
      if (c.KCPXGR(s) == n) {
        c.CPXREP(s) = 1.0;
        break;
      }
  c.KCPXRX.fill(0);
  const auto& nr = data::CSOL2C.NREACT;
  const long long rows = std::min<long long>(10, nr.extent(1));
  for (int r = 1; r <= a.NK; ++r) {
    // The first complex species found decides the reaction's value; a reaction without one keeps
    // 0.
    for (long long k = 1; k <= rows; ++k) {
      const int s = nr(k, r);
      if (s <= 0) break;
      if (complex(s)) {
        c.KCPXRX(r) = sf.ISCPA(s);
        break;
      }
    }
  }
}

}  // namespace elec
