// Second-liquid test by the two-liquid analysis: the current aqueous liquid and vapour go to
// the analysis; a split it finds may be loaded into the solve as start values.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace phases {

void load_fraction(int IV, double R, bool OFF, double SMALLEST) {
  if (IV < 1) return;
  constexpr double kFloor = 1e-12, kLnFloor = -27.631021115928547;
  if (OFF) {
    vars::set(IV, 0.0);
    vars::set(IV + 1, -300.0);
  } else if (R > SMALLEST) {
    vars::set(IV, R);
    vars::set(IV + 1, std::log(R));
  } else {
    vars::set(IV, kFloor);
    vars::set(IV + 1, kLnFloor);
  }
}

int first_liquid_var(int I) { return IVQT(std::string(data::CSOL2J.VNAME(I).trimmed())); }
int second_liquid_var(int I) { return IVQT("X" + std::string(data::CSOL2J.VNAME(I).trimmed()) + "O"); }

bool liquid_species(int I) {
  const auto& e = data::CSOL2E;
  return e.IAQ(I) + e.IION(I) > 0 || I == 1;
}

void admit_second_liquid() {
  auto& e = data::CENGIN;
  e.SELIM = 0.0;
  e.SELIMX = 0.0;
  if (e.ISLVMK.allocated()) e.ISLVMK.fill(0);
}

void load_two_liquid_split(base::ArrayRef<double, 1> X, double O) {
  const auto& s = data::CSETUP;
  const int nu = data::CSOL2A.NU;
  admit_second_liquid();
  vars::set(s.NTOPT, O);
  double A = 0.0, Oaq = 0.0, W = 0.0;
  for (int i = 1; i <= nu; ++i) {
    if (liquid_species(i)) {
      A += X(i);
      Oaq += X(nu + i);
    } else if (data::CSOL2E.IVAP(i) > 0) {
      W += X(i);
    }
  }
  vars::set(s.NLIQPT, A);
  if (s.NVPTR > 0 && is_unknown(s.NVPTR)) {
    vars::set(s.NVPTR, W);
    if (W <= 0.0) data::CSETUP.VELIM = 1.0;
  }
  const auto& ispon = data::CSOL5H.ISPON;
  const auto& ispono = data::CSOL5N.ISPONO;
  for (int i = 1; i <= nu; ++i) {
    if (!liquid_species(i)) continue;
    const int io = second_liquid_var(i);
    if (io > 0 && Oaq > 0.0) load_fraction(io, X(nu + i) / Oaq, vars::of(ispono, i) < 1);
    // A split without aqueous material leaves the aqueous fractions as they are.
    const int ia = first_liquid_var(i);
    if (ia > 0 && A > 0.0) load_fraction(ia, X(i) / A, vars::of(ispon, i) < 1);
  }
  if (!(W > 0.0)) return;
  for (int i = 1; i <= nu; ++i) {
    if (data::CSOL2E.IVAP(i) <= 0) continue;
    const std::string_view name = data::CSOL2J.VNAME(i).view();
    const std::size_t p = name.find("VAP ");
    const int iy = IVQT("Y" + std::string(base::trim_right(name.substr(0, p))));
    const double r = X(i) / W;
    if (iy > 0) set_fraction(iy, r > 0.0 ? r : 0.0);
  }
}

double supersaturation_ratio(base::ArrayRef<double, 1> X) {
  const int nu = data::CSOL2A.NU;
  const auto& ivs = data::CSOL5D.IVS;
  double A = 0.0, O = 0.0;
  for (int i = 1; i <= nu; ++i)
    if (phases::liquid_species(i)) {
      A += X(i);
      O += X(nu + i);
    }
  if (!(A > 0.0) || !(O > 0.0)) return 0.0;
  // The split's liquid of the solve's liquid's kind: the one nearer in water fraction.
  const double water = vars::value(ivs(1));
  const bool own_first = std::abs(water - X(1) / A) <= std::abs(water - X(nu + 1) / O);
  const int own = own_first ? 0 : nu, other = own_first ? nu : 0;
  const double own_total = own_first ? A : O;
  int key = 0;
  for (int i = 1; i <= nu; ++i)
    if (phases::liquid_species(i) && (key == 0 || X(other + i) > X(other + key))) key = i;
  if (key == 0) return 0.0;
  const double solve = vars::value(ivs(key)), split = X(own + key) / own_total;
  if (split > 0.0) return solve / split;
  return solve > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

bool liquid_supersaturated(base::ArrayRef<double, 1> X) { return supersaturation_ratio(X) > 1.0; }

}  // namespace phases

