// Routines of this folder that are not built yet: each stops the run with its name.
#include "engine/engine.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void ROKENT(double T, double& H) { FTNSTOP("ROKENT:  not built yet"); }
__attribute__((weak)) void CELLEQ(double, double, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>,
                                   base::ArrayRef<double, 1>, double, double, double, double, double&,
                                   double&, double&, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>,
                                   int, int, base::ArrayRef<double, 1>, int, base::ArrayRef<double, 1>) {
  FTNSTOP("CELLEQ:  not built yet");
}
__attribute__((weak)) void SALTPT(int, double, double&, double&, base::ArrayRef<double, 1>,
                                   base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, double, double,
                                   double, double, double&, double&, double&, base::ArrayRef<double, 1>,
                                   base::ArrayRef<double, 1>, int, int, base::ArrayRef<double, 1>, int,
                                   base::ArrayRef<double, 1>) {
  FTNSTOP("SALTPT:  not built yet");
}
__attribute__((weak)) void SALTPT1(int, double, double&, double&, base::ArrayRef<double, 1>,
                                    base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, double, double,
                                    double, double, double&, double&, double&, base::ArrayRef<double, 1>,
                                    base::ArrayRef<double, 1>, int, int, base::ArrayRef<double, 1>, int,
                                    base::ArrayRef<double, 1>) {
  FTNSTOP("SALTPT1:  not built yet");
}
__attribute__((weak)) void DEWPOINT_ESTIMATE(double, base::ArrayRef<double, 1>, double&, int&) {
  FTNSTOP("DEWPOINT_ESTIMATE:  not built yet");
}
__attribute__((weak)) void ESTDEWT(double, base::ArrayRef<double, 1>, double&, double&, int&) {
  FTNSTOP("ESTDEWT:  not built yet");
__attribute__((weak)) void STRGIB(double, double, base::ArrayRef<double, 1>) {
  FTNSTOP("STRGIB:  not built yet");
}

}  // namespace elec
