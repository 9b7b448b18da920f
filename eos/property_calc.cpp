// The property calculator by code: gathers one phase's composition from the state vector,
// loads it into the model state through the set-up steps and calls the property routines
// (equilibrium constants, activity coefficients, densities, enthalpies, Gibbs energies,
// fugacity coefficients, transport properties), with the bookkeeping between them: phase
// membership, normalisation, the pairing of vapour-phase species with their aqueous
// counterparts, the temperature terms of the liquid enthalpies, chemical potentials, pH, ionic
// strength and saturation ratios.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/property_setup.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "thermo/activity.hpp"
#include "thermo/hkf.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"
#include "transport/conductivity.hpp"
#include "transport/diffusivity.hpp"
#include "transport/driver.hpp"
#include "transport/engine_data.hpp"
#include "transport/gas.hpp"
#include "transport/viscosity.hpp"

namespace elec {

namespace {

constexpr double kR = 1.9872;
constexpr double kCw = 55.508250191225926;

bool mse() { return data::CSOL127.MSEFRAME == 1; }

// Codes that only the mixed-solvent model serves.
bool mse_only(int c) { return c == 38 || c == 39 || (c >= 42 && c <= 44) || (c >= 46 && c <= 50) || c == 53; }

bool in(int c, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), c) != set.end(); }

// Species classes of the phases.
bool aqueous_class(int i) {
  const auto& e = data::CSOL2E;
  return i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0 || e.ICPI(i) > 0 || e.ICPM(i) > 0;
}
bool solution_class(int i) {
  const auto& e = data::CSOL2E;
  return i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0;
}
bool vapour_class(int i) { return data::CSOL2E.IVAP(i) > 0; }
bool solid_class(int i) {
  const auto& e = data::CSOL2E;
  return e.IPPT(i) + e.IDOT(i) + e.ISOL(i) + e.ISUS(i) + e.ILT(i) > 0;
}

// Text of a name in front of the first occurrence of ENDING followed by a blank (the name read
// as 17 characters); empty when the name holds no such ending.
std::string stem_before(const base::C16& name, std::string_view ending) {
  // The 17th character is the blank after the name: the ending is followed by a blank where it
  // ends the name or a blank follows it (the search runs on the name itself, with no copy).
  const std::string_view n = name.view();
  for (std::size_t p = n.find(ending); p != std::string_view::npos; p = n.find(ending, p + 1))
    if (p + ending.size() == n.size() || n[p + ending.size()] == ' ') return std::string(n.substr(0, p));
  return std::string();
}

// Aqueous counterpart of vapour-phase model species i: the name with its first "VAP " turned
// into "AQ" ("H2OAQ" is water); 0 when it has none.
int counterpart(int i) {
  const std::string stem = stem_before(data::CSOL2J.VNAME(i), "VAP");
  const std::string n17 = std::string(data::CSOL2J.VNAME(i).view()) + " ";
  if (n17.find("VAP ") == std::string::npos) return 0;
  std::string aq = stem + "AQ";
  if (aq == "H2OAQ") aq = "H2O";
  return LOOKUPVNAME(aq);
}

// The vapour-class species paired by stem with aqueous species i (the last one that matches);
// water pairs with WATER_PARTNER. 0 when none.
int stem_partner(int i, int water_partner) {
  if (i == 1) return water_partner;
  if (data::CSOL2E.IAQ(i) <= 0) return 0;
  const std::string a = stem_before(data::CSOL2J.VNAME(i), "AQ");
  int found = 0;
  for (int j = 1; j <= data::CSOL2A.NU; ++j)
    if (vapour_class(j) && stem_before(data::CSOL2J.VNAME(j), "VAP") == a) found = j;
  return found;
}

// Heat content (cal/mol) and molar volume (L/mol) of the solid of rank k at TK.
double solid_heat(int k, double TK) {
  const auto& a = data::CSOL2C.SLDPAR;
  const auto at = [&](int j) {
    const base::idx p = 6LL * (k - 1) + j;
    return (k >= 1 && k <= modelfile::control_item(12) && p <= a.size()) ? a(p) : 0.0;
  };
  const double D = TK - 298.15;
  return at(1) + at(2) * D + at(3) / 2.0 * (TK * TK - 88893.42249999999) - at(4) * (1.0 / TK - 0.0033540164346805303) +
         at(5) / 3.0 * (TK * TK * TK - 26503573.918374993) + at(6) / 4.0 * (TK * TK * TK * TK - 7902040563.763504);
}
double solid_volume(int k, double TK) {
  const auto& b = data::CSOL2G.SLDDEN;
  if (k < 1 || k > modelfile::control_item(12) || !b.allocated() || k > b.extent(2)) return 0.0;
  return (b(1, k) + b(2, k) * (TK - 298.15)) / 1000.0;
}

}  // namespace

SolidTotals solid_totals(double TK, const double* X) {
  const auto& amw = data::CSOL2F.AMWIN;
  const auto& map = data::CSOL5H.ISPINF;
  SolidTotals t;
  int k = 0;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (!solid_class(i)) continue;
    ++k;
    const double xi = X[i - 1];
    const int j = vars::of(map, i);
    t.amount += xi;
    if (j >= 1 && j <= amw.size()) t.mass += xi * amw(j);
    t.heat += xi * solid_heat(k, TK);
    t.volume += xi * solid_volume(k, TK);
  }
  // No solid volume (no solid, or solids without volume data): the amount and mass per volume
  // are 0, not a division by zero; the totals stand.
  t.density = t.volume != 0.0 ? t.amount / t.volume : 0.0;
  t.mass_density = t.volume != 0.0 ? t.mass / t.volume : 0.0;
  return t;
}

namespace {

// The state vectors gathered by the calls, kept from call to call (one per nesting depth of
// the calculator) so that a call allocates nothing once they have their size. Each remembers
// the end of the stretch written into it: past it the vector holds +0.
struct KeptVector {
  std::vector<double> v;
  std::size_t written = 0;
};

class KeptVectors {
 public:
  KeptVector& take() {
    if (depth_ == kept_.size()) kept_.push_back(std::make_unique<KeptVector>());
    return *kept_[depth_++];
  }
  void give_back() { --depth_; }

