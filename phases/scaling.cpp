// Scaling tendencies of the solids listed for scaling output: as numbers at a point (SOLSCA) or
// at a given state (SOLPRESCALE), and as the table of K values, tendencies and temperature
// ranges (SOLCAL).
//
// Storage used (module data): CUNTHM.NSCL the count (NPRESC), CSOL24B.SCLNAM the names,
// CSOL24A.SCLPAR the data rows (PRESCF: form code, C2..C8, temperature limits, first and last
// entry of the own species list, C13), SCLIDX/SCLVAL the own lists (PRESSP, PRESCO), SCLFAC
// the own coefficients (PRESNU).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "functions/species.hpp"
#include "phases/phases.hpp"
#include "phases/scaling_tendency.hpp"
#include "phases/solid_slots.hpp"
#include "reports/numtext.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "thermo/gibbs.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/solids.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;

namespace phases::scaling {
double State::term(int s) const {
  if (mode == 1) {
    const double x = s >= 1 && s <= xln.size() ? xln(s) : 0.0;
    const double g = s >= 1 && s <= gln.size() ? gln(s) : 0.0;
    return x + g;
  }
  // The activity-coefficient variable is located for the current layout here, not read from the
  // table the built-in functions fill as they run: a model that calls none of them, or a
  // layout none of them has run in yet, would leave that table empty or stale.
  const int a = species::activity_var(s);
  return vars::value(at(data::CSOL5D.ILVS, s)) + (a >= 1 ? vars::value(a) : 0.0);
}

double row(int r, int k) {
  const auto& p = data::CENGIN.PRESCF;
  return p.allocated() && r <= p.extent(1) && k >= 1 && k <= p.extent(2) ? p(r, k) : 0.0;
}

Tendency tendency(int k, State& st) {
  const int nu = data::CSOL2A.NU;
  const int iact = data::CSOL127.IACTMOD;
  Tendency out;
  const std::string kname = "K" + std::string(base::trim_right(at(data::CSOL24B.PRESNM, k).view()));
  double v = 0.0;
  int idx = 0;
  KORVAL(kname, v, idx);
  double lnk_used = 0.0;
  int reaction = 0;
  double solid_coef = at(data::CENGIN.PRESNU, k);
  if (idx > 0) {
    const auto& names = data::CSOL2J.AKNAME;
    const base::C16 key(kname);
    for (int r = 1; r <= std::min<int>(data::CSOL2A.NKA, names.allocated() ? static_cast<int>(names.size()) : 0); ++r)
      if (names(r).view() == key.view()) reaction = r;
    lnk_used = v;
    out.lnk_reported = v;
    if (reaction > 0) {
      KCONVERT(1, kname, v, out.lnk_reported);
      solid_coef = data::CENGIN.RXCOEF(1, reaction);
    }
  } else {
    const double T = st.T, P = st.P;
    const double form = row(1, k);
    if (iact == 3) {
      if (!st.lnk_done) {
        const int n = std::max(0, data::CENGIN.NPRESC);
        st.lnk_table.assign(static_cast<std::size_t>(n + 1), 0.0);
        MLTKVAL1(n, T, 0.0, base::ArrayRef<double, 1>(st.lnk_table.data() + 1, n));
        st.lnk_done = true;
      }
      lnk_used = out.lnk_reported = st.lnk_table[static_cast<std::size_t>(k)];
    } else if (!NZERO(form, 1.0)) {
      const double lnk = kLn10 * (row(2, k) + row(3, k) / T + row(4, k) * T + row(5, k) * T * T) +
                         kLn10 * (row(6, k) + row(7, k) * P + row(8, k) * P * P);
      out.lnk_reported = lnk;
      lnk_used = iact <= 1 ? lnk - row(13, k) * kScale : lnk;
    } else if (!NZERO(form, 2.0)) {
      const double r = 298.15 / T;
      const double lnk = -row(2, k) / 592.48368 +
                         kLn10 * ((row(4, k) / 1.9872) * ((r - 1.0) / kLn10 - std::log10(r)) -
                                  (row(3, k) / 4.5757) * (1.0 / T - 0.0033540164346805303));
      out.lnk_reported = lnk;
      // Both forms move to the mole-fraction scale under activity-model types 0 and 1, so that a
      // type-0 model never compares a molality-scale K with mole-fraction activities.
      lnk_used = iact <= 1 ? lnk - row(5, k) * kScale : lnk;
    } else {
      if (!st.gibbs_done) {
        st.gibbs.assign(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
        GIBB1(T, P, base::ArrayRef<double, 1>(st.gibbs.data(), nu));
        st.gibbs_done = true;
      }
      // The five heat-capacity coefficients of the entry (its places 14 to 18).
      const std::array<double, 5> cp{row(13, k), row(14, k), row(15, k), row(16, k), row(17, k)};
      double gs = 0.0;
      SLDPROP(T, P, row(2, k), row(6, k), row(7, k), base::ArrayRef<const double, 1>(cp.data(), 5), gs);
      double d = -solid_coef * gs;
      const auto& sp = data::CENGIN.PRESSP;
      const auto& co = data::CENGIN.PRESCO;
      for (int n = static_cast<int>(row(11, k) + 0.1); n <= static_cast<int>(row(12, k) + 0.1); ++n) {
        const int s = at(sp, n);
        if (n < 1 || n > co.size() || s < 1 || s > nu) continue;
        d += st.gibbs[static_cast<std::size_t>(s - 1)] * co(n);
      }
      lnk_used = -(d / T) / 1.9872;
      out.lnk_reported = (iact == 0 || iact == 1) ? lnk_used + row(5, k) * kScale : lnk_used;
    }
  }
  // Ion-activity sum.
  double S = 0.0;
  const auto& spon = data::CSOL5H.ISPON;
  const auto& cls = data::CSOL2E;
  if (reaction > 0) {
    const auto& kv = data::CENGIN.KVSPC;
    const int nleft = at(data::CSOL2F.NLEFT, reaction);
    for (int n = 1; n <= std::min<int>(10, kv.extent(1)); ++n) {
      const int s = kv(n, reaction);
      if (s < 1) break;
      if (s > nu) return out;
      const double c = n <= nleft ? -data::CENGIN.RXCOEF(n, reaction) : data::CENGIN.RXCOEF(n, reaction);
      if (at(cls.IPPT, s) + at(cls.IDOT, s) >= 1) continue;
      if (at(spon, s) == 0) return out;
      S += c * st.term(s);
    }
  } else {
    const auto& sp = data::CENGIN.PRESSP;
    const auto& co = data::CENGIN.PRESCO;
    // A term range that starts before the list has no terms there: no tendency.
    if (static_cast<int>(row(11, k) + 0.1) < 1) return out;
    for (int n = static_cast<int>(row(11, k)); n <= static_cast<int>(row(12, k)); ++n) {
      // An entry outside the list tables, or naming no species, is not read.
      if (n < 1 || n > sp.size() || n > co.size()) continue;
      const int s = sp(n);
      if (s < 1 || s > nu) continue;
      if (at(spon, s) == 0) return out;
      S += co(n) * st.term(s);
    }
  }
  // A solid coefficient of 0 gives no tendency; at a point, a coefficient of at most 1e-30 in
  // size gives the floor e^-300.
  if (st.point && std::abs(solid_coef) <= 1e-30) {
    out.x = -300.0;
    out.has = true;
    return out;
  }
  if (solid_coef == 0.0) return out;
  out.x = (S - lnk_used) / solid_coef;
  out.has = std::isfinite(out.x);
  return out;
}

void init_state(State& st, int mode, double tc, double p) {
  st.mode = mode;
  if (mode == 1) {
    st.T = tc + 273.15;
    st.P = p;
  } else {
    st.T = vars::value(data::CSETUP.NTPTR);
    st.P = vars::value(data::CSETUP.NPTPTR);
  }
}

}  // namespace phases::scaling

namespace {

using namespace phases::scaling;

// Writes the text into the line from column c (1-based), within the line.
void place(std::string& line, int c, std::string_view text) {
  for (std::size_t i = 0; i < text.size() && static_cast<std::size_t>(c - 1) + i < line.size(); ++i)
    line[static_cast<std::size_t>(c - 1) + i] = text[i];
}

std::string field16(void (*f)(double, int, std::span<char>), double x) {
  std::array<char, 16> b{};
  b.fill(' ');
  f(x, 1, b);
  return std::string(b.data(), b.size());
}

}  // namespace

void SOLCAL() {
  const int np = data::CENGIN.NPRESC;
  if (np < 1 || !(vars::value(data::CSETUP.NLIQPT) > 0.0)) return;
  auto& sv = data::CSERVS;
  const bool to_file = sv.IPROUE != 0 && data::CENGIN.IREPEAT == 0;
  const bool to_console = sv.IPRTRM != 0 && data::CENGIN.IREPEAT == 0;
  if (!to_file && !to_console) return;
  State st;
  init_state(st, 2, 0.0, 0.0);
  std::vector<std::string> lines = {
      "", "", "      TEMPERATURE:" + base::fmt_F(st.T, 9, 4) + " K",
      "                                      SCALE       TEMPERATURE RANGE (K)",
      "      NAME               K-VALUE     TENDENCY      MINIMUM     MAXIMUM",
      "     ----------------  -----------  -----------   ---------   ---------"};
  for (int k = 1; k <= np; ++k) {
    std::string line(80, ' ');
    place(line, 2, base::fmt_I(k, 3));
    place(line, 6, at(data::CSOL24B.PRESNM, k).view());
    const Tendency t = tendency(k, st);
    const double log_k = t.lnk_reported / kLn10;
    std::array<char, 16> b{};
    if (std::abs(log_k) <= 35.0) {
      b.fill(' ');
      CONEXP(std::pow(10.0, log_k), 5, 1, b);
      place(line, 23, std::string_view(b.data(), 12));
    } else {
      place(line, 23, std::string_view(field16(BIGNUM, log_k)).substr(0, 14));
    }
    if (!t.has) {
      place(line, 40, "N/A");
    } else {
      const double log_t = t.x / kLn10;
      if (std::abs(log_t) <= 35.0) {
        b.fill(' ');
        CONEXP(std::pow(10.0, log_t), 5, 1, b);
        place(line, 36, std::string_view(b.data(), 12));
      } else {
        place(line, 37, std::string_view(field16(BIGNUM, log_t)).substr(1, 13));
      }
    }
    const double tlo = row(9, k), thi = row(10, k);
    if (tlo != 0.0 || thi != 0.0) {
      int nc = 0;
      b.fill(' ');
      COCON(tlo, b, nc);
      place(line, 53, std::string_view(b.data(), static_cast<std::size_t>(std::clamp(nc, 0, 12))));
      b.fill(' ');
      COCON(thi, b, nc);
      place(line, 65, std::string_view(b.data(), static_cast<std::size_t>(std::clamp(nc, 0, 12))));
    }
    lines.push_back(line.substr(0, 70));
  }
  auto& lb = data::CTRA2K.LINBUF;
  for (const auto& l : lines) {
    if (to_file) {
      lb(1) = l;
      OUEWRITER(sv.IOUTAG, lb.ref(), 1);
    }
    if (to_console) WRLINE(l);
  }
}

}  // namespace elec
