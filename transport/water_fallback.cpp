// The activity-model entry the surface and interfacial tensions need.
#include "services/fatal.hpp"
#include "transport/water_link.hpp"

namespace elec {
// Without the activity models in this build the surface and interfacial tensions cannot be
// evaluated: stop with a clear reason rather than assume ideal activities.
void ACTADD(double T, int IMODE) { FTNSTOP("actadd:  the activity models are not part of this build"); }
}  // namespace elec
