// Name helpers of the set-up: the stem of a name and the dry composition of a species.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"

namespace elec {

void MOVEX(std::span<char> DEST, int& IPOS, std::string_view SRC, int I1, int I2) {
  static constexpr std::string_view kEndings[] = {"PPT ", "VAP ", "AQ  ", "ION ", "IN  ",
                                                  "OUT ", "SOL ", "SUS ", "CPI ", "CPM "};
  const std::size_t n = static_cast<std::size_t>(std::max(I2, 0));
  const std::string_view head = SRC.substr(0, std::min(n, SRC.size()));
  // The 80-column buffer: SRC(1:n), blank-padded, so an ending may meet the padding.
  std::string buffer(80, ' ');
  std::copy_n(head.begin(), std::min<std::size_t>(head.size(), 80), buffer.begin());
  long p = 0;
  for (std::string_view e : kEndings) {
    const std::size_t at = buffer.find(e);
    if (at != std::string::npos) {
      p = static_cast<long>(at) + 1;
      break;
    }
  }
  if (p == 0) {
    if (const std::size_t dot = head.find('.'); dot != std::string_view::npos) {
      p = static_cast<long>(dot) + 1;
    } else if (const std::size_t lt = head.find("LT "); lt != std::string_view::npos) {
      p = static_cast<long>(lt) + 1 - 2;
    } else {
      p = static_cast<long>(I2) + 1;
    }
  }
  const long c = p - I1;
  if (c > 0) MOVES(DEST, IPOS, SRC, I1, static_cast<int>(c));
}

void CORDDR(int ISPEC, int& N, std::array<int, 10>& ICODES, std::array<double, 10>& COEFS) {
  const auto& a = data::CSOL2A;
  ICODES.fill(0);
  COEFS.fill(0.0);
  N = 0;
  for (int k = 1; k <= 10; ++k) {
    const int code = a.NCOMP(k, ISPEC);
    if (code == 0) break;
    ICODES[static_cast<std::size_t>(N)] = code;
    COEFS[static_cast<std::size_t>(N)] = a.CROMP(k, ISPEC);
    ++N;
  }
  const double hydra = data::CSOL5H.HYDRA(ISPEC);
  if (std::abs(hydra) > 1e-30) {
    int kept = 0;
    for (int k = 0; k < N; ++k) {
      double c = COEFS[static_cast<std::size_t>(k)];
      if (ICODES[static_cast<std::size_t>(k)] == a.MBCH) c -= 2.0 * hydra;
      if (ICODES[static_cast<std::size_t>(k)] == a.MBCO) c -= hydra;
      if (std::abs(c) <= 1e-30) continue;
      ICODES[static_cast<std::size_t>(kept)] = ICODES[static_cast<std::size_t>(k)];
      COEFS[static_cast<std::size_t>(kept)] = c;
      ++kept;
    }
    for (int k = kept; k < N; ++k) {
      ICODES[static_cast<std::size_t>(k)] = 0;
      COEFS[static_cast<std::size_t>(k)] = 0.0;
    }
    N = kept;
  }
  for (int j = 0; j + 1 < N; ++j)
    for (int k = j + 1; k < N; ++k)
      if (ICODES[static_cast<std::size_t>(j)] >= ICODES[static_cast<std::size_t>(k)]) {
        std::swap(ICODES[static_cast<std::size_t>(j)], ICODES[static_cast<std::size_t>(k)]);
        std::swap(COEFS[static_cast<std::size_t>(j)], COEFS[static_cast<std::size_t>(k)]);
      }
}

}  // namespace elec
