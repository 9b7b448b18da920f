#include "solver/solver_util.hpp"

#include "data/records.hpp"
#include "services/streams.hpp"

namespace elec::solver {

void message(std::string_view text) {
  auto& s = data::CSERVS;
  if (s.IPROUE != 0) {
    auto& lb = data::CTRA2K.LINBUF;
    lb(1) = " " + std::string(text);
    OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
  if (s.IPRTRM != 0) WRLINE(text);
}

}  // namespace elec::solver
