// Material presence, species elimination and the redox check of a set-up: LAP1 (material
// totals and presence), LAP2 (species that can exist), LAP4 (redox check), LAP5 (warning
// about redox material without an outflow) and QOSET0 (species of each reaction equation).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "initial/initial.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"

namespace {

constexpr int kMaterials = 300;

int material_position(int code) {
  int k = 0;
  elec::MATLOC(code, k);
  return k;
}

int nmat_slots() { return std::min<int>(kMaterials, static_cast<int>(data::CSOL5H.MATPRS.size())); }

// Redox groups: a group with a present member makes every member present. `mark` (may be
// null) receives 1 for a material that only the group made present.
void apply_groups(base::Array<int, 1>& present, base::Array<int, 1>* mark) {
  const auto& g = data::CSOL5I.MRGLST;
  const int n = std::min<int>(data::CSOL5I.NMRGL, static_cast<int>(g.size()));
  if (n <= 0) return;
  std::vector<int> members;
  bool any = false;
  const auto close = [&] {
    if (any)
      for (int k : members) {
        if (k <= 0 || k > present.size()) continue;
        if (mark != nullptr && present(k) == 0 && k <= mark->size()) (*mark)(k) = 1;
        present(k) = 1;
      }
    members.clear();
    any = false;
  };
  for (int q = 1; q <= n; ++q) {
    const int c = g(q);
    if (c > 0) {
      const int k = material_position(c);
      members.push_back(k);
      if (k > 0 && k <= present.size() && present(k) > 0) any = true;
    } else {
      close();
    }
  }
  close();
}

// The species of the terms of reaction r: left side (the first NLEFT terms) or right side.
std::vector<int> side(int r, bool left) {
  const auto& t = data::CSOL2C.KRSPEC;
  const int nl = data::CSOL2F.NLEFT(r);
  std::vector<int> out;
  for (int m = 1; m <= std::min<int>(10, static_cast<int>(t.extent(1))); ++m) {
    const int s = t(m, r);
    if (s == 0) break;
    if ((m <= nl) == left) out.push_back(s);
  }
  return out;
}

// The material positions of species s (codes without a position left out).
std::vector<int> materials_of(int s) {
  std::vector<int> out;
  for (int c = 1; c <= 10; ++c) {
    const int code = data::CSOL2A.NCOMP(c, s);
    if (code <= 0) break;
    if (const int k = material_position(code); k > 0) out.push_back(k);
  }
  return out;
}

// The species of kinetic reaction r on one side: its reactants (negative coefficients) or its
// products.
std::vector<int> kinetic_side(int r, bool reactants) {
  const auto& f = data::CSOL5F;
  std::vector<int> out;
  if (!f.KINCOF.allocated() || !f.KINSPC.allocated() || r > f.KINCOF.extent(2) || r > f.KINSPC.extent(2)) return out;
  for (int m = 1; m <= std::min<int>(f.KINCOF.extent(1), f.KINSPC.extent(1)); ++m) {
    const double c = f.KINCOF(m, r);
    if (c == 0.0) break;
    if ((c < 0.0) == reactants && f.KINSPC(m, r) >= 1) out.push_back(f.KINSPC(m, r));
  }
  return out;
}

// Whether the forward (or reverse) rate of kinetic reaction r has a constant: one given
// directly (parameter 3 or 6), one from the reaction's equilibrium constant (below -0.5) or an
// Arrhenius pre-factor (parameter 1 or 4). A direction without one never runs.
bool kinetic_direction_runs(int r, bool forward) {
  const auto& p = data::CSOL5F.KINPAR;
  if (!p.allocated() || r > p.extent(2)) return false;
  const double c = p(forward ? 3 : 6, r), pre = p(forward ? 1 : 4, r);
  return c > 0.0 || c < -0.5 || pre > 0.0;
}

void set_flags(int s, int v) {
  data::CSOL5H.IELIM(s) = v;
  data::CSOL3G.NELIM3G(s) = v;
  data::CSOL5N.IELIM2(s) = v;
}

void message(const std::vector<std::string>& lines) {
  const int con = data::CSERVS.IPRTRM;
  engine::report_lines(lines);
  data::CSERVS.IPRTRM = con;
}

}  // namespace