 private:
  std::vector<std::unique_ptr<KeptVector>> kept_;
  std::size_t depth_ = 0;
};

KeptVectors& kept_state_vectors() {
  static KeptVectors k;
  return k;
}

// One call's working state: the inputs, the work vectors and the results.
struct Call {
  int code;
  double TK, TF, P;
  const double* X;
  int& N;
  double* PROP;
  int& IERR;
  int S, NU, NP;
  KeptVector& kept;
  std::vector<double>& W;
  std::vector<double> K, G, HW, L;

  Call(int c, double T, double p, const double* x, int& n, double* prop, int& ierr)
      : code(c), TK(T + 273.15), TF(1.8 * T + 32.0), P(p), X(x), N(n), PROP(prop), IERR(ierr),
        S(data::PROBQO.MAXSPE), NU(data::CSOL2A.NU), NP(data::CSOL2A.NP), kept(kept_state_vectors().take()),
        W(kept.v) {
    // Each work vector only for the codes that use it; W all +0.
    const auto nw = static_cast<std::size_t>(2 * S + 10) + 1;
    if (W.size() != nw) {
      W.assign(nw, 0.0);
      kept.written = 0;
    }
    clear_w();
    if (in(c, {1, 22, 54})) K.assign(static_cast<std::size_t>(S) + 1, 0.0);
    if ((c >= 9 && c <= 12) || (c >= 19 && c <= 23)) {
      G.assign(static_cast<std::size_t>(std::max(S, NU)) + 1, 0.0);
      HW.assign(static_cast<std::size_t>(std::max(S, NU)) + 1, 0.0);
    }
    if (in(c, {27, 28, 54})) L.assign(static_cast<std::size_t>(2 * S + 6) + 1, 0.0);
  }
  ~Call() { kept_state_vectors().give_back(); }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  double x(int k) const { return X[k - 1]; }
  // Entry k of W, counted as written (the reference handed out may be written through).
  double& w(int k) {
    const auto i = static_cast<std::size_t>(k);
    kept.written = std::max(kept.written, i + 1);
    return W[i];
  }
  double& prop(int k) { return PROP[k - 1]; }
  double& l(int k) { return L[static_cast<std::size_t>(k)]; }
  double nV() const { return x(S + 3); }
  double nL2() const { return x(2 * S + 6); }
  void clear_w() {
    std::fill(W.begin(), W.begin() + static_cast<std::ptrdiff_t>(std::min(kept.written, W.size())), 0.0);
    kept.written = 0;
  }
  void zero_prop(int n) {
    for (int k = 1; k <= n; ++k) prop(k) = 0.0;
  }

