// Which inflows can go to the vapour phase: the input species whose stem names a vapour-phase
// species. When the inflows hold material that no vapour-forming input species carries, the
// inflows are replaced by the largest amounts the vapour-forming ones can take from them.
#include <cmath>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "setup/case_steps.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// The vapour-phase name of an input species: its name before the first "IN " (the whole name
// when there is none) followed by "VAP", taken as 16 characters.
std::string vapour_name(std::string_view input) {
  const std::size_t p = input.find("IN ");
  std::string n(base::trim_right(p == std::string_view::npos ? input : input.substr(0, p)));
  n += "VAP";
  return n.substr(0, 16);
}

}  // namespace

void VAPMOL(int MODE, int& IOK, base::ArrayRef<double, 1> X) {
  IOK = 0;
  const int ni = std::min<int>(std::max(0, data::CSOL2A.NI), static_cast<int>(X.size()));
  if (MODE < 1) {
    // The inflows from the case's feed variables, written back into the inflow variables. An
    // input species with neither feed variable keeps the inflow the case gave its inflow
    // variable: taking it as 0 (no feed variable, no feed) would drop that inflow from every
    // balance of the point.
    case_steps::inflows_from_feed_variables(base::ArrayRef<double, 1>(X.data(), ni));
  }
  std::vector<int> list;
  double total = 0.0, vapour = 0.0;
  for (int i = 1; i <= ni; ++i) {
    total += X(i);
    if (LOOKUPVNAME(vapour_name(data::CSOL2J.SPNAME(i).view())) > 1) {
      list.push_back(i);
      vapour += X(i);
    }
  }
  const double both = total + vapour;
  if (!(both > 0.0)) return;  // no inflow: nothing to bound
  if (std::fabs(total - vapour) / both > 1e-10) {
    list.push_back(0);
    std::vector<double> in(X.data(), X.data() + ni), out(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
    INFLMAX(base::ArrayRef<const double, 1>(in.data(), ni),
            base::ArrayRef<const int, 1>(list.data(), static_cast<base::idx>(list.size())),
            base::ArrayRef<double, 1>(out.data(), ni));
    for (int i = 1; i <= ni; ++i) X(i) = out[static_cast<std::size_t>(i - 1)];
    list.pop_back();
  }
  double sum = 0.0, listed = 0.0;
  for (int i = 1; i <= ni; ++i) sum += X(i);
  for (const int i : list) listed += X(i);
  if (sum + listed > 0.0 && std::fabs(sum - listed) / (sum + listed) > 1e-8) IOK = 1;
}

}  // namespace elec