namespace elec {

void LAP1() {
  auto& h = data::CSOL5H;
  const auto& a = data::CSOL2A;
  const int nm = nmat_slots();
  for (int k = 1; k <= nm; ++k) {
    h.SUMSPE(k) = 0.0;
    h.MATPRS(k) = 0;
    if (k <= h.MATGRP.size()) h.MATGRP(k) = 0;
  }
  const auto& vali = data::CSOL3E.VALI;
  for (int i = 1; i <= a.NI; ++i)
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NICOMP(c, i);
      if (code < 1) break;
      const int k = material_position(code);
      // A code the material list lacks has no total to add to.
      if (k == 0) continue;
      h.SUMSPE(k) += vali(i) * a.CIROMP(c, i);
      if (h.SUMSPE(k) > 0.0 && NZERO(h.SUMSPE(k), 0.0)) h.MATPRS(k) = 1;
    }
  apply_groups(h.MATPRS, &h.MATGRP);
  const auto all_present = [&](const std::vector<int>& sp) {
    for (int s : sp)
      for (int k : materials_of(s))
        if (h.MATPRS(k) == 0) return false;
    return true;
  };
  // Materials reached through reactions, until a whole pass changes nothing. A kinetic
  // reaction forms its products from present reactants (and, with a reverse rate, its
  // reactants from present products): a material that only such a reaction brings in is
  // present too, or the solve would drop the species that hold what the reaction forms.
  const int nkin = data::CSOLRD.NKINR;
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r <= nkin; ++r)
      for (const bool forward : {true, false}) {
        if (!kinetic_direction_runs(r, forward)) continue;
        const std::vector<int> from = kinetic_side(r, forward), to = kinetic_side(r, !forward);
        if (from.empty() || !all_present(from) || all_present(to)) continue;
        for (int s : to)
          for (int k : materials_of(s))
            if (h.MATPRS(k) == 0) h.MATPRS(k) = 2;
        changed = true;
      }
    for (int r = 1; r <= a.NK; ++r) {
      const std::vector<int> left = side(r, true), right = side(r, false);
      const bool lp = all_present(left), rp = all_present(right);
      if (lp && !rp) {
        for (int s : right) {
          bool absent = false;
          for (int k : materials_of(s)) {
            absent = absent || h.MATPRS(k) == 0;
            h.MATPRS(k) = 2;
          }
          if (absent) break;
        }
        changed = true;
      } else if (!lp && rp) {
        for (int s : left)
          for (int k : materials_of(s)) h.MATPRS(k) = 2;
        changed = true;
      }
    }
  }
}

