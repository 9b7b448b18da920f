// Adjustments of the initial estimate of a set-up: LAP23 (floor of tiny amounts), LAP24 (empty
// hook), LAP20 (trial precipitates without over-using a material), LAP22 (dissolved amounts
// scaled down to the available materials) and LAP13 (uniform start of the vapour species).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"
#include "numerics/kept_storage.hpp"
#include "services/strings.hpp"
#include "setup/case_io.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"

namespace {

constexpr double kWaterMolal = 55.508250191225926;

using setup::material_position;
int nmaterials() { return setup::material_count(); }

// Calls f(position, coefficient) for each material code of input species i that has a
// material position (the list ends at a code below 1).
template <class F>
void each_input_material(int i, F f) {
  const auto& a = data::CSOL2A;
  if (i < 1 || i > a.NICOMP.extent(2)) return;
  for (int j = 1; j <= 10 && a.NICOMP(j, i) >= 1; ++j)
    if (const int k = material_position(a.NICOMP(j, i)); k >= 1) f(k, a.CIROMP(j, i));
}
// The same for species s.
template <class F>
void each_species_material(int s, F f) {
  const auto& a = data::CSOL2A;
  if (s < 1 || s > a.NCOMP.extent(2)) return;
  for (int j = 1; j <= 10 && a.NCOMP(j, s) >= 1; ++j)
    if (const int k = material_position(a.NCOMP(j, s)); k >= 1) f(k, a.CROMP(j, s));
}

bool dissolved(int s) {
  const auto& c = data::CSOL2E;
  return c.IION(s) + c.IAQ(s) + c.ICPI(s) + c.ICPM(s) > 0;
}

// Materials still available once the trial precipitates took theirs (index = material position).
std::vector<double> available_after_precipitates() {
  const int nm = nmaterials();
  std::vector<double> x(static_cast<std::size_t>(nm) + 1, 0.0);
  for (int k = 1; k <= nm; ++k) x[static_cast<std::size_t>(k)] = data::CSOL5H.SUMSPE(k);
  const auto& ppt = data::CTRA2A.PPTVAL;
  const int ni = std::min<int>(data::CSOL2A.NI, static_cast<int>(ppt.size()));
  for (int i = 1; i <= ni; ++i)
    if (ppt(i) > 0.0)
      each_input_material(i, [&](int k, double a) {
        if (k <= nm) x[static_cast<std::size_t>(k)] -= ppt(i) * a;
      });
  return x;
}

bool traced() { return data::CSERVS.ITRACE >= 4 && data::CSERVS.IPROUE != 0; }

// Per-species or per-input reals, five to a line after LEAD; further lines start with INDENT
// blanks.
std::vector<std::string> reals(std::string_view lead, int n, int indent, int width, int decimals,
                               const std::function<double(int)>& v) {
  return elec::caseio::list_lines(lead, n, 5, indent,
                                  [&](int k) { return base::fmt_E(v(k), width, decimals, 1); });
}

// The material table of the trace: per position its code, the inflow total and the columns.
void material_table(std::vector<std::string>& l, const std::vector<std::vector<double>>& columns, bool ratio) {
  const auto& h = data::CSOL5H;
  for (int k = 1; k <= nmaterials(); ++k) {
    std::string line = base::fmt_I(k, 5) + base::fmt_I(h.MATYP(k), 5) + base::fmt_G(h.SUMSPE(k), 15, 4, 1);
    for (const auto& c : columns) line += base::fmt_G(c[static_cast<std::size_t>(k)], 15, 4, 1);
    if (ratio) {
      const double x = columns[0][static_cast<std::size_t>(k)], y = columns[1][static_cast<std::size_t>(k)];
      line += base::fmt_G(y > 0.0 ? x / y : 0.0, 15, 4, 1);
      if (y > x) line += " **";
    }
    l.push_back(line);
  }
}

// What the dissolved species of the estimate demand of each material, F times their amounts;
// with WATER the water (species 1) counts as well.
std::vector<double> demand(double f, bool water) {
  const auto& b = data::CSOL3E.BSTVAL;
  const int nm = nmaterials();
  std::vector<double> used(static_cast<std::size_t>(nm) + 1, 0.0);
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(b.size()));
  for (int i = 1; i <= nu; ++i)
    if (dissolved(i) || (water && i == 1))
      each_species_material(i, [&](int k, double coef) {
        if (k <= nm) used[static_cast<std::size_t>(k)] += f * b(i) * coef;
      });
  return used;
}

}  // namespace

