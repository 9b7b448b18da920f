// The report's access to the named variables (output kinds, a variable with its report
// corrections) and the exchange and sort of the report lists.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "reports/reports.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace {

// ln 55.508250191225926: moles of water per kilogram.
constexpr double kLnWaterMolality = 4.016531661798922;

double named_value(const std::string& name) {
  double v = 0.0;
  int idx = 0;
  elec::KORVAL(name, v, idx);
  return v;
}

bool named_exists(const std::string& name) {
  double v = 0.0;
  int idx = 0;
  elec::KORVAL(name, v, idx);
  return idx != 0;
}

// A name that holds "SOL", "CPI" or "CPM" followed by a blank, or ends in one of them.
bool keeps_activity(std::string_view n16) {
  for (const char* end : {"SOL", "CPI", "CPM"}) {
    if (n16.find(std::string(end) + " ") != std::string_view::npos) return true;
    if (n16.substr(13, 3) == end) return true;
  }
  return false;
}

}  // namespace

namespace elec {

bool solved_for(int I) {
  const auto& kv = data::CSOL3L.KV;
  return I >= 1 && kv.allocated() && I <= kv.extent(2) && kv(5, I) == 1;
}

void LNKOUT() {
  const int mode = data::CSERVS.ICMODE;
  if (mode == 4 || mode == 5) return;
  const auto& l = data::CSOL3L;
  auto& kind = data::CSOL4A.A10;
  if (!l.N.allocated() || !l.KV.allocated() || !kind.allocated()) return;
  const int nv = std::min<int>(l.N(1), l.KV.extent(2));
  int k = 0;
  for (int i = 1; i <= nv; ++i) {
    if (l.KV(7, i) != 1) continue;
    if (++k > kind.size()) return;
    kind(k) = solved_for(i) ? 2 : 1;
  }
}

void LNKSUB(int I, std::span<char> NAME, double& VALUE, std::span<char> KIND, int& IHOLD, int& ITYPE, int& ISKIP,
            double& COMP) {
  const auto& l = data::CSOL3L;
  ISKIP = 1;
  if (I < 1 || I > l.KV.extent(2) || l.KV(7, I) > 1) return;
  ISKIP = 0;
  const std::string_view n16 = data::CSOL3B.NAMEV(I).view();
  std::copy_n(n16.begin(), std::min<std::size_t>(16, NAME.size()), NAME.begin());
  IHOLD = l.KV(6, I) != 0 ? 1 : 0;
  VALUE = vars::value(I);
  auto& kinds = data::CSOL4A.A10;
  if (I <= kinds.size()) kinds(I) = solved_for(I) ? 2 : 1;
  const std::string_view kind_text = solved_for(I) ? "UNKNOWN" : "INPUT";
  std::fill(KIND.begin(), KIND.end(), ' ');
  std::copy_n(kind_text.begin(), std::min(kind_text.size(), KIND.size()), KIND.begin());
  ITYPE = vars::of(data::CSOL5C.NWHA, I);
  // The companion of a type-13 variable (an exchange species "L...", whose solid is NAME(2:16)):
  // the value of the amount variable of that solid's type, found through the solid list; 0 when
  // the list holds no such solid.
  COMP = 0.0;
  if (ITYPE == 13) {
    const auto& names = data::CSOL5L.SOLNAM;
    const auto& types = data::CSOL5E.NSOLTY;
    const auto& amount = data::CSOL21.MSOLGV;
    const base::C16 solid(n16.substr(1));
    for (int k = 1; names.allocated() && k <= names.size(); ++k) {
      if (names(k) != solid) continue;
      const int t = types.allocated() && k <= types.size() ? types(k) : 0;
      if (amount.allocated() && t >= 1 && t <= amount.size() && amount(t) >= 1) COMP = vars::value(amount(t));
      break;
    }
  }
  if (data::CSOL127.MSEFRAME == 1) return;

  const std::string name(n16);
  if (ITYPE == 2) {
    int liq = 0;
    const double liqmol = vars::by_name("LIQMOL", liq);
    if (liq == 0 || !(liqmol > 0.0) || keeps_activity(n16)) return;
    // ln of the water mole fraction turns a mole-fraction coefficient into a molal one.
    const double water_log = vars::value(vars::of(data::CSOL5D.NALOC, 1));
    if (base::trim_right(n16) == "AH2O") {
      VALUE += water_log;
      return;
    }
    std::size_t p = n16.find("AQ ");
    p = p == std::string_view::npos ? (n16.substr(14, 2) == "AQ" ? 15 : 0) : p + 1;
    if (data::CENGIN.TWOLIQ > 0 && p > 0) {
      const std::string y = "Y" + name.substr(1, p - 2);
      if (!named_exists(y)) VALUE += water_log;
      else VALUE += named_value("L" + name.substr(1, 15)) + kLnWaterMolality;
    } else {
      VALUE += water_log;
    }
  } else if (ITYPE == 29) {
    VALUE += named_value("LX" + name.substr(1, 15));
  } else if (ITYPE == 3 && VALUE != 0.0) {
    double y = VALUE;
    KCONVERT(1, n16, VALUE, y);
    VALUE = y;
  }
}

void SWITCH(base::ArrayRef<base::C16, 1> NAMES, base::ArrayRef<int, 1> LENS, base::ArrayRef<double, 1> VALUES, int I,
            int J) {
  if (I == J) return;
  std::swap(NAMES(I), NAMES(J));
  std::swap(LENS(I), LENS(J));
  std::swap(VALUES(I), VALUES(J));
}

void ASORT(base::ArrayRef<base::C16, 1> NAMES, base::ArrayRef<int, 1> LENS, base::ArrayRef<double, 1> VALUES, int I1,
           int I2) {
  for (int i = I1; i < I2; ++i)
    for (int j = i + 1; j <= I2; ++j)
      if (!(NAMES(i).view() < NAMES(j).view())) SWITCH(NAMES, LENS, VALUES, i, j);
}

}  // namespace elec