  // W(1..NU) from the first block (OFFSET 0) or the second (OFFSET S + 5) over a class; the
  // gathered amount (not replaced).
  template <class Class>
  double gather(int offset, Class cls) {
    clear_w();
    double n = 0.0;
    for (int i = 1; i <= NU; ++i)
      if (cls(i)) {
        w(i) = x(offset + i);
        n += w(i);
      }
    return n;
  }
  void normalise(double n) {
    for (int i = 1; i <= NU; ++i) w(i) /= n;
  }
  // Gathers, normalises (by 1 for an empty phase) and loads the liquid; the amount loaded.
  template <class Class>
  double load_liquid(int offset, Class cls) {
    double n = gather(offset, cls);
    if (n <= 0.0) n = 1.0;
    normalise(n);
    EQPSET1(TK, P, n, W.data() + 1);
    return n;
  }
  // Loads the first block with water at 1 for a vapour evaluation; NOVAPF off.
  void load_vapour() {
    data::CSETUP.VELIM = 0.0;
    clear_w();
    for (int i = 1; i <= NU; ++i) w(i) = x(i);
    w(1) = 1.0;
    EQPSET1(TK, P, 1.0, W.data() + 1);
  }
  void clear_liquid_vars() {
    vars::set(data::CSETUP.NH2PTR, 0.0);
    vars::set(data::CSETUP.NLIQPT, 0.0);
  }
  // ln gamma of species i in the loaded first liquid (mixed-solvent model: after ACTADD).
  double lngam(int i) const { return data::CSOL102.LNGAM(i); }
};

// Packed composition of the cubic-equation species from the second block through the aqueous
// counterparts of the vapour-class species, as mole fractions; a species without counterpart
// keeps its position with 0.
std::vector<double> counterpart_composition(Call& c) {
  std::vector<double> y(static_cast<std::size_t>(std::max(c.NP, 1)), 0.0);
  double s = 0.0;
  int k = 0;
  for (int i = 1; i <= c.NU && k < c.NP; ++i) {
    if (!vapour_class(i)) continue;
    const int j = counterpart(i);
    const double v = j > 0 ? c.x(c.S + 5 + j) : 0.0;
    y[static_cast<std::size_t>(k++)] = v;
    s += v;
  }
  if (s <= 0.0) s = 1.0;
  for (double& v : y) v /= s;
  return y;
}

// Packed second-block composition over water and the IAQ/IION species, as mole fractions.
std::vector<double> packed_solution(Call& c) {
  std::vector<double> y(static_cast<std::size_t>(std::max(c.NU, 1)), 0.0);
  double s = 0.0;
  int k = 0;
  for (int i = 1; i <= c.NU; ++i)
    if (solution_class(i)) {
      y[static_cast<std::size_t>(k++)] = c.x(c.S + 5 + i);
      s += c.x(c.S + 5 + i);
    }
  if (s <= 0.0) s = 1.0;
  for (double& v : y) v /= s;
  return y;
}

// Runs the blocks of the code; false when a block ended the call.
bool run(Call& c) {
  const int code = c.code;
  const int NU = c.NU, NP = c.NP, S = c.S;
  const double TK = c.TK, P = c.P;
  const bool ms = mse();
  const int type = data::CSOL127.MSEFRAME;
  double h_phase = 0.0;  // enthalpy of the phase, for codes 19 to 22
  double vmolar = 0.0;   // molar vapour volume of code 14, for code 30

  // K values.
  if (in(code, {1, 22, 54})) {
    c.IERR = 0;
    QOKCALC(data::CSOL2A.NK, TK, P);
    const int nka = data::CSOL2A.NKA;
    const auto& akv = data::CSOL2B.AKV;
    for (int r = 1; r <= nka && r <= S && r <= akv.size(); ++r) c.K[static_cast<std::size_t>(r)] = akv(r);
    if (code == 1) {
      for (int r = 1; r <= nka; ++r) c.prop(r) = r <= S ? c.K[static_cast<std::size_t>(r)] : 0.0;
      c.N = nka;
    }
  }

  // First-liquid log activities.
  if (in(code, {2, 27, 54})) {
    c.IERR = 0;
    c.load_liquid(0, aqueous_class);
    if (ms) {
      ACTADD(TK, 1);
      for (int i = 1; i <= NU; ++i) {
        if (code == 2) c.prop(i) = c.w(i) > 0.0 ? c.lngam(i) : 0.0;
        else if (c.w(i) > 0.0) c.l(i) = c.lngam(i) + std::log(c.w(i));
      }
    } else {
      for (int i = 1; i <= NU; ++i) {
        if (c.w(i) <= 0.0) {
          if (code == 2) c.prop(i) = 0.0;
          continue;
        }
        if (code == 2) c.prop(i) = USER24(i);
        else c.l(i) = USER24(i) + std::log(c.w(i));
      }
    }
    if (code == 2) c.N = NU;
  }

  // Solids: totals, enthalpy, volumes.
  if (code == 3) {
    c.IERR = 0;
    const SolidTotals s = solid_totals(TK, c.X);
    c.prop(1) = s.amount;
    c.prop(2) = s.mass;
    c.prop(3) = s.heat;
    c.prop(4) = s.density;
    c.prop(5) = s.mass_density;
    c.prop(6) = s.volume;
    c.N = 6;
  }

  // Liquid densities.
  if (code == 6 || code == 45) {
    c.IERR = 0;
    c.load_liquid(code == 6 ? 0 : S + 5, aqueous_class);
    double rho = 0.0, m = 0.0;
    LIQDEN(TK, rho);
    for (int i = 1; i <= NU; ++i) m += c.w(i) * data::CSOL2F.AMWSPE(i);
    c.prop(1) = rho;
    c.prop(2) = rho * m;
    c.N = 2;
  }

  // Liquid transport.
  if (in(code, {7, 46, 8, 47, 26, 48, 38, 49, 39, 50, 56})) {
    c.IERR = 0;
    const bool second = code >= 46 && code <= 50;
    const double n = c.gather(second ? S + 5 : 0, aqueous_class);
    if (code == 56) c.zero_prop(NU);
    if (n > 0.0) {
      c.normalise(n);
      EQPSET1(TK, P, n, c.W.data() + 1);
      double rho = 0.0;
      LIQDEN(TK, rho);
      if (rho > 0.0) vars::set(data::CSETUP.NVLQPT, n / rho);
      const int opt = 1;
      double a3 = 0.0, r4 = 0.0, a5 = 0.0;
      std::vector<double> d(static_cast<std::size_t>(std::max({NU, S, 300})), 0.0);
      const VecR D(d.data(), static_cast<base::idx>(d.size()));
      switch (code) {
        case 7:
        case 46:
          if (ms) TRANCALC(2, opt, a3, r4, a5, D);
          else VISCOS(TK, r4, a3);
          c.prop(1) = r4;
          c.N = 1;
          break;
        case 8:
        case 47:
          if (ms) {
            TRANCALC(3, opt, a3, r4, a5, D);
            for (int i = 1; i <= NU; ++i) c.prop(i) = d[static_cast<std::size_t>(i - 1)];
          } else {
            DIFFUS(TK);
            const auto& res = data::CTRLOC.DIFRES;
            for (int i = 1; i <= NU; ++i) c.prop(i) = i <= res.size() ? res(i) : 0.0;
          }
          c.N = NU;
          break;
        case 26:
        case 48:
          if (ms) TRANCALC(1, opt, a3, r4, a5, D);
          else CONCALA(0, TK, a3);
          c.prop(1) = a3;
          c.N = 1;
          break;
        case 38:
        case 49:
          if (data::CSOLRD.NOTCMSE) {
            c.N = 0;
            c.prop(1) = 0.0;
            c.IERR = 1;
            return false;
          }
          TRANCALC(4, opt, a3, r4, a5, D);
          c.prop(1) = r4;
          c.N = 1;
          break;
        case 39:
        case 50:
          TRANCALC(5, opt, a3, r4, a5, D);
          c.prop(1) = r4;
          c.N = 1;
          break;
        case 56: {
          auto& cond = eng::SPCOND();
          if (ms) {
            if (cond.allocated()) cond.fill(0.0);
            TRANCALC(1, opt, a3, r4, a5, D);
            for (int i = 1; i <= NU; ++i) c.prop(i) = cond.allocated() && i <= cond.size() ? cond(i) : 0.0;
            c.N = NU;
            return false;
          }
          if (c.w(1) >= 0.3 && n >= 1e-20) {
            CONCALA(1, TK, a3);
            for (int i = 1; i <= NU; ++i) c.prop(i) = cond.allocated() && i <= cond.size() ? cond(i) / 96485.0 : 0.0;
            c.N = NU;
            return false;
          }
          c.N = NU;
          c.IERR = 1;
          return false;
        }
      }
    } else if (code == 56) {
      return false;
    } else if (code == 8 || code == 47) {
      c.zero_prop(NU);
      c.N = NU;
    } else {
      c.prop(1) = 0.0;
      c.N = 1;
    }
  }

  // Mean molar mass of the second liquid.
  if (code == 51) {
    c.IERR = 0;
    double s = c.gather(S + 5, aqueous_class), m = 0.0;
    for (int i = 1; i <= NU; ++i) m += c.w(i) * data::CSOL2F.AMWSPE(i);
    if (s <= 0.0) s = 1.0;
    c.prop(1) = m / s;
    c.N = 1;
  }

  // First-liquid enthalpy with the temperature term of the activity coefficients.
  if (code == 9 || code == 19) {
    c.IERR = 0;
    double n = c.gather(0, solution_class);
    if (n <= 0.0) n = 1.0;
    double ns = 0.0;
    for (int i = 1; i <= NU; ++i)
      if (data::CSOL2E.ICPM(i) > 0 || data::CSOL2E.ICPI(i) > 0) ns += c.x(i);
    c.normalise(n);
    EQPSET1(TK, P, n, c.W.data() + 1);
    const int m = NU - NP;
    std::vector<double> e(static_cast<std::size_t>(std::max(m, 1)), 0.0);
    e[0] = c.w(1);
    for (int k = 2; k <= m; ++k) e[static_cast<std::size_t>(k - 1)] = c.w(NP + k);
    double h = 0.0, dh = 0.0;
    ENTHAS(c.TF, P, m, e.data(), 1, h, 5, c.HW.data() + 1, dh, NP, data::CSOL2A.NI);
    if (ms) {
      ACTADD(TK, 1);
      for (int i = 1; i <= NU; ++i) c.G[static_cast<std::size_t>(i)] = c.lngam(i);
    } else {
      for (int i = 1; i <= NU; ++i) c.G[static_cast<std::size_t>(i)] = c.w(i) > 0.0 ? USER24(i) : 0.0;
    }
    // The activity coefficients' temperature derivative is taken over the step of the solve's
    // own excess enthalpy of this liquid ("ENTHAL"): 0.1 K, signed away from the limits of the
    // property correlations. Over 1 K up the quotient strayed from the derivative and the two
    // enthalpies of one state stayed apart: 1e-2 on a brine boiling at 667 K and 280 atm
    // (0.76 mol of NaCl in 55.508 mol of water, -2955503.1 cal here against -2987583.7), and
    // within 1 K below a limit the step crossed the limit that the solve's step keeps away from.
    int flag = 0;
    double dt = 0.1;
    TEMPERT(TK, 0.1, flag, dt);
    EQPSET2(TK + dt, P);
    double s = 0.0;
    if (ms) {
      ACTADD(TK + dt, 1);
      for (int i = 1; i <= NU; ++i) s += c.w(i) * (n - ns) * (c.lngam(i) - c.G[static_cast<std::size_t>(i)]);
    } else {
      for (int i = 1; i <= NU; ++i)
        if (c.w(i) > 0.0) s += c.w(i) * (n - ns) * (USER24(i) - c.G[static_cast<std::size_t>(i)]);
    }
    // The parameters go back to TK: later evaluations of this state must not see TK + dt.
    EQPSET2(TK, P);
    h_phase = h * (n - ns) - kR * TK * TK * s / dt;
    c.prop(1) = h_phase;
    c.N = 1;
  }

  // Vapour enthalpy.
  if (code == 10 || code == 20) {
    c.IERR = 0;
    data::CSETUP.VELIM = 0.0;
    const double nv = c.nV();
    std::vector<double> y(static_cast<std::size_t>(std::max(NU, 1)), 0.0);
    double s = 0.0;
    int k = 0;
    for (int i = 1; i <= NU; ++i)
      if (vapour_class(i)) {
        y[static_cast<std::size_t>(k++)] = c.x(i);
        s += c.x(i);
      }
    if (s <= 0.0) s = 1.0;
    for (double& v : y) v /= s;
    c.load_vapour();
    double h = 0.0, dh = 0.0;
    ENTHAS(c.TF, P, NU - NP, y.data(), 2, h, 0, c.HW.data() + 1, dh, NP, data::CSOL2A.NI);
    h_phase = h * nv;
    c.prop(1) = h_phase;
    c.N = 1;
    c.clear_liquid_vars();
  }

  // Solids' enthalpy.
  if (code == 11 || code == 22) {
    c.IERR = 0;
    double h = 0.0;
    int k = 0;
    for (int i = 2; i <= NU; ++i) {
      if (!solid_class(i)) continue;
      ++k;
      h += c.x(i) * solid_heat(k, TK);
    }
    h_phase = h;
    c.prop(1) = h;
    c.N = 1;
  }

  // Second-liquid enthalpy.
  // The mixed-solvent model's second liquid takes the enthalpy its organic-liquid switch (control
  // item 123) names, as the solve's own "ENTHAL2" does: the mixed-solvent enthalpy with the
  // switch at 0, the equation-of-state liquid's otherwise. With the switch at 1 or 2 this code
  // gave the mixed-solvent enthalpy against the solve's: 1 mol of n-hexane beside 55.508 mol
  // of water at 25 C, -46503.0 cal against "ENTHAL2" -47631.5.
  if (code == 12 || code == 21) {
    c.IERR = 0;
    const double nl2 = c.nL2();
    if (ms && modelfile::control_item(123) == 0) {
      std::vector<double> y = packed_solution(c);
      double h = 0.0, dh = 0.0;
      ENTHAS(c.TF, P, NU - NP, y.data(), 1, h, 5, c.HW.data() + 1, dh, NP, data::CSOL2A.NI);
      h_phase = h * nl2;
      double s = c.gather(S + 5, solution_class);
      if (s <= 0.0) s = 1.0;
      c.normalise(s);
      EQPSET3(c.IERR);
      EQPSET1(TK, P, nl2, c.W.data() + 1);
      ACTADD(TK, 1);
      for (int i = 1; i <= NU; ++i) c.G[static_cast<std::size_t>(i)] = c.lngam(i);
      // The activity coefficients' temperature derivative is taken over 0.1 K, the step of the
      // solve's own excess enthalpy of this liquid: over 1 K the two enthalpies of one state
      // stayed 4.2e-4 apart (1 mol of n-hexane beside 55.508 mol of water at 25 C, -46503.0 cal
      // here against the solve's "ENTHAL2" -46522.6), the 1 K quotient being the farther from the
      // derivative.
      constexpr double kStep = 0.1;
      EQPSET2(TK + kStep, P);
      ACTADD(TK + kStep, 1);
      double sum = 0.0;
      for (int i = 1; i <= NU; ++i) sum += c.x(S + 5 + i) * nl2 * (c.lngam(i) - c.G[static_cast<std::size_t>(i)]);
      EQPSET2(TK, P);
      h_phase -= kR * TK * TK * sum / kStep;
      c.prop(1) = h_phase;
      c.N = 1;
    } else if (type <= 0 || ms) {
      std::vector<double> y = counterpart_composition(c);
      double h = 0.0, dh = 0.0;
      LIQ2EN(TK, P, y.data(), nl2, h, c.HW.data() + 1, dh);
      h_phase = h;
      c.prop(1) = h;
      c.N = 1;
    }
    // Any other activity-model type has no second-liquid enthalpy: nothing is computed, the
    // enthalpy stays 0 and the status 0 (code 21 then takes the status of its own check).
  }

  // First-liquid volume.
  if (code == 13) {
    c.IERR = 0;
    const double n = c.load_liquid(0, aqueous_class);
    double rho = 0.0;
    LIQDEN(TK, rho);
    const auto& e = data::CSOL2E;
    double nl = c.w(1) * n, nsus = 0.0;
    for (int i = 2; i <= NU; ++i) {
      if (e.IAQ(i) > 0 || e.IION(i) > 0) nl += c.w(i) * n;
      else if (e.ICPI(i) > 0 || e.ICPM(i) > 0) nsus += c.w(i) * n;
    }
    double vs = 0.0;
    if (modelfile::control_item(70) >= 1) SCVOL(vs);
    if (rho > 0.0) {
      c.prop(1) = (nl + nsus) / rho - vs;
    } else {
      c.prop(1) = 0.0;
      c.IERR = 1;
    }
    c.N = 1;
  }

  // Vapour volume.
  if (code == 14 || code == 30) {
    c.IERR = 0;
    const double nv = c.nV();
    c.load_vapour();
    const double z = USER5(TK, 21, 1);
    const auto& s = data::CSETUP;
    vars::set(s.NZCPT, z);
    vars::set(s.NVPTR, nv);
    vars::set(s.NTPTR, TK);
    vars::set(s.NPTPTR, P);
    c.prop(1) = USER20(36);
    c.N = 1;
    if (nv > 0.0) {
      vmolar = c.prop(1) / nv;
    } else {
      // No vapour: its volume is 0, an answer and not a failure; no molar volume.
      c.prop(1) = 0.0;
    }
    c.clear_liquid_vars();
  }

  // Solids' volume.
  if (code == 15) {
    c.IERR = 0;
    double v = 0.0;
    int k = 0;
    for (int i = 2; i <= NU; ++i) {
      if (!solid_class(i)) continue;
      ++k;
      if (c.x(i) > 0.0) v += c.x(i) * solid_volume(k, TK);
    }
    c.prop(1) = v;
    c.N = 1;
  }

  // Second-liquid volume.
  if (code == 16) {
    c.IERR = 0;
    const double nl2 = c.nL2();
    // The composition takes the form RACDEN reads, on the same switch: the packed solution
    // list (water, then the aqueous and ionic species, which its mixed-solvent density branch
    // maps by the mixed-solvent positions) only where that branch runs (the mixed-solvent
    // model with control item 123 = 0); every other route (the cubic equation with volume
    // shifts for item 123 = 1, the Rackett equation otherwise, a mixed-solvent model
    // included) reads the composition of the cubic equation's own species in their order.
    // Handing the packed list to a mixed-solvent model whose item 123 is neither 0 nor 1 gave
    // the Rackett route water's fraction at the n-hexane position: 1 mol of n-hexane beside
    // water at 25 C had a second-liquid volume of 0 (0.13108 L by the model's own "VOLLIQ2").
    std::vector<double> y = organic_density_packed() ? packed_solution(c) : counterpart_composition(c);
    EQPSET3(c.IERR);
    double rho = 0.0;
    RACDEN(TK, P, y.data(), rho);
    c.prop(1) = nl2 > 0.0 && rho > 0.0 ? nl2 / rho : 0.0;
    c.N = 1;
  }

  // Vapour fugacity coefficients.
  if (code == 17 || code == 27) {
    c.IERR = 0;
    const double nv = c.nV();
    c.load_vapour();
    double yv = 0.0;
    for (int i = 1; i <= NU; ++i)
      if (vapour_class(i)) yv += c.x(i);
    for (int j = 1; j <= NP; ++j) {
      const double f = USER3(TK, P, 4.0, j);
      const double xj = c.x(j + 1);
      if (code == 17) c.prop(j) = xj > 0.0 ? f : 0.0;
      else if (nv > 0.0 && yv > 0.0 && xj > 0.0) c.l(j + 1) = f + std::log(P) + std::log(xj / yv);
    }
    if (code == 17) c.N = NP;
    c.clear_liquid_vars();
  }

  // Second-liquid fugacity (equation of state) or activity (mixed-solvent model). The mixed-
  // solvent model's second liquid takes its activity coefficients whatever its organic-liquid
  // switch (control item 123), as the solver's distribution rows do: the switch picks the
  // liquid's density and enthalpy only. Taking the cubic equation's fugacity for the switch at 1
  // or 2 gave chemical potentials that disagree with the solved two-liquid state: at 25 C, 1 mol
  // of n-hexane beside 55.508 mol of water, water's was -19092.6 cal/mol in the aqueous liquid
  // and -23421.6 in the hexane liquid, n-hexane's -960.4 and +5845.0.
  if (code == 18 || code == 27) {
    c.IERR = 0;
    const double nl2 = c.nL2();
    const auto& vn = data::CSOL2J.VNAME;
    if (!ms) {
      std::vector<double> y(static_cast<std::size_t>(std::max(NP, 1)), 0.0);
      if (NP >= 1) y[0] = c.x(S + 6);
      for (int i = 2; i <= NU; ++i) {
        if (data::CSOL2E.IAQ(i) <= 0) continue;
        const std::string a = stem_before(vn(i), "AQ");
        for (int s = 2; s <= NP + 1; ++s)
          if (vapour_class(s) && stem_before(vn(s), "VAP") == a) y[static_cast<std::size_t>(s - 2)] = c.x(S + 5 + i);
      }
      double sum = 0.0;
      for (double v : y) sum += v;
      if (sum <= 0.0) sum = 1.0;
      for (double& v : y) v /= sum;
      EQPSET3(c.IERR);
      std::vector<double> phi(static_cast<std::size_t>(std::max(NP, 1)), 1.0);
      double z = 0.0, hdep = 0.0, sdep = 0.0;
      int ierr2 = 0;
      SRKF(TK, P, y.data(), 1, 2, phi.data(), z, hdep, sdep, ierr2);
      if (code == 18) {
        c.zero_prop(NU);
        c.N = NU;
      }
      for (int j = 1; j <= NP; ++j) {
        const double lphi = phi[static_cast<std::size_t>(j - 1)] > 0.0 ? std::log(phi[static_cast<std::size_t>(j - 1)]) : 0.0;
        const double yj = y[static_cast<std::size_t>(j - 1)];
        const double lf = yj > 0.0 ? lphi + std::log(yj) + std::log(P) : 0.0;
        if (vn(j + 1).trimmed() == "H2OVAP") {
          if (code == 18) c.prop(1) = lphi;
          else if (yj > 0.0) c.l(S + 6) = lf;
          continue;
        }
        for (int i = 2; i <= NU; ++i) {
          if (stem_partner(i, 0) != j + 1) continue;
          if (code == 18) c.prop(i) = lphi;
          else if (yj > 0.0) c.l(S + 5 + i) = lf;
        }
      }
    } else {
      double s = 0.0;
      c.clear_w();
      for (int i = 1; i <= NU; ++i) {
        c.w(i) = c.x(S + 5 + i);
        s += c.w(i);
      }
      if (s <= 0.0) s = 1.0;
      c.normalise(s);
      EQPSET1(TK, P, nl2, c.W.data() + 1);
      ACTADD(TK, 1);
      for (int i = 1; i <= NU; ++i) {
        if (code == 18) c.prop(i) = c.lngam(i);
        else if (c.w(i) > 0.0) c.l(S + 5 + i) = c.lngam(i) + std::log(c.w(i));
      }
      if (code == 18) c.N = NU;
    }
  }

  // Phase Gibbs energy and entropy.
  if (code >= 19 && code <= 22) {
    c.IERR = code == 21 ? c.IERR : 0;
    int kind = 4;
    std::vector<double> amt(static_cast<std::size_t>(std::max(NU, 1)), 0.0);
    if (code == 19) {
      kind = 1;
      const double n = c.load_liquid(0, aqueous_class);
      for (int i = 1; i <= NU; ++i) amt[static_cast<std::size_t>(i - 1)] = c.w(i) * n;
    } else if (code == 20) {
      kind = 2;
      c.load_vapour();
      for (int i = 1; i <= NU; ++i) amt[static_cast<std::size_t>(i - 1)] = c.w(i);
      for (int i = 2; i <= NP + 1 && i <= NU; ++i) amt[static_cast<std::size_t>(i - 1)] *= c.nV();
      c.clear_liquid_vars();
    } else if (code == 21) {
      if (ms) {
        kind = 1;
        const double n = c.load_liquid(S + 5, aqueous_class);
        for (int i = 1; i <= NU; ++i) amt[static_cast<std::size_t>(i - 1)] = c.w(i) * n;
      } else {
        kind = 3;
        int ierr = 0;
        EQPSET3(ierr);
        c.IERR = std::max(c.IERR, ierr);
        // The phase Gibbs energy reads vapour-phase species k at the place of model species
        // k + 1; the packed composition holds it at place k.
        const std::vector<double> y = counterpart_composition(c);
        amt.assign(static_cast<std::size_t>(std::max(NU, NP + 1)), 0.0);
        for (int k = 1; k <= NP; ++k) amt[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k - 1)];
      }
    } else {
      for (int i = 1; i <= NU; ++i) amt[static_cast<std::size_t>(i - 1)] = c.x(i);
    }
    double g = 0.0, s = 0.0;
    GFREE1(kind, 0.0, TK, P, h_phase, amt.data(), 0.0, 0.0, g, s);
    c.prop(1) = s;
    c.prop(2) = g;
    c.prop(3) = h_phase;
    c.N = 3;
    return false;
  }

