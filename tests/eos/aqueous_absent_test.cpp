// The aqueous-phase-absent flag that the organic-liquid enthalpy reads is the engine's
// no-aqueous-phase switch: set by the "NOAQ" option and by the solve driver when its aqueous
// check finds no aqueous phase, cleared by the engine defaults and by the reset before every
// equilibrium call (its effect on LIQ2EN: Property.OrganicLiquidEnthalpyWithoutAnAqueousPhase...).
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "eos_fixture.hpp"

namespace eos_aqueous_absent_test {

using eos_test::EosFixture;

class AqueousAbsent : public EosFixture {};

TEST_F(AqueousAbsent, IsTheNoAqueousPhaseSwitch) {
  auto& e = data::CENGIN;
  EXPECT_EQ(&e.IAQABS, &e.NOAQ);
  e.NOAQ = 1;
  EXPECT_EQ(e.IAQABS, 1);
  elec::INITIA();
  EXPECT_EQ(e.IAQABS, 0);
  e.IAQABS = 1;
  elec::FRESET();
  EXPECT_EQ(e.NOAQ, 0);
}

}  // namespace eos_aqueous_absent_test