void LAP2() {
  const auto& a = data::CSOL2A;
  auto& h = data::CSOL5H;
  auto& el3 = data::CSOL3G.NELIM3G;
  const auto& vali = data::CSOL3E.VALI;
  std::vector<double> work(static_cast<std::size_t>(std::max(a.NU, 1)), 0.0);
  if (data::CSOL127.MSESW == 1 && vali(1) <= 1e-16 && data::CENGIN.IALLVAP == 0) {
    base::Array<double, 1> x;
    x.allocate(std::max<int>(data::PROBQO.MAXSPE, a.NU));
    LAP2A(data::CSOL3E.VALI.ref(), x.ref());
    for (int s = 1; s <= a.NU; ++s) {
      const int v = x(s) < 1e-25 ? 0 : 1;
      el3(s) = v;
      h.IELIM(s) = v;
    }
  } else {
    for (int s = 1; s <= a.NU; ++s) {
      int v = 1;
      for (int c = 1; c <= 10; ++c) {
        const int code = a.NCOMP(c, s);
        if (code <= 0) break;
        const int k = material_position(code);
        if (k == 0 || h.MATPRS(k) <= 0) {
          v = 0;
          break;
        }
      }
      el3(s) = v;
    }
  }
  const auto& nuset = data::CSOL4A.NUSET;
  const auto& vuset = data::CSOL4A.VUSET;
  for (int s = 1; s <= a.NU; ++s) {
    if (nuset(s) != 0 && NZERO(vuset(s), 0.0)) el3(s) = 1;
    h.IELIM(s) = el3(s);
    if (data::CSETUP.NTWOL > 0) data::CSOL5N.IELIM2(s) = el3(s);
  }
  // Vapour completeness: every material present in the inflows occurs in a vapour species.
  auto& flag = data::CENGIN.IVPCMP;
  if (a.NP < 1) {
    flag = 1;
  } else {
    flag = 0;
    for (int k = 1; k <= std::min(data::CSOLRD.NMATL, nmat_slots()) && flag == 0; ++k) {
      if (h.MATPRS(k) != 1) continue;
      bool found = false;
      for (int s = 2; s <= a.NP + 1 && !found; ++s)
        for (int c = 1; c <= 10; ++c) {
          const int code = a.NCOMP(c, s);
          if (code == 0) break;
          if (code == h.MATYP(k)) {
            found = true;
            break;
          }
        }
      if (!found) flag = 1;
    }
  }
  // The per-material balance positions belong to the layout this set-up leads to: cleared here.
  auto& positions = h.A13;
  if (positions.allocated())
    for (int k = 1; k <= std::min(data::CSOLRD.NMATL, static_cast<int>(positions.size())); ++k) positions(k) = 0;
}

void LAP4() {
  const auto& g = data::CSOL5I;
  if (g.NMRGL <= 0) return;
  const auto& a = data::CSOL2A;
  auto& h = data::CSOL5H;
  auto& copy = data::CSOL92.MATCPY;
  auto& redox = data::CSOL92.IRDXFL;
  const int nm = nmat_slots();
  for (int k = 1; k <= nm && k <= copy.size(); ++k) copy(k) = h.MATPRS(k);
  for (int s = 1; s <= a.NU; ++s) set_flags(s, 1);
  apply_groups(copy, nullptr);
  std::vector<char> broken(static_cast<std::size_t>(a.NK) + 1, 0);
  for (int s = 1; s <= a.NU; ++s)
    for (int k : materials_of(s))
      if (copy(k) == 0) {
        set_flags(s, 0);
        break;
      }
  const auto& t = data::CSOL2C.KRSPEC;
  const auto terms = [&](int r) {
    std::vector<int> out;
    for (int m = 1; m <= std::min<int>(10, static_cast<int>(t.extent(1))); ++m) {
      if (t(m, r) == 0) break;
      out.push_back(t(m, r));
    }
    return out;
  };
  for (bool changed = a.NK > 0; changed;) {
    changed = false;
    for (int r = 1; r <= a.NK; ++r) {
      if (broken[static_cast<std::size_t>(r)]) continue;
      for (int s : terms(r))
        if (s >= 1 && s <= a.NU && h.IELIM(s) == 0) {
          broken[static_cast<std::size_t>(r)] = 1;
          changed = true;
          break;
        }
    }
    for (int s = 1; s <= a.NU; ++s) {
      if (h.IELIM(s) == 0) continue;
      bool used = false;
      for (int r = 1; r <= a.NK && !used; ++r) {
        if (broken[static_cast<std::size_t>(r)]) continue;
        const std::vector<int> ts = terms(r);
        if (ts.empty() || ts[0] < 1 || ts[0] > a.NU || data::CSOL2E.IVAP(ts[0]) > 0) continue;
        used = std::find(ts.begin(), ts.end(), s) != ts.end();
      }
      if (!used) {
        set_flags(s, 0);
        changed = true;
      }
    }
  }
  // Restoration of the species whose materials LAP1 found present. A material present only
  // through its merge group (group mark) does not restore: a species carrying it takes part
  // only while a reaction that is not broken contains it, as the check above decided (were it
  // restored, the check could remove nothing).
  for (int s = 1; s <= a.NU; ++s) {
    if (h.IELIM(s) != 0) continue;
    bool all = true;
    for (int k : materials_of(s)) all = all && h.MATPRS(k) > 0 && !(k <= h.MATGRP.size() && h.MATGRP(k) == 1);
    if (all) set_flags(s, 1);
  }
  // Vapour species follow their aqueous twin.
  for (int j = 1; j <= a.NU; ++j) {
    if (data::CSOL2E.IVAP(j) <= 0 || h.IELIM(j) != 0) continue;
    const std::string name(data::CSOL2J.VNAME(j).view());
    const std::size_t p = (name + " ").find("VAP ");
    if (p == std::string::npos || p < 1) continue;
    const std::string stem = name.substr(0, p);
    const int twin = LOOKUPVNAME(stem == "H2O" ? std::string("H2O") : stem + "AQ");
    if (twin > 0 && h.IELIM(twin) == 1) set_flags(j, 1);
  }
  // Redox flags of the reactions.
  for (int r = 1; r <= std::min<int>(a.NK, static_cast<int>(redox.size())); ++r) {
    const std::vector<int> left = side(r, true), right = side(r, false);
    if (left.empty()) {
      redox(r) = 0;
      continue;
    }
    int flag = right.empty() ? 1 : 0;
    for (int s : left)
      for (int c = 1; c <= 10 && flag == 0; ++c) {
        const int code = a.NCOMP(c, s);
        if (code == 0) break;
        bool found = false;
        for (int q : right)
          for (int d = 1; d <= 10 && !found; ++d) {
            if (a.NCOMP(d, q) == 0) break;
            found = a.NCOMP(d, q) == code;
          }
        if (!found) flag = 1;
      }
    redox(r) = flag;
  }
}