  // Enthalpy of the suspended species.
  if (code == 23) {
    if (c.x(1) <= 1e-10) {
      c.IERR = 1;
      return false;
    }
    c.IERR = 0;
    double h = 0.0;
    ENTHSC(TK, c.X, c.HW.data() + 1, h);
    c.prop(1) = h;
    c.N = 1;
    return false;
  }

  // Volume of the suspended species.
  if (code == 24) {
    c.IERR = 0;
    double vs = 0.0;
    if (modelfile::control_item(70) >= 1) {
      c.load_liquid(0, aqueous_class);
      SCVOL(vs);
    }
    c.prop(1) = vs;
    c.N = 1;
    return false;
  }

  if (code == 25) {
    c.IERR = 0;
    GFREE2(TK, P, c.PROP);
    c.N = NU;
    return false;
  }

  // Chemical potentials and standard Gibbs energies by position of X.
  if (code == 27 || code == 28) {
    c.IERR = 0;
    std::vector<double> g0(static_cast<std::size_t>(std::max(NU, S)) + 1, 0.0);
    GFREE2(TK, P, g0.data() + 1);
    const double rt = TK * 1.9872000217437744;
    auto g0_of = [&](int i) { return i >= 1 && i <= NU ? g0[static_cast<std::size_t>(i)] : 0.0; };
    int n = NU;
    for (int i = 1; i <= NU; ++i) c.l(i) = code == 27 ? c.l(i) * rt + g0_of(i) : g0_of(i);
    if (modelfile::control_item(15) > 0 && c.nL2() > 0.0) {
      n = 2 * S + 6;
      for (int i = 1; i <= NU; ++i) {
        int j = i;
        if (type == 0) {
          j = stem_partner(i, 2);
          if (j <= 0) continue;
        }
        double& v = c.l(S + 5 + i);
        v = code == 27 ? v * rt + g0_of(j) : g0_of(j);
      }
    }
    for (int k = 1; k <= n; ++k) c.prop(k) = c.x(k) > 0.0 ? c.l(k) : 0.0;
    c.N = n;
    return false;
  }

