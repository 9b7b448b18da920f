// Doubles of SOLSCA and VAPFIL for the engine's point tests (they override the library's
// stand-ins).
#include "engine/flows_doubles.hpp"

#include "base/array.hpp"
#include "phases/phases.hpp"

namespace flows_doubles {
double scaling_value = 0.0;
int vapfil_calls = 0;
std::function<void()> vapfil;
void reset() {
  scaling_value = 0.0;
  vapfil_calls = 0;
  vapfil = nullptr;
}
}  // namespace flows_doubles

namespace elec {
void SOLSCA(base::ArrayRef<double, 1> VALUES) {
  for (double& v : VALUES) v = flows_doubles::scaling_value;
}
void VAPFIL(int /*IMODE*/) {
  ++flows_doubles::vapfil_calls;
  if (flows_doubles::vapfil) flows_doubles::vapfil();
}
}  // namespace elec