void LAP5() {
  const auto& g = data::CSOL5I;
  const auto& a = data::CSOL2A;
  const int n = std::min<int>(g.NMRGL, static_cast<int>(g.MRGLST.size()));
  for (int q = 1; q <= n; ++q) {
    const int c = g.MRGLST(q);
    if (c == -1) continue;
    bool in_species = false;
    for (int s = 1; s <= a.NU && !in_species; ++s)
      for (int d = 1; d <= 10; ++d)
        if (a.NCOMP(d, s) == c) {
          in_species = true;
          break;
        }
    if (in_species) continue;
    std::vector<std::string> lines;
    char buf[128];
    for (int i = 1; i <= a.NI; ++i) {
      bool has = false;
      for (int d = 1; d <= 10; ++d)
        if (a.NICOMP(d, i) == c) has = true;
      if (!has || data::CSOL3E.VALI(i) <= 0.0) continue;
      if (lines.empty()) {
        std::snprintf(buf, sizeof buf, " *** WARNING: MATERIAL BALANCE TYPE%4d DOES NOT OCCUR IN THE SPECIES", c);
        lines = {"", "", buf, std::string(14, ' ') + "LIST.  IT DOES, HOWEVER, OCCUR IN THE INFLOW LIST:"};
      }
      std::snprintf(buf, sizeof buf, "%19s%-16.16s%12.5E MOLES", "", std::string(data::CSOL2J.SPNAME(i).view()).c_str(),
                    data::CSOL3E.VALI(i));
      lines.emplace_back(buf);
    }
    if (lines.empty()) continue;
    for (const char* t : {"SINCE THERE IS NO POSSIBLE OUTFLOW FOR THIS MATERIAL",
                          "BALANCE TYPE, ALL OF IT MUST BE CONSUMED BY REDOX",
                          "EQUATION(S).  IF THERE IS INSUFFICIENT QUANTITY OF",
                          "THE OTHER REDOX REACTANT(S), AN IMPOSSIBLE CASE RESULTS."})
      lines.push_back(std::string(14, ' ') + t);
    message(lines);
  }
}

