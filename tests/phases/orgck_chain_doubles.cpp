// Test doubles of the three second-liquid tests that are not built yet (by Gibbs minimisation,
// by the two-liquid analysis, by a full initialisation): each records its call and answers as
// the test sets it, so that the dispatcher's chain can be seen.
#include "orgck_chain_doubles.hpp"

#include "data/records.hpp"
#include "phases/phases.hpp"

namespace vaptest {
ChainDoubles& chain() {
  static ChainDoubles c;
  return c;
}
}  // namespace vaptest

namespace elec {

void ORGCK3(int, int& IFOUND) {
  vaptest::chain().calls += "3";
  IFOUND = vaptest::chain().found3;
}
void ORGCK4(int, int& IFOUND) {
  vaptest::chain().calls += "4";
  IFOUND = vaptest::chain().found4;
  if (vaptest::chain().stop4) data::CENGIN.NERR = 54;
}
void ORGCK6(int, int& IFOUND, int& IERR) {
  vaptest::chain().calls += "6";
  IFOUND = vaptest::chain().found6;
  IERR = vaptest::chain().ierr6;
}

}  // namespace elec