  // Vapour transport.
  if (code >= 29 && code <= 31) {
    c.IERR = 0;
    c.prop(1) = 0.0;
    c.N = 1;
    if (NP >= 1) {
      std::vector<double> y(static_cast<std::size_t>(NP));
      for (int j = 1; j <= NP; ++j) y[static_cast<std::size_t>(j - 1)] = c.x(j + 1);
      const VecR Y(y.data(), NP);
      if (code == 29) {
        double eta = 0.0;
        MIX_VISCOSITY(TK, P * 1.01325, NP, Y, eta);
        c.prop(1) = eta;
      } else if (code == 30) {
        double eta0 = 0.0, lambda = 0.0;
        MIX_VISCOSITY(TK, 1.01325, NP, Y, eta0);
        if (vmolar > 0.0) THERMCOND_CHUNG(TK, 1000.0 * vmolar, NP, Y, eta0, lambda);
        c.prop(1) = lambda;
      } else {
        std::vector<double> phi(static_cast<std::size_t>(NP), 1.0);
        double z = 0.0, hdep = 0.0, sdep = 0.0;
        int ierr = 0;
        SRKF(TK, P, y.data(), 2, 2, phi.data(), z, hdep, sdep, ierr);
        const double conc = z > 0.0 ? 1.0 / (z * 0.08201 * TK / P) : 0.0;
        double conc1 = conc;
        if (std::fabs(P - 1.0) >= 0.1) {
          SRKF(TK, 1.0, y.data(), 2, 2, phi.data(), z, hdep, sdep, ierr);
          conc1 = z > 0.0 ? 1.0 / (z * 0.08201 * TK) : 0.0;
        }
        c.zero_prop(NP);
        MUTUAL_DIFF(TK, P * 1.01325, NP, Y, conc, conc1, VecR(c.PROP, NP));
        c.N = NP;
      }
    }
    return false;
  }