namespace {

// Clears the equation-species table NEQSPE. Its rows are written only up to the model's
// reactions and second-liquid equations (row NK + NTWOL + 1: by QOSET0, QOSET1's second-liquid
// rows, LLEQNS and a kept layout), and both counts change only with a model read. With the
// memory shortcuts on, a clear of the storage the previous clear saw covers the rows up to the
// larger of that row and the previous clear's (what an earlier model can have written); the
// rows past them still hold zeros. Any other clear is whole.
void clear_equation_species() {
  struct Reach {
    const int* data = nullptr;
    base::idx size = 0;
    int rows = 0;
  };
  static Reach last;
  auto& q = data::CSOL5H.NEQSPE;
  if (!q.allocated()) return;
  const int ext = static_cast<int>(q.extent(1));
  const int rows = std::clamp(data::CSOL2A.NK + data::CSETUP.NTWOL + 1, 0, ext);
  if (elec::solve_memory::enabled() && last.data == q.data() && last.size == q.size()) {
    const int clear = std::max(rows, last.rows);
    for (base::idx c = 0; c < q.extent(2); ++c) std::fill_n(q.data() + c * ext, clear, 0);
  } else {
    q.fill(0);
  }
  last = {q.data(), q.size(), rows};
}

}  // namespace

void QOSET0() {
  auto& q = data::CSOL5H.NEQSPE;
  clear_equation_species();
  const auto& a = data::CSOL2A;
  const auto& ta = data::CSOL96.NEQSPA;
  const auto& tb = data::CSOL96.NEQSPB;
  const int cols = std::min<int>(10, static_cast<int>(q.extent(2)));
  const auto row_of = [&](int r) {
    if (r + 1 > q.extent(1))
      FTNSTOP("qoset0:  equation " + std::to_string(r) + " lies past the " + std::to_string(q.extent(1) - 1) +
              " rows of the equation-species table");
    return r + 1;
  };
  for (int r = 1; r <= std::min<int>(a.NK, static_cast<int>(ta.extent(2))); ++r) {
    const int row = row_of(r);
    for (int j = 1; j <= std::min<int>(12, static_cast<int>(ta.extent(1))); ++j) {
      const int type = ta(j, r);
      if (type == 0) break;
      int value = 0;
      if (type >= 1 && type <= 7) {
        value = tb(j, r);
      } else if (type == 10) {
        const std::string name(data::CSOL2J.AKNAME(r).view());
        if (name.find("PPT") == std::string::npos && name.find('.') == std::string::npos) continue;
        value = -LOOKUPVNAME(name.substr(1));
      } else {
        continue;
      }
      // Column j of a row with 10 columns: a reaction with more terms is a model error.
      if (j > cols)
        FTNSTOP("qoset0:  reaction " + std::string(base::trim_right(data::CSOL2J.AKNAME(r).view())) + " has a species term in place " +
                std::to_string(j) + "; the equation-species table holds " + std::to_string(cols));
      q(row, j) = value;
    }
  }
  for (int i = 1; i <= data::CSETUP.NTWOL; ++i) {
    const int r = a.NK + i;
    if (r > ta.extent(2)) break;
    const int row = row_of(r);
    int n = 0;
    for (int j = 1; j <= std::min<int>(12, static_cast<int>(ta.extent(1))); ++j) {
      if (ta(j, r) != 8) continue;
      if (++n > cols)
        FTNSTOP("qoset0:  second-liquid equation " + std::to_string(i) + " has more than " + std::to_string(cols) +
                " species");
      q(row, n) = tb(j, r);
    }
  }
  // Trace of the table: the reaction rows, then the second-liquid rows.
  if (data::CSERVS.ITRACE >= 4 && data::CSERVS.IPROUE != 0) {
    std::vector<std::string> l = {"", "", "  IN QOSETO", "    I          NEQSPE(I,J) "};
    const int last = std::min<int>(a.NK + data::CSETUP.NTWOL + 1, static_cast<int>(q.extent(1)));
    for (int i = 1; i <= last; ++i) {
      std::string line = base::fmt_I(i, 5) + std::string(5, ' ');
      for (int j = 1; j <= cols; ++j) line += base::fmt_I(q(i, j), 4);
      l.push_back(line);
    }
    caseio::message_lines(l);
  }
}

}  // namespace elec
