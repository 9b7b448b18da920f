// What the doubles of ORGCK3, ORGCK4 and ORGCK6 answer, and the order of their calls.
#pragma once

#include <string>

namespace vaptest {
struct ChainDoubles {
  std::string calls;
  int found3 = 0, found4 = 0, found6 = 0, ierr6 = 0;
  bool stop4 = false;
};
ChainDoubles& chain();
}  // namespace vaptest