  // Ion exchange.
  if (code == 33) {
    c.IERR = 0;
    c.clear_w();
    for (int i = 1; i <= NU; ++i)
      if (data::CSOL2E.ISOL(i) > 0) c.w(i) = c.x(i);
    EQPSET4(1, c.W.data() + 1);
    const auto& e = data::CENGIN;
    for (int k = 1; k <= e.NSMEMB; ++k) {
      const int s = e.ISMSPC(k);
      if (s >= 1 && s <= NU && data::CSOL2E.ISOL(s) > 0) c.prop(s) = USER9(k);
    }
    c.N = NU;
    return false;
  }

  // Standard liquid volumes.
  if (code >= 34 && code <= 37) {
    c.IERR = 0;
    c.clear_w();
    const auto& e = data::CSOL2E;
    for (int i = 1; i <= NU; ++i) {
      if (code == 34 && solution_class(i)) c.w(i) = c.x(i);
      if (code == 35 && solution_class(i)) c.w(i) = c.x(S + 5 + i) * c.nL2();
      if (code == 36 && vapour_class(i)) c.w(i) = c.x(i) * c.nV();
      if (code == 37 && e.IPPT(i) + e.IDOT(i) > 0) c.w(i) = c.x(i);
    }
    double v = 0.0;
    STDLIQVOL(code - 33, NU, c.W.data() + 1, v);
    c.prop(1) = v;
    c.N = 1;
    return false;
  }

