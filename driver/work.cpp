#include "driver/work.hpp"

#include <memory>
#include <optional>

#include "base/zeroed.hpp"
#include "data/allocation.hpp"

namespace elec {

namespace {
std::unique_ptr<DriverWork> g_work;

// A fresh work area in place of the one before. Its tables are laid out in the kept part of
// the zeroed area (most of them hold room for 2000 points and 50 species that a run seldom
// fills): a page of them costs nothing until the run writes it. The old tables go first, so
// that the new ones take their place.
void make_work() {
  g_work.reset();
  std::optional<base::AreaScope> area;
  if (data::storage_shortcuts().zero_pages) area.emplace(base::AreaPart::Kept);
  g_work = std::make_unique<DriverWork>();
}
}  // namespace

DriverWork::DriverWork() {
  CMPNMS.fill(base::C16());
  if (!data::storage_shortcuts().zero_pages) IONNMS.resize(kMaxLiq, kMaxPoints);
}

DriverWork& dw() {
  if (!g_work) make_work();
  return *g_work;
}

void reset_work() { make_work(); }

}  // namespace elec
