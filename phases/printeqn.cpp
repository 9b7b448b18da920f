// Small routines of the two-liquid analysis: the listing of its equation set, the
// message-suppression flag and the ln K of the vapour reactions.
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/kvalues.hpp"

namespace elec {

namespace phases {

bool report_on() { return data::CSERVS.IPROUE != 0 && data::CSERVS.NMSUPP < 1; }

}  // namespace phases

namespace {

constexpr std::size_t kLineText = 160;

// A coefficient of magnitude M as printed in a reaction: F10.3, left-adjusted, up to three
// trailing zeros and then a bare decimal point removed.
std::string coefficient_text(double m) {
  std::string t = base::fmt_F(m, 10, 3);
  t.erase(0, t.find_first_not_of(' '));
  int cut = 0;
  while (cut < 3 && !t.empty() && t.back() == '0') {
    t.pop_back();
    ++cut;
  }
  if (cut == 3 && !t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// One side of reaction row R: the species whose coefficient has the sign SIGN.
std::string side(base::ArrayRef<double, 2> NUR, int r, int nmse, double sign) {
  std::string s;
  for (int k = 1; k <= nmse; ++k) {
    const double c = NUR(r, k) * sign;
    if (!(c > 1e-4)) continue;
    if (!s.empty()) s += " + ";
    if (static_cast<float>(c) - 1.0f >= 0.001f) s += coefficient_text(c) + " ";
    const std::string_view name = data::CSOL2J.VNAME(data::CMSE16.IMSEA(k)).view();
    s += std::string(name.substr(0, name.find(' ')));
  }
  return s;
}

}  // namespace

void PRINTEQN(int NR, int NEQR, int NC, base::ArrayRef<double, 2> NUR) {
  if (!phases::report_on()) return;
  const int nmse = data::PROBQO.NMSE;
  std::vector<std::string> lines;
  phases::add_lines(lines, "(/,/,A,I6)", {"NUMBER OF AQUEOUS SPECIES=", nmse});
  phases::add_lines(lines, "(A,I6)", {"NUMBER OF MATERIAL CODES =", NC});
  phases::add_lines(lines, "(A,I6)", {"NUMBER OF EQUILIBRIUM EQ =", NR});
  phases::add_lines(lines, "(A,I6,/,/)", {"NUMBER OF ZERO SPECIES   =", NEQR - NR});
  for (int r = 1; r <= NR; ++r) {
    std::string text = side(NUR, r, nmse, -1.0) + " = " + side(NUR, r, nmse, 1.0);
    // A reaction longer than the line is cut at its end.
    if (text.size() > kLineText) text.resize(kLineText);
    phases::add_lines(lines, "(I5,1X,A)", {r, text});
  }
  for (int r = NR + 1; r <= NEQR; ++r)
    for (int k = 1; k <= nmse; ++k)
      if (std::abs(NUR(r, k)) > 0.001)
        phases::add_lines(lines, "(I5,1X,A)",
                          {r, " ZERO SPECIES " + base::fmt_A(data::CSOL2J.VNAME(data::CMSE16.IMSEA(k)).view(), 16)});
  phases::write_lines(lines);
}

void TOUTPUT(int& FLAG) { FLAG = data::CSERVS.NMSUPP; }

void CALCKX(int IFLAG, double T, double P, base::ArrayRef<double, 1> AKV) {
  // A full evaluation (IFLAG <= 0) asks for K values computed at T and P themselves: where the
  // K values come from a linearisation window, a temperature inside the window would
  // otherwise read the window's straight line, not the reactions' own ln K.
  const auto& a = data::CSOL2A;
  if (IFLAG <= 0) data::CUNTHM.KREFRESH = 1;
  QOKCALC(a.NK, T, P);
  const auto& akv = data::CSOL2B.AKV;
  for (int v = 1; v <= a.NP; ++v)
    for (int r = 1; r <= a.NK; ++r)
      if (data::CSOL2C.A20(1, r) == v + 1) AKV(v) = akv(r);
}

}  // namespace elec