  // pH and pOH.
  if (code == 40 || code == 43) {
    int h = 0, o = 0;
    const auto& vn = data::CSOL2J.VNAME;
    for (int i = 1; i <= NU; ++i) {
      const std::string_view t = vn(i).trimmed();
      if (t == "HION" || t == "H3OION") h = i;
      if (t == "OHION") o = i;
    }
    const int off = code == 40 ? 0 : S + 5;
    if (h == 0 || o == 0) {
      c.prop(1) = 0.0;
      c.prop(2) = 0.0;
      c.N = 0;
      c.IERR = code == 40 ? 2 : 3;
      return false;
    }
    if (c.x(off + h) <= 0.0 || c.x(off + o) <= 0.0) {
      c.prop(1) = 0.0;
      c.prop(2) = 0.0;
      c.N = 0;
      c.IERR = code == 40 ? 3 : 4;
      return false;
    }
    c.IERR = 0;
    c.load_liquid(off, aqueous_class);
    double gh = 0.0, go = 0.0, g1 = 0.0;
    if (ms) {
      ACTADD(TK, 1);
      gh = c.lngam(h);
      go = c.lngam(o);
      g1 = c.lngam(1);
    } else {
      // The activity model evaluates its whole vector at its pass entry (IU24TR, water's): that
      // entry first, so that H+ and OH- read the coefficients of the liquid just loaded, not
      // those of the last evaluation (the solve's final iterate, or another call's state).
      if (c.w(1) > 0.0) USER24(data::CENGIN.IU24TR);
      gh = c.w(h) > 0.0 ? USER24(h) : 0.0;
      go = c.w(o) > 0.0 ? USER24(o) : 0.0;
    }
    const double cc = code == 40 ? 4.01654 : 4.016540050506592;
    const double lwh = c.w(h) > 0.0 ? std::log(c.w(h)) : -300.0;
    const double lwo = c.w(o) > 0.0 ? std::log(c.w(o)) : -300.0;
    double ph;
    if (ms) {
      const double lw1 = c.w(1) > 0.0 ? std::log(c.w(1)) : -300.0;
      ph = lwh > -299.0 ? -(gh + lwh - lw1 - g1 + cc) / 2.302585 : 0.0;
    } else {
      ph = -(gh + lwh + cc) / 2.302585;
    }
    if (data::CSETUP.NAQIPT > 0) ph *= vars::value(data::CSETUP.NAQIPT);
    c.prop(1) = ph;
    c.prop(2) = -(lwo + go + cc) / 2.302585;
    c.N = 2;
    return false;
  }

