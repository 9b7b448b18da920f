// Listing of every model variable with its table entries and value, to the console or to the
// secondary stream.
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "phases/phases.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"

namespace elec {

void VARPRIBOU(int& IUNIT) {
  const auto& l = data::CSOL3L;
  const bool console = IUNIT == 6;
  auto& lb = data::CTRA2K.LINBUF;
  auto& tag = data::CSERVS.IBOTAG;
  if (console) {
    WRLINE("\r\n\r\n        Variable         KV(5,I)   KV(8,I)     Value");
  } else {
    lb(1) = "";
    lb(2) = "";
    lb(3) = "        VARIABLE         KV(5,I)   KV(8,I)     VALUE";
    BOUWRITER(tag, lb.ref(), 3);
  }
  const int n = l.N.allocated() && l.N.size() >= 1 ? l.N(1) : 0;
  for (int i = 1; i <= n && i <= l.KV.extent(2); ++i) {
    // A variable without a value position is listed with the value 0.
    const std::string line = " " + base::fmt_I(i, 4) + "  " + base::fmt_A(data::CSOL3B.NAMEV(i).view(), 16) +
                             base::fmt_I(l.KV(5, i), 6) + base::fmt_I(l.KV(8, i), 10) +
                             base::fmt_E(vars::value(i), 18, 7, 1);
    if (console) {
      WRLINE(line);
    } else {
      lb(1) = line;
      BOUWRITER(tag, lb.ref(), 1);
    }
  }
}

}  // namespace elec
