// The liquid and vapour enthalpies' temperature and pressure derivatives, formed from the
// last evaluation's inputs when the Jacobian's enthalpy row reads them.
#include "functions/enthalpy_slopes.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "solver/solver.hpp"

namespace elec {

namespace {

// Entries of the enthalpy routine's work storage that a call with N phase entries and K2
// components may write: the species work record, the species enthalpies and apparent amounts
// (their first entries and the spare last one). Kept on construction and put back on
// destruction, so that the stepped evaluations made for the derivatives leave them as the
// evaluations before left them.
class EnthalpyWorkKept {
 public:
  EnthalpyWorkKept(int n, int k2) : rec_(kept(0)), hspec_(kept(1)), xapp_(kept(2)) {
    keep(data::CSOL18.WHKF, 0, rec_);
    keep(data::CSOL35.HSPEC, n, hspec_);
    keep(data::CSOL35.XAPP, std::max(n, k2), xapp_);
  }
  ~EnthalpyWorkKept() {
    put(data::CSOL18.WHKF, rec_);
    put(data::CSOL35.HSPEC, hspec_);
    put(data::CSOL35.XAPP, xapp_);
  }
  EnthalpyWorkKept(const EnthalpyWorkKept&) = delete;
  EnthalpyWorkKept& operator=(const EnthalpyWorkKept&) = delete;

 private:
  struct Kept {
    std::vector<double> head;  // entries 1..head.size()
    double last = 0.0;         // the last entry
    base::idx size = 0;
  };
  // Entries 1..n (all for n = 0) and the last entry of A.
  static void keep(const base::Array<double, 1>& a, int n, Kept& k) {
    k.size = a.allocated() ? a.size() : 0;
    const base::idx m = n <= 0 ? k.size : std::min<base::idx>(n, k.size);
    k.head.assign(a.data(), a.data() + (m > 0 ? m : 0));
    if (k.size > 0) k.last = a(k.size);
  }
  static void put(base::Array<double, 1>& a, const Kept& k) {
    if (k.size <= 0 || !a.allocated() || a.size() != k.size) return;
    std::copy(k.head.begin(), k.head.end(), a.data());
    a(k.size) = k.last;
  }
  // The copies, kept between uses so that a use allocates nothing once they have grown (one
  // use at a time: the enthalpy routine makes no derivative evaluations of its own).
  static Kept& kept(int i) {
    static thread_local std::array<Kept, 3> k;
    return k[static_cast<std::size_t>(i)];
  }
  Kept &rec_, &hspec_, &xapp_;
};

// The steps and inputs of the last liquid (code 6) and vapour (code 7) enthalpy evaluations
// whose stepped evaluations, for the temperature and pressure derivatives, are not made yet:
// the Jacobian's enthalpy row is their only reader, and it is formed at few of the evaluations.
struct PendingSlopes {
  bool pending = false;       // the step at P - dP (and, unless made, the one at T + dT) not made
  bool pending_dt = false;    // the step at T + dT not made
  double T = 0.0, P = 0.0, h = 0.0, amount = 0.0;  // the state, its enthalpy, the phase amount
  int n = 0, phase = 0, mode = 0, k1 = 0, k2 = 0;
  std::vector<double> x;  // the phase fractions as the evaluation at the state took them
};
PendingSlopes& pending_liquid() {
  static thread_local PendingSlopes p;
  return p;
}
PendingSlopes& pending_vapour() {
  static thread_local PendingSlopes p;
  return p;
}

void defer(PendingSlopes& p, double T, double P, double h, double amount, int n, const double* x, int phase,
           int mode, int k1, int k2) {
  p.pending = p.pending_dt = true;
  p.T = T;
  p.P = P;
  p.h = h;
  p.amount = amount;
  p.n = n;
  p.phase = phase;
  p.mode = mode;
  p.k1 = k1;
  p.k2 = k2;
  p.x.assign(x, x + std::max(n, 0));
  // The amine route reads the fractions up to the component count.
  if (p.x.size() < static_cast<std::size_t>(k2)) p.x.resize(static_cast<std::size_t>(k2), 0.0);
}

// The enthalpies at T + dT and at P - dP of a pending evaluation, with the arguments the state's
// own evaluation had, and its derivatives (per unit of the phase amount) from them. Without
// TEMPERATURE the step at T + dT is left pending (d_t as it was); with T_LAST it is made after
// the one at P - dP.
void settle(PendingSlopes& p, double& d_t, double& d_p, bool temperature, bool t_last) {
  const bool dt_step = temperature && p.pending_dt;
  if (!p.pending && !dt_step) return;
  const bool dp_step = p.pending;
  p.pending = false;
  if (dt_step) p.pending_dt = false;
  const enthalpy_slopes::Steps st = enthalpy_slopes::steps(p.T);
  static thread_local std::vector<double> hw;  // the species values of the stepped states
  hw.assign(static_cast<std::size_t>(std::max(p.n, 1)), 0.0);
  double ht = 0.0, hp = 0.0, dh = 0.0;
  {
    const EnthalpyWorkKept kept(p.n, p.k2);
    auto t_step = [&] {
      ENTHAS((p.T + st.dt - 273.15) * 1.8 + 32.0, p.P, p.n, p.x.data(), p.phase, ht, p.mode, hw.data(), dh, p.k1,
             p.k2);
    };
    if (dt_step && !t_last) t_step();
    if (dp_step)
      ENTHAS((p.T - 273.15) * 1.8 + 32.0, p.P - st.dp, p.n, p.x.data(), p.phase, hp, p.mode, hw.data(), dh, p.k1,
             p.k2);
    if (dt_step && t_last) t_step();
  }
  if (dt_step) d_t = (ht - p.h) * p.amount / st.dt;
  // The pressure derivative with its true sign (h at P less h at P - dp); the Jacobian's
  // enthalpy row subtracts it.
  if (dp_step) d_p = (p.h - hp) * p.amount / st.dp;
}

}  // namespace

namespace enthalpy_slopes {

Slopes read(bool vapour, bool vapour_dt) {
  auto& c = data::CENGIN;
  settle(pending_liquid(), c.DHLDT1, c.DHLDP, true, false);
  if (vapour) settle(pending_vapour(), c.DHVDT, c.DHVDP, vapour_dt, true);
  return {c.DHLDT1, c.DHLDT2, c.DHLDP, c.DHLDL, c.HVTOT, c.DHVDT, c.DHVDP};
}

Steps steps(double T) {
  Steps s{0.1, static_cast<double>(0.003f)};
  int flag = 0;
  TEMPERT(T, 0.1, flag, s.dt);
  return s;
}

void defer_liquid(double T, double P, double h, double amount, int n, const double* x, int phase, int k1, int k2) {
  defer(pending_liquid(), T, P, h, amount, n, x, phase, 2, k1, k2);
}

void defer_vapour(double T, double P, double h, double amount, int n, const double* y, int k2) {
  defer(pending_vapour(), T, P, h, amount, n, y, 2, 0, n, k2);
}

void forget() {
  pending_liquid().pending = pending_liquid().pending_dt = false;
  pending_vapour().pending = pending_vapour().pending_dt = false;
  auto& c = data::CENGIN;
  c.DHLDT1 = c.DHLDT2 = c.DHLDP = c.DHLDL = 0.0;
  c.HVTOT = c.DHVDT = c.DHVDP = 0.0;
}

}  // namespace enthalpy_slopes

}  // namespace elec