  // Ionic strength.
  if (code == 41 || code == 44 || code == 55) {
    c.IERR = 0;
    double ix[2] = {0.0, 0.0}, im[2] = {0.0, 0.0};
    const double limit = ms ? 0.0 : 0.01;
    const auto& z = data::CSOL2F.ZERM;
    for (int phase = 0; phase < 2; ++phase) {
      if (phase == 0 && code == 44) continue;
      if (phase == 1 && code == 41) continue;
      double s = c.gather(phase == 0 ? 0 : S + 5, aqueous_class);
      if (s <= 0.0) s = 1.0;
      c.normalise(s);
      double sum = 0.0;
      for (int i = 1; i <= NU; ++i)
        if (data::CSOL2E.IION(i) > 0) sum += z(i) * z(i) * c.w(i);
      ix[phase] = 0.5 * sum;
      if (c.w(1) > limit) im[phase] = 0.5 * sum * kCw / c.w(1);
      else if (code != 44) c.IERR = 1;
    }
    if (code == 41) {
      c.prop(1) = ms ? ix[0] : im[0];
      c.N = 1;
    } else if (code == 44) {
      c.prop(1) = ix[1];
      c.N = 1;
    } else {
      c.prop(1) = ix[0];
      c.prop(2) = im[0];
      c.prop(3) = ix[1];
      c.prop(4) = im[1];
      c.N = 4;
    }
    return false;
  }

  // Second-liquid activity coefficients.
  if (code == 42) {
    c.IERR = 0;
    c.load_liquid(S + 5, aqueous_class);
    ACTADD(TK, 1);
    for (int i = 1; i <= NU; ++i) c.prop(i) = c.w(i) > 0.0 ? c.lngam(i) : 0.0;
    c.N = NU;
    return false;
  }

  // Gibbs energy of pure water (J/mol).
  if (code == 52) {
    c.IERR = 0;
    double pb = P * 1.01325;
    double d = 1.0 - 1.52e-08 * std::pow(TK - 298.15, 3) + 0.01 * P;
    double cp, dpdd, dpdt, dvdt, d2t, d2td, d2d, g, h, s;
    QOHGK(TK, pb, 2, d, cp, dpdd, dpdt, dvdt, 1, d2t, d2td, d2d, g, h, s);
    c.prop(1) = g * 18.01534;
    c.N = 1;
    return false;
  }

  // Interfacial tension between the two liquids.
  if (code == 53) {
    c.IERR = 0;
    const double n1 = c.x(S + 4), n2 = c.nL2();
    c.clear_w();
    double s = 0.0;
    for (int i = 1; i <= NU; ++i)
      if (aqueous_class(i)) {
        c.w(i) = c.x(i) * n1;
        c.w(S + 5 + i) = c.x(S + 5 + i) * n2;
        s += c.w(i);
      }
    if (s <= 0.0 || n2 <= 0.0) {
      c.N = 0;
      c.prop(1) = 0.0;
      c.IERR = 3;
      return false;
    }
    c.normalise(s);
    EQPSET1(TK, P, s, c.W.data() + 1);
    double rho = 0.0;
    LIQDEN(TK, rho);
    if (rho > 0.0) vars::set(data::CSETUP.NVLQPT, s / rho);
    double a3 = 0.0, r4 = 0.0, a5 = 0.0;
    std::vector<double> d(static_cast<std::size_t>(std::max({NU, S, 300})), 0.0);
    TRANCALC(6, 1, a3, r4, a5, VecR(d.data(), static_cast<base::idx>(d.size())));
    c.prop(1) = r4;
    c.N = 1;
    return false;
  }

  // Saturation ratios of the solids that head a reaction.
  if (code == 54) {
    c.zero_prop(NU);
    c.N = NU;
    const auto& sp = data::CSOL2C.KRSPEC;
    const auto& cf = data::CSOL2C.CREACT;
    const auto& nleft = data::CSOL2F.NLEFT;
    const auto& e = data::CSOL2E;
    const int nka = std::min<int>(data::CSOL2A.NKA, static_cast<int>(sp.extent(2)));
    for (int r = 1; r <= nka; ++r) {
      const int s = sp(1, r);
      if (s < 1 || s > NU || e.IPPT(s) + e.IDOT(s) == 0) continue;
      double sum = 0.0;
      bool abandoned = false;
      for (int m = 1; m <= 10 && m <= sp.extent(1); ++m) {
        const int q = sp(m, r);
        if (q <= 0) break;
        if (q > NU || e.IPPT(q) + e.IDOT(q) != 0) continue;
        if (c.w(q) <= 0.0) {
          abandoned = true;
          break;
        }
        const double nu = m <= nleft(r) ? -cf(m, r) : cf(m, r);
        sum += nu * c.l(q);
      }
      if (abandoned) continue;
      const double nu1 = cf(1, r);
      const double lnk = r <= S ? c.K[static_cast<std::size_t>(r)] : 0.0;
      const double lsr = nu1 > 0.0 ? (sum - lnk) / nu1 : -300.0;
      c.prop(s) = lsr > 80.6 ? 1e35 : (lsr < -80.6 ? 1e-35 : std::exp(lsr));
    }
    return false;
  }
  return true;
}

}  // namespace

void EQPROP(int ICODE, double T, double P, const double* X, int& N, double* PROP, int& IERR) {
  data::CENGIN.LAGSW = -5;
  data::CUNTHM.KREFRESH = 1;
  IERR = 1;
  PROP[0] = 0.0;
  if (ICODE < 1 || ICODE > 56 || ICODE == 4 || ICODE == 5 || ICODE == 32) return;
  if (mse_only(ICODE) && !mse()) {
    const int nu = data::CSOL2A.NU;
    const int n = (ICODE == 42 || ICODE == 47) ? nu : (ICODE == 43 ? 2 : 1);
    for (int k = 0; k < n; ++k) PROP[k] = 0.0;
    N = 0;
    IERR = 2;
    return;
  }
  const double TK = T + 273.15;
  // Outside a laid-out model the class lists that decide which species belong to a phase are
  // built from the names before any phase is gathered (the set-up would build them only after).
  if (!property_layout_in_place()) build_species_classes();
  if (data::CSOL18.WHKF(9) != 2600.0) QOHKFX(TK, P * 1.01325, 1, 1);
  Call c(ICODE, T, P, X, N, PROP, IERR);
  try {
    run(c);
  } catch (const SingularTemperature&) {
    // The model's temperature functions have no value at T (a pole of the Pitzer temperature
    // functions): no property is computed there, and the caller learns it from the status.
    PROP[0] = 0.0;
    N = 0;
    IERR = 3;
  }
}

}  // namespace elec
