// Doubles of SOLSCA and VAPFIL for the engine's point tests (they override the library's
// stand-ins).
#include "engine/flows_doubles.hpp"

#include "base/array.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"

namespace flows_doubles {
double scaling_value = 0.0;
int vapfil_calls = 0;
std::function<void()> vapfil;
int vapmol_iok = 0;
double vapmol_supply = 1.0;
int sublim_reactions = 1;
int subleqn_calls = 0;
std::function<void(double, double, int&)> sublslv;
void reset() {
  vapmol_iok = 0;
  vapmol_supply = 1.0;
  sublim_reactions = 1;
  subleqn_calls = 0;
  sublslv = nullptr;
  scaling_value = 0.0;
  vapfil_calls = 0;
  vapfil = nullptr;
}
}  // namespace flows_doubles

namespace elec {
void SOLSCA(base::ArrayRef<double, 1> VALUES) {
  for (double& v : VALUES) v = flows_doubles::scaling_value;
}
void VAPMOL(int /*MODE*/, int& IOK, base::ArrayRef<double, 1> X) {
  for (double& v : X) v = 0.0;
  X(1) = flows_doubles::vapmol_supply;
  IOK = flows_doubles::vapmol_iok;
}
void SUBLEQN(double /*T*/, int /*N*/, base::ArrayRef<double, 1> /*X*/) {
  ++flows_doubles::subleqn_calls;
  data::CENGIN.NSUBRX = flows_doubles::sublim_reactions;
}
void SUBLKVAL(double /*T*/, double /*P*/) {}
void SUBLSLV(double T, double& P, double& /*V*/, base::ArrayRef<double, 1> /*YV*/, base::ArrayRef<double, 1> /*Z*/,
             int& IERR) {
  IERR = 0;
  if (flows_doubles::sublslv) flows_doubles::sublslv(T, P, IERR);
}
void VAPFIL(int /*IMODE*/) {
  ++flows_doubles::vapfil_calls;
  if (flows_doubles::vapfil) flows_doubles::vapfil();
}
}  // namespace elec
