// The transport-property models that the regression program calls per point and per trial
// parameter vector, gathered in one place. Each entry is bound to the model routine that
// computes it.
#pragma once

#include <functional>

#include "base/fstring.hpp"
#include "driver/table.hpp"

namespace elec {

// Arguments of the conductivity of one point (the multi-ion MSA model).
struct CondArgs {
  double T = 0;
  int n = 0;
  const base::C16* names = nullptr;  // n species of the point
  const double* conc = nullptr;      // mol/L
  const double* z = nullptr;
  const double* L0 = nullptr;        // limiting conductances at T
  double TMAX = 0, TMIN = 0;         // range of the pair parameters
  const double* L0B1 = nullptr;      // limiting conductances at the bracket temperatures
  const double* L0B2 = nullptr;
  double EPSB1 = 0, EPSB2 = 0, ETAB1 = 0, ETAB2 = 0;  // viscosities in Pa s
  const double* RAD = nullptr;       // own size parameters
  const double* A1 = nullptr;        // 50 x 50 pair size factors
  const double* A2 = nullptr;        // 50 x 50 at the second bracket temperature
  const double* BI = nullptr;        // 50 x 50 pair ionic-strength limits
  double EPS = 0, ETA = 0;           // solvent mixture at T (viscosity in Pa s)
};

struct TransportLink {
  // Molar volumes (cm3/mol) of the run's solvents at T.
  std::function<void(double T, double* vol)> slvden;
  // Viscosity of liquid water at T, Pa s.
  std::function<double(double T)> h2ovis;
  // Dielectric constant of the solvent mixture of mole fractions x.
  std::function<double(double T, const double* x, const double* vol)> mixeps;
  // Viscosity (mPa s) of the solvent mixture from the pure viscosities eta (mPa s), with the
  // solvent-pair tables p (pair terms) and g (effective volumes) of the mixing rule.
  std::function<double(double T, const double* x, const double* vol, const double* eta,
                       const Table<double, 3>& p, const Table<double, 3>& g)>
      mixvis;
  // Limiting values of the n species in each run solvent (the limiting diffusion coefficients
  // that conion mixes): dlim(i, s), 50 x 5.
  std::function<void(double T, int n, const base::C16* names, const double* z,
                     Table<double, 2>& dlim)>
      conlim;
  // Limiting conductances in the solvent mixture from the per-solvent values of conlim.
  std::function<void(double T, int n, const base::C16* names, const double* z, const double* x,
                     const double* vol, const Table<double, 4>& ptab,
                     const Table<double, 4>& gtab, const Table<double, 2>& dlim, double* lam0)>
      conion;
  // Conductivity (S/cm) of a point; returns 1 when the point has no cation or no ionic strength.
  std::function<int(const CondArgs& a, double& kappa)> condpt;
  // B coefficients of n species in each run solvent: b(i, s), 50 x 5.
  std::function<void(double T, int n, const base::C16* names, Table<double, 2>& b)> visbco;
  // Long-range (relaxation) term of the relative viscosity of the n species of concentrations
  // m in the solvent mixture x of molar volumes vol, dielectric constant eps and viscosity
  // eta0 (mPa s), with the limiting-property pair tables ptab, gtab.
  std::function<double(double T, int n, const base::C16* names, const double* z, const double* m,
                       const double* x, const double* vol, double eps, double eta0,
                       const Table<double, 4>& ptab, const Table<double, 4>& gtab)>
      vismod;
  // Limiting diffusivities dlim(i, s) (50 x 5) and size parameters rent(i) of n species.
  std::function<void(double T, int n, const base::C16* names, Table<double, 2>& dlim,
                     double* rent)>
      diflim;
  // Self-diffusivities (m2/s) of the n species of a point (limiting values dlim, sizes rdef,
  // limiting-property pair tables ptab, gtab).
  std::function<void(double T, int n, const base::C16* names, const double* z,
                     const double* conc, const double* rdef, const Table<double, 2>& dlim,
                     const Table<double, 4>& ptab, const Table<double, 4>& gtab, double* dself)>
      difmod;
};

// The models in use (those of model_transport_link() unless replaced).
TransportLink& transport_link();
// The transport-property models of this system bound to the entries.
TransportLink model_transport_link();

}  // namespace elec
