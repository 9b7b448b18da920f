// ln K of a reaction on the molality scale, for the estimators that combine it with
// molalities (the K-value table itself holds the mole-fraction scale).
#pragma once

#include "data/records.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace elec::initk {

inline double molal_lnk(int r) {
  double y = 0.0;
  KCONVERT(1, data::CSOL2J.AKNAME(r).view(), data::CSOL2B.AKV(r), y);
  return y;
}

// ln K for a quotient of molalities that carries the activity terms a try saved (`saved`: the
// retry activity of the reaction, or the species' activity terms). Those terms hold the factor
// from molality to mole fraction (ln of the water value less ln 55.508 per dissolved species)
// unless the model is a mixed-solvent one whose water value is below 0.01 (the condition under
// which the saving step leaves them unconverted, read with the current water value). A quotient
// with such terms meets the table's own mole-fraction ln K; converting that K to molality as well
// put 55.508^n on every quotient of a later try. A bare molality quotient takes the molality
// scale.
inline double quotient_lnk(int r, bool saved) {
  const bool scaled = saved && (data::CSOL127.IACTMOD < 1 || vars::value(data::CSETUP.NH2PTR) >= 0.01);
  return scaled ? data::CSOL2B.AKV(r) : molal_lnk(r);
}

}  // namespace elec::initk