namespace {

// How far (relative) the two-liquid analysis's usual end may leave the fractions of its split's
// liquids from their equilibrium: it ends where the sum of its residuals, differences of log
// activities among them, falls below 1e-3.
constexpr double kSplitOpen = 2e-3;

// Whether the solve's liquid and the split's liquid of its kind (X) lie too close for the
// analysis's usual end to tell whether the solve's liquid is supersaturated.
bool split_open(base::ArrayRef<double, 1> X) {
  const double r = phases::supersaturation_ratio(X);
  return r > 0.0 && std::abs(r - 1.0) <= kSplitOpen;
}

// The ions of a liquid that holds them only as a trace (every ion below 1e-6 of the liquid's
// amount: water's own ions beside a neutral solute) taken out of X; returns their amounts by
// model species (0 for the others). Such ions decide nothing of a split into two liquids, but
// in the analysis they anchor the charge balances: their columns of its Newton matrix are the
// ions' amounts, which for liquid 2 (some 1e-17 of the feed) vanish beside the balances of
// water, and the matrix was singular at the first step of every start. Water with 0.0021 mol
// of n-hexane at 23.16 C, 1.03 times its bubble pressure, then found no second liquid, and the
// vapour beside a liquid holding 3 % more n-hexane than the second liquid's saturation came
// back with status 0, where the model has the two liquids and no vapour.
std::vector<double> hold_out_trace_ions(base::ArrayRef<double, 1> X) {
  const int nu = data::CSOL2A.NU;
  std::vector<double> ions(static_cast<std::size_t>(nu), 0.0);
  double liquid = 0.0, largest = 0.0;
  for (int i = 1; i <= nu; ++i) {
    if (!phases::liquid_species(i)) continue;
    liquid += X(i);
    if (data::CSOL2E.IION(i) > 0) largest = std::max(largest, X(i));
  }
  if (!(largest > 0.0) || !(largest < 1e-6 * liquid)) return ions;
  for (int i = 1; i <= nu; ++i)
    if (data::CSOL2E.IION(i) > 0 && phases::liquid_species(i)) {
      ions[static_cast<std::size_t>(i - 1)] = X(i);
      X(i) = 0.0;
    }
  return ions;
}

// The liquid and the vapour of a solve at a given pressure analysed as one liquid at the
// current temperature (each vapour species on its liquid counterpart), X as ORGCK4 fills it.
// Beside a vapour the analysis of the liquid and vapour together finds no second liquid where
// the model has two liquids and no vapour: a vapour beside both liquids of water and n-hexane
// stands at one pressure only, and the liquid a few per cent above the second liquid's
// saturation splits off too small a phase for the analysis to find. So the whole content is
// split as liquids, and the split is taken only when the solve's liquid is supersaturated
// against it: it holds more of the other liquid's main species than the split's liquid of its
// own kind. Below the bubble pressure of the two liquids the liquid beside the vapour is
// undersaturated, and the vapour and one liquid stand. A temperature computed from an enthalpy
// is tested the same way at each converged temperature: without it the search stopped at a
// vapour and one supersaturated liquid 1.5 to 7 K below function 1's two liquids. Returns the
// second-liquid total of a split taken (0 for none); X then holds the split, with no vapour.
// Where the solve's liquid lies within what the analysis's usual end leaves open of the split's
// fractions (kSplitOpen), the split is made again to its close end and that one decides: water
// with 0.0136 mol of n-hexane at 11.0653 C, whose two liquids boil at 0.1286347 atm, came back
// at 0.12864 to 0.1287 atm (which of them depending on the calls before) as the vapour over the
// water alone with status 0, the water's n-hexane up to 5.6e-4 above the second liquid's
// saturation, because the split's water held 7.2e-4 more n-hexane than that saturation.
double supersaturated_split(base::ArrayRef<double, 1> X, double T, double P) {
  const int nu = data::CSOL2A.NU;
  for (int i = 1; i <= nu; ++i) {
    if (data::CSOL2E.IVAP(i) <= 0) continue;
    const int c = phases::liquid_counterpart(i);
    if (c > 0) X(c) += X(i);
    X(i) = 0.0;
  }
  const std::vector<double> liquids(X.begin(), X.end());
  auto split = [&](bool close) {
    std::copy(liquids.begin(), liquids.end(), X.begin());
    const std::vector<double> ions = hold_out_trace_ions(X);
    int ierr = 1;
    CHK2LIQ1(3, T, P, X, 0, 0.0, ierr, true, close);
    if (ierr < 1)
      for (int i = 1; i <= nu; ++i)
        if (ions[static_cast<std::size_t>(i - 1)] > 0.0) X(i) = ions[static_cast<std::size_t>(i - 1)];
    return ierr < 1 && data::CENGIN.NERR != 54;
  };
  if (!split(false)) return 0.0;
  if (split_open(X) && !split(true)) return 0.0;
  if (!phases::liquid_supersaturated(X)) return 0.0;
  double O = 0.0;
  for (int i = 1; i <= nu; ++i)
    if (phases::liquid_species(i)) O += X(nu + i);
  return O;
}

}  // namespace

