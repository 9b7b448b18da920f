/*
 * Copies report text into shared buffers, LINBUF for OUEWRITER and CONLIN for WRLINE, so a call
 * replaces their earlier contents.
 */
#include "reports/report_lines.hpp"

#include <algorithm>

#include "data/records.hpp"
#include "services/streams.hpp"

namespace report {

void to_file(const std::vector<std::string>& lines) {
  auto& lb = data::CTRA2K.LINBUF;
  const int room = static_cast<int>(lb.size());
  for (std::size_t k = 0; k < lines.size();) {
    // With room for 50, 120 lines go out as 50, 50 and 20.
    const int n = std::min<int>(room, static_cast<int>(lines.size() - k));
    for (int j = 1; j <= n; ++j) lb(j) = lines[k + static_cast<std::size_t>(j) - 1];
    elec::OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), n);
    k += static_cast<std::size_t>(n);
  }
}

void to_console(std::string_view text) {
  auto& line = data::CENGIN.CONLIN;
  line = text;
  elec::WRLINE(line.view());
}

}  // namespace report
