// The engine's read of a model variable by name.
#include "driver/engine_api.hpp"
#include "thermo/vars.hpp"

namespace elec {

void KORVAL(std::string_view NAME, double& VALUE, int& IDX) {
  VALUE = 0.0;
  IDX = 0;
  int iv = 0;
  const double v = vars::by_name(NAME, iv);
  const auto& kv = data::CSOL3L.KV;
  const auto& av = data::CSOL3L.AV;
  // A variable without a value slot counts as absent.
  if (iv < 1 || !kv.allocated() || iv > kv.extent(2)) return;
  const int pos = kv(8, iv);
  if (pos < 1 || !av.allocated() || pos > av.size()) return;
  VALUE = v;
  IDX = iv;
}

}  // namespace elec
