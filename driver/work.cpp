#include "driver/work.hpp"

#include <memory>

namespace elec {

namespace {
std::unique_ptr<DriverWork> g_work;
}

DriverWork::DriverWork() {
  CMPNMS.fill(base::C16());
  if (!data::storage_shortcuts().zero_pages) IONNMS.resize(kMaxLiq, kMaxPoints);
}

DriverWork& dw() {
  if (!g_work) g_work = std::make_unique<DriverWork>();
  return *g_work;
}

void reset_work() { g_work = std::make_unique<DriverWork>(); }

}  // namespace elec