void ORGCK4(int IAPPLY, int& IFOUND) {
  IFOUND = 0;
  const auto& s = data::CSETUP;
  const auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  if (vars::value(s.NTOPT) > 0.0 || e.NOOR > 0 || (a.NP < 1 && data::CSOL127.MSEFRAME != 1)) return;
  const bool has_v = s.NVPTR > 0;
  const double Vt = has_v && vars::value(s.NVPTR) > 0.0 ? vars::value(s.NVPTR) : 0.0;
  double T = vars::value(s.NTPTR), P = vars::value(s.NPTPTR);
  const double L = vars::value(s.NLIQPT);
  int mode = 0;
  double vfix = 0.0;
  if (has_v && phases::is_fixed(s.NVPTR)) {
    mode = phases::is_unknown(s.NTPTR) ? 2 : phases::is_unknown(s.NPTPTR) ? 1 : 0;
    if (mode > 0) vfix = Vt;
  }
  const int nu = a.NU;
  std::vector<double> x(static_cast<std::size_t>(2 * std::max(data::PROBQO.MAXSPE, nu) + 7), 0.0);
  base::ArrayRef<double, 1> X(x.data(), static_cast<base::idx>(x.size()));
  const auto& ivs = data::CSOL5D.IVS;
  for (int i = 1; i <= nu; ++i) {
    if (phases::liquid_species(i)) X(i) = vars::value(ivs(i)) * L;
    else if (data::CSOL2E.IVAP(i) > 0 && Vt > 0.0) X(i) = vars::value(ivs(i)) * Vt;
  }
  const std::vector<double> feed = x;
  int ierr = 1;
  CHK2LIQ1(3, T, P, X, mode, vfix, ierr);
  if (e.NERR == 54) return;
  double O = 0.0;
  if (ierr < 1)
    for (int i = 1; i <= nu; ++i) O += X(nu + i);
  const bool beside_vapour = Vt > 0.0 && phases::is_unknown(s.NVPTR) && phases::is_fixed(s.NPTPTR);
  // Beside a vapour at a given pressure the analysis's own split is held to the same test as
  // the liquids-only one below: the analysis judges the vapour as ideal, and near the critical
  // region of the vapour it split a vapour and a liquid undersaturated in n-hexane into two
  // liquids without vapour (water with 0.5 mol of n-hexane at 190.126 C, from 28.56 atm up to
  // the bubble pressure of the two liquids, 28.7056 atm): the point then failed (IERR 3) or,
  // with the vapour check declining to judge the cubic equation's vapour there, ended as the
  // two liquids with status 0.
  // A split that the analysis's usual end leaves too close to tell is decided by the liquids-only
  // split below, made to its close end.
  if (O > 0.0 && beside_vapour && (split_open(X) || !phases::liquid_supersaturated(X))) O = 0.0;
  if (!(O > 0.0) && beside_vapour) {
    x = feed;
    O = supersaturated_split(X, T, P);
    if (e.NERR == 54) return;
  }
  if (!(O > 0.0)) return;
  // The analysis shares every liquid species out to its second liquid, the ions too. When the
  // model's second liquid cannot hold what the analysis put there, the split is no state of
  // the model: loaded, it counted those species in "TOTO" while no variable of the second
  // liquid held them (1.2 mol of NaCl in a hexane liquid of 2.65 mol for 1 mol of n-hexane), and
  // the solve stalled on that start at every retry. Such a split reports no second liquid.
  if (phases::second_liquid_outside_model([&](int i) { return X(nu + i); },
                                          [](int i) { return phases::second_liquid_var(i) > 0; }))
    return;
  IFOUND = 1;
  if (IAPPLY <= 0) return;
  if (mode == 1) vars::set(s.NPTPTR, P);
  if (mode == 2) vars::set(s.NTPTR, T);
  phases::load_two_liquid_split(X, O);
}

}  // namespace elec
