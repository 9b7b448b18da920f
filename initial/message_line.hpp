// One line to the message file (the estimators' trace and report lines).
#pragma once

#include <string>

#include "data/records.hpp"
#include "services/streams.hpp"

namespace elec::initmsg {

inline void message_line(const std::string& text) {
  auto& lb = data::CTRA2K.LINBUF;
  if (!lb.allocated() || lb.size() < 1) return;
  lb(1) = text;
  OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
}

}  // namespace elec::initmsg