namespace elec {

void LAP23() {
  auto& b = data::CSOL3E.BSTVAL;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(b.size()));
  for (int i = 1; i <= nu; ++i)
    if (b(i) > 0.0) b(i) = std::max(b(i), 1e-15);
}

void LAP24(int /*TWOLIQ*/, base::ArrayRef<double, 1> /*VALI*/, base::ArrayRef<double, 1> /*BSTVAL*/,
           base::ArrayRef<double, 1> /*ORGINI*/, double /*ORGTOT*/, double /*VAPOR*/) {}

void LAP13() {
  const int np = data::CSOL2A.NP;
  if (np < 1) return;
  auto& b = data::CSOL3E.BSTVAL;
  const auto& el = data::CSOL5H.IELIM;
  for (int s = 2; s <= np + 1; ++s)
    if (NZERO(b(s), 0.0)) return;
  int marks = 0;
  for (int s = 2; s <= np + 1; ++s) marks += el(s);
  if (marks <= 0) return;
  for (int s = 2; s <= np + 1; ++s)
    if (el(s) > 0) b(s) = 1.0 / marks;
}

void LAP20(int& NREV, int& IFIRST) {
  auto& c = data::CTRA2A;
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  auto& add = data::CSOL48.PPTADD;
  // 1. Trial precipitates set up once per fresh set-up.
  if (IFIRST == 0 && data::CSETUP.ISETU == 0 && c.NINIT == 0) {
    IFIRST = 1;
    TRPPT1();
  }
  // 2. Additions of this pass (written per species only: 1..NU).
  kept::clear_leading(add, a.NU);
  if (c.NSPPT > 0 && c.NINIT == 0 && e.IVAPSV == 0) TRPPT2();
  const int nadd = std::min<int>(a.NU, static_cast<int>(add.size()));
  std::vector<std::string> trace;
  if (traced()) {
    trace = {"   IN TRALAP (LAP20), REVISED BY TRPPT2:"};
    caseio::add_lines(trace, reals("    PPTADD:", nadd, 11, 12, 4, [&](int k) { return add(k); }));
  }
  // 3. Material left after the precipitates already assumed.
  std::vector<double> left = available_after_precipitates();
  if (traced()) {
    trace.emplace_back("   IN TRALAP (LAP20)");
    trace.emplace_back("      MATYP     SUMSPE         SUMSPX");
    material_table(trace, {left}, false);
  }
  const auto slot = [&](int k) -> double& { return left[static_cast<std::size_t>(k)]; };
  const int nm = static_cast<int>(left.size()) - 1;
  const int nu = std::min<int>(a.NU, static_cast<int>(add.size()));
  // 4. An addition whose material is used up is dropped.
  for (int i = 1; i <= nu; ++i) {
    if (add(i) <= 0.0) continue;
    bool short_of = false;
    each_species_material(i, [&](int k, double) {
      if (k <= nm && slot(k) <= 0.0) short_of = true;
    });
    if (short_of) add(i) = 0.0;
  }
  // 5. Additions into the precipitate totals; an addition that stopped changing is capped at
  //    0.9 of what its limiting material allows.
  if (!e.PPTOLD.allocated() || e.PPTOLD.size() < add.size()) {
    e.PPTOLD.reset();
    e.PPTOLD.allocate(std::max<base::idx>(add.size(), 1));
  }
  auto& ppt = c.PPTVAL;
  NREV = 0;
  for (int i = 1; i <= nu; ++i) {
    const double old = e.PPTOLD(i);
    e.PPTOLD(i) = add(i);
    if (add(i) <= 0.0) continue;
    const int n = data::CSOL5H.NSPIN(i);
    if (n < 1 || n > ppt.size()) continue;  // no input species to hold the precipitate
    if (std::abs(add(i) - old) / add(i) < 0.1) {
      double most = 1e35;
      each_input_material(n, [&](int k, double coef) {
        if (k <= nm && coef != 0.0) most = std::min(most, slot(k) / coef);
      });
      add(i) = 0.9 * most;
      if (traced()) trace.push_back("     SPECIES" + base::fmt_I(i, 4) + "   PPTMAX=" + base::fmt_G(most, 15, 5, 1));
    }
    ppt(n) += add(i);
    if (ppt(n) > 0.0 && add(i) / ppt(n) >= 0.01) ++NREV;
    each_input_material(n, [&](int k, double coef) {
      if (k <= nm) slot(k) -= add(i) * coef;
    });
  }
  if (traced()) {
    caseio::add_lines(trace, reals("    NEW PPTADD:", nadd, 17, 12, 4, [&](int k) { return add(k); }));
    caseio::message_lines(trace);
  }
}

