#include "driver/transport_link.hpp"

#include "driver/textin.hpp"

namespace elec {

TransportLink& transport_link() {
  static TransportLink link = [] {
    TransportLink l;
    auto missing = [](const char* what) {
      return std::string("the transport model for ") + what + " is not part of this build";
    };
    l.slvden = [=](double, double*) { throw RunFailed(missing("solvent molar volumes")); };
    l.h2ovis = [=](double) -> double { throw RunFailed(missing("the viscosity of water")); };
    l.mixeps = [=](double, const double*, const double*) -> double {
      throw RunFailed(missing("the dielectric constant of a solvent mixture"));
    };
    l.mixvis = [=](double, const double*, const double*, const double*, const Table<double, 3>&,
                   const Table<double, 3>&) -> double {
      throw RunFailed(missing("the viscosity of a solvent mixture"));
    };
    l.conlim = [=](double, int, const base::C16*, const double*, Table<double, 2>&) {
      throw RunFailed(missing("limiting conductances"));
    };
    l.conion = [=](double, int, const base::C16*, const double*, const double*, const double*,
                   const Table<double, 4>&, const Table<double, 4>&, const Table<double, 2>&,
                   double*) { throw RunFailed(missing("mixed-solvent limiting conductances")); };
    l.condpt = [=](const CondArgs&, double&) -> int {
      throw RunFailed(missing("electrical conductivity"));
    };
    l.visbco = [=](double, int, const base::C16*, Table<double, 2>&) {
      throw RunFailed(missing("viscosity B coefficients"));
    };
    l.vismod = [=](double, int, const base::C16*, const double*, const double*, const double*,
                   const double*, double, double, const Table<double, 4>&,
                   const Table<double, 4>&) -> double {
      throw RunFailed(missing("the long-range viscosity term"));
    };
    l.diflim = [=](double, int, const base::C16*, Table<double, 2>&, double*) {
      throw RunFailed(missing("limiting diffusivities"));
    };
    l.difmod = [=](double, int, const base::C16*, const double*, const double*, const double*,
                   const Table<double, 2>&, const Table<double, 4>&, const Table<double, 4>&,
                   double*) {
      throw RunFailed(missing("self-diffusivity"));
    };
    return l;
  }();
  return link;
}

}  // namespace elec
