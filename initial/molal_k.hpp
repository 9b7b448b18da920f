// ln K of a reaction on the molality scale, for the estimators that combine it with
// molalities (the K-value table itself holds the mole-fraction scale).
#pragma once

#include "data/records.hpp"
#include "thermo/kvalues.hpp"

namespace elec::initk {

inline double molal_lnk(int r) {
  double y = 0.0;
  KCONVERT(1, data::CSOL2J.AKNAME(r).view(), data::CSOL2B.AKV(r), y);
  return y;
}

}  // namespace elec::initk