void LAP22() {
  const auto& a = data::CSOL2A;
  auto& b = data::CSOL3E.BSTVAL;
  const auto& e = data::CENGIN;
  const int nm = nmaterials();
  const auto& ppt = data::CTRA2A.PPTVAL;
  std::vector<std::string> trace;
  if (traced()) {
    trace = {"   IN LAP22  BSTVAL:"};
    caseio::add_lines(trace, reals("     ", std::min<int>(a.NU, static_cast<int>(b.size())), 5, 13, 5,
                                   [&](int k) { return b(k); }));
    trace.push_back("             VAPOR " + base::fmt_E(data::CSETUP.VAPOR, 13, 5, 1));
    trace.emplace_back("             PPTVAL:");
    caseio::add_lines(trace, reals("     ", std::min<int>(a.NI, static_cast<int>(ppt.size())), 5, 13, 5,
                                   [&](int k) { return ppt(k); }));
  }
  // 2-3. Available: the inflow totals less the precipitates and the vapour of the estimate.
  std::vector<double> left = available_after_precipitates();
  const auto& vap_of = data::CSOL5B.NYINPT;
  const double vapour = data::CSETUP.VAPOR;
  const int ni = std::min<int>(a.NI, static_cast<int>(vap_of.size()));
  for (int i = 1; i <= ni; ++i) {
    const int s = vap_of(i);
    if (s > 0 && s <= b.size() && b(s) > 0.0)
      each_input_material(i, [&](int k, double coef) {
        if (k <= nm) left[static_cast<std::size_t>(k)] -= b(s) * vapour * coef;
      });
  }
  // 4-5. Demand of the dissolved species (molalities times the water amount in kg, unless the
  //      mixed-solvent estimate holds amounts).
  const double f = (data::CSOL127.MSESW == 1 && e.WATFRC < e.WATTHR) ? 1.0 : b(1) / kWaterMolal;
  const int nu = std::min<int>(a.NU, static_cast<int>(b.size()));
  const std::vector<double> used = demand(f, false);
  if (traced()) {
    trace.emplace_back("");
    trace.emplace_back("      MATYP     SUMSPE         SUMSPX         SUMSPY         RATIO");
    material_table(trace, {left, used}, true);
  }
  // 7. Over-used materials scale down every dissolved species that holds them.
  const auto& matyp = data::CSOL5H.MATYP;
  for (int k = 1; k <= nm && matyp(k) >= 1; ++k) {
    double& x = left[static_cast<std::size_t>(k)];
    const double y = used[static_cast<std::size_t>(k)];
    if (x <= 0.0) x = f * 1e-7;
    if (!(y > 0.0 && x < y)) continue;
    const double r = x / y;
    if (traced()) trace.push_back("   K=" + base::fmt_I(k, 5) + "   RATIO=" + base::fmt_E(r, 13, 5, 1));
    for (int i = 1; i <= nu; ++i) {
      if (!dissolved(i)) continue;
      for (int j = 1; j <= 10 && a.NCOMP(j, i) > 0; ++j)
        if (a.NCOMP(j, i) == matyp(k)) {
          const double old = b(i);
          b(i) *= r;
          if (traced())
            trace.push_back("   OLD BSTVAL(" + base::fmt_I(i, 3) + ")=" + base::fmt_G(old, 15, 4, 1) +
                            "  NEW BSTVAL=" + base::fmt_G(b(i), 15, 4, 1));
          break;
        }
    }
  }
  if (traced()) {
    // The demand of the scaled estimate, water included, as amounts.
    trace.emplace_back("");
    trace.emplace_back("   REVISED");
    trace.emplace_back("      MATYP     SUMSPE         SUMSPX       SUMSPY(REV)      RATIO");
    material_table(trace, {left, demand(b(1) / kWaterMolal, true)}, true);
    caseio::message_lines(trace);
  }
}

}  // namespace elec
