// Plot records of a stand-alone run on unit 14: a header of two records at the first point
// (the plotted quantities), then one values record per converged point. Unit 14 is the file
// "<model>.plt" in the working directory, created at the first header.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "services/system.hpp"
#include "thermo/vars.hpp"

namespace {

constexpr int kPlotUnit = 14;
constexpr double kLogFloor = -300.0;

int nvars() {
  const auto& n = data::CSOL3L.N;
  return n.allocated() ? std::max(n(1), 0) : 0;
}
int type_code(int i) { return elec::vars::of(data::CSOL5C.NWHA, i); }
std::string name_of(int i) { return std::string(base::trim_right(data::CSOL3B.NAMEV(i).view())); }
int slot(int i) {
  const auto& kv = data::CSOL3L.KV;
  return kv.allocated() && i >= 1 && i <= kv.extent(2) ? kv(8, i) : 0;
}

// The plot state of the run lives in CENGIN: the first-record flag IPLFST, the record counter
// IPLCNT, the plot-off flag IPLOFF (set by nothing here), the selection NPLSEL/IPLSEL and the
// scaling columns NSCCOL/PLSCNM/ISCCOL, kept from the header to the last point.

// Stores LIST in the run-time row A (created at its size).
void keep(base::Array<int, 1>& a, const std::vector<int>& list) {
  a.reset();
  a.allocate(static_cast<int>(list.size()));
  for (std::size_t k = 0; k < list.size(); ++k) a(static_cast<int>(k) + 1) = list[k];
}

// A value as a single-precision real (7 significant digits). A value beyond the single-precision
// range is written from its double: cast to float it would be undefined (read back as "INF"),
// and the scaling records carry such values unlimited (1e40 is written as 1E+40).
std::string real(double v) {
  char b[32];
  const bool single = !(std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()));
  std::snprintf(b, sizeof b, "%.7G", single ? static_cast<double>(static_cast<float>(v)) : v);
  return b;
}

void record(const std::vector<std::string>& items) {
  std::string l;
  for (const std::string& it : items) l += " " + it;
  base::units().write(kPlotUnit, l);
}

// Opens unit 14 on "<model>.plt" in the working directory (the model name without any folder).
void open_plot_unit() {
  auto& u = base::units();
  if (u.is_open(kPlotUnit)) return;
  std::string model(base::trim_right(data::CSOLRD.DBSFIL.view()));
  model = std::filesystem::path(model).filename().string();
  if (const std::size_t dot = model.rfind('.'); dot != std::string::npos && dot > 0) model.resize(dot);
  if (model.empty()) model = "elec";
  u.open(kPlotUnit, model + ".plt", base::OpenStatus::Replace);
}

// True when variable I is the inflow unknown of an inflow of the model's solid-inflow list
// (the positive entries of the signed input-species list: the inflows of the "SOL" forms).
bool solid_inflow_unknown(int i) {
  if (type_code(i) != 5) return false;
  const auto& list = data::CSOL103.ISOLCP;
  const int n = list.allocated() ? std::min<int>(data::CSOLRD.NSOLCP, static_cast<int>(list.size())) : 0;
  for (int k = 1; k <= n; ++k)
    if (const int m = list(k); m > 0 && elec::vars::of(data::CENGIN.LOCIN, m) == i) return true;
  return false;
}

// The plot-header name of a solid inflow's unknown: its name up to the first "IN", then "SOLIN".
std::string solid_inflow_name(std::string_view name) {
  const std::size_t in = name.find("IN");
  std::string n(name.substr(0, in == std::string_view::npos ? name.size() : in));
  n += "SOLIN";
  return n.substr(0, std::min<std::size_t>(n.size(), 16));
}

// Sets the variables of type code T to V.
void set_type(int t, double v) {
  for (int i = 1; i <= nvars(); ++i)
    if (type_code(i) == t && slot(i) > 0) elec::vars::set(i, v);
}

}  // namespace

namespace elec {

void GRASAN(std::span<char> NAME, int I) {
  std::fill(NAME.begin(), NAME.end(), ' ');
  if (I < 1 || I > nvars()) return;
  const int t = type_code(I);
  for (int bad : {1, 13, 15, 19, 25, 28, 32, 33, 34})
    if (t == bad) return;
  const std::string n = name_of(I);
  for (const char* x : {"Z", "N", "M", "FRAC", "NFUGA", "ENGA", "EPLUS", "QTFR", "AQSUM", "IONSUM", "LIQSUM", "ENEGA",
                        "AH21", "AWTEMP", "FH2OO", "FRH2O", "AQINCL", "AQEXCL", "LH2O", "SCSUM", "SOLM1", "LIQMO1"})
    if (n == x) return;
  if (n.starts_with("SSE") || n.starts_with("FENTH")) return;
  if (n.size() <= 3 && n.size() >= 2 && n[0] == 'P' && n[1] >= '0' && n[1] <= '9') return;
  const std::string_view full = data::CSOL3B.NAMEV(I).view();
  std::copy_n(full.begin(), std::min(full.size(), NAME.size()), NAME.begin());
}

void SCLPLT(int MODE, int /*NUMAX*/, int& NSC, std::vector<std::string>& NAMES, std::vector<double>& VALS) {
  auto& e = data::CENGIN;
  if (MODE == 1) {
    NAMES.clear();
    std::vector<int> cols;
    auto add = [&](const std::string& n, int v) {
      NAMES.push_back(n);
      cols.push_back(v);
    };
    int it = 0, ip = 0;
    vars::by_name("T", it);
    vars::by_name("PT", ip);
    if (it > 0) add("TF", it);
    if (ip > 0) add("PSIA", ip);
    for (const char* prefix : {"C_", "S_"})
      for (int i = 1; i <= nvars(); ++i)
        if (type_code(i) == 8 || type_code(i) == 9) add(prefix + name_of(i).substr(0, 13), i);
    NSC = static_cast<int>(NAMES.size());
    keep(e.ISCCOL, cols);
    e.NSCCOL = NSC;
    return;
  }
  VALS.assign(static_cast<std::size_t>(std::max(NSC, 0)), 0.0);
  const double volliq = vars::by_name("VOLLIQ");
  const auto& mw = data::CSOL2F.AMWSPE;
  const auto& tend = data::CENGIN.SCLTND;
  auto species = [](int v) { return vars::of(data::CENGIN.IVARSP, v); };
  for (int k = 0; k < NSC && k < static_cast<int>(NAMES.size()); ++k) {
    const int v = e.ISCCOL.allocated() && k < std::min<int>(e.NSCCOL, static_cast<int>(e.ISCCOL.size())) ? e.ISCCOL(k + 1) : 0;
    if (v <= 0) continue;
    const std::string& n = NAMES[static_cast<std::size_t>(k)];
    const int s = species(v);
    double& out = VALS[static_cast<std::size_t>(k)];
    if (n.starts_with("C_")) {
      const double m = mw.allocated() && s >= 1 && s <= mw.size() ? mw(s) : 0.0;
      out = volliq != 0.0 ? 1000.0 * vars::value(v) * m / volliq : 0.0;
    } else if (n == "TF") {
      out = (vars::value(v) - 273.15) * 1.8 + 32.0;
    } else if (n == "PSIA") {
      out = vars::value(v) * 14.6959;
    } else if (n.starts_with("S_")) {
      out = tend.allocated() && s >= 1 && s <= tend.size() ? tend(s) : 0.0;
    }
  }
  for (int k = 0; k < NSC && k < static_cast<int>(NAMES.size()); ++k) {
    const std::string& n = NAMES[static_cast<std::size_t>(k)];
    if (!n.starts_with("S_")) continue;
    for (int j = 0; j < NSC && j < static_cast<int>(NAMES.size()); ++j)
      if (NAMES[static_cast<std::size_t>(j)] == "C_" + n.substr(2) && VALS[static_cast<std::size_t>(j)] > 1e-25)
        VALS[static_cast<std::size_t>(k)] = std::max(VALS[static_cast<std::size_t>(k)], 1.0);
  }
}

void BLFILL(std::span<char> STR, int I1, int I2) {
  for (int k = std::max(I1, 1); k <= I2 && k <= static_cast<int>(STR.size()); ++k) STR[static_cast<std::size_t>(k - 1)] = ' ';
}

void ECSPLT_RESET() {
  auto& e = data::CENGIN;
  e.IPLFST = e.IPLCNT = e.NPLSEL = e.NSCCOL = 0;
  e.IPLSEL.reset();
  e.PLSCNM.reset();
  e.ISCCOL.reset();
}

void ECSPLT() {
  auto& e = data::CENGIN;
  if (e.IPLOFF == 1) return;
  const bool scaling = e.SCAL != 0;
  if (e.IPLFST == 0) ECSPLT_RESET();
  // Absent phases. A model without "V" (or "TOTO") has no vapour (second liquid): its value
  // counts as 0, so the phase's columns get the absent values all the same.
  int iv = 0;
  if (vars::by_name("V", iv) <= 0.0) {
    if (iv > 0) vars::set(iv, 0.0);
    set_type(15, kLogFloor);
    set_type(16, 0.0);
  }
  int it = 0;
  if (data::CUNTHM.MTWO > 0 && vars::by_name("TOTO", it) <= 0.0) {
    if (it > 0) vars::set(it, 0.0);
    set_type(25, kLogFloor);
    set_type(26, 0.0);
  }
  int nsc = 0;
  std::vector<double> vals;
  std::vector<std::string> scl_names;
  if (e.IPLFST == 0) {
    e.IPLFST = 1;
    e.IPLCNT = 0;
    QODATE(e.PLDATE.span());
    QOTIME(e.PLTIME.span());
    const std::size_t room = static_cast<std::size_t>(std::max(300, 10 * data::PROBQO.MAXSPE));
    std::vector<int> sel;
    std::vector<std::string> names;
    for (int i = 1; i <= nvars() && sel.size() < room; ++i) {
      if (slot(i) <= 0) continue;
      base::C16 n;
      GRASAN(n.span(), i);
      if (base::trim_right(n.view()).empty()) continue;
      sel.push_back(i);
      const std::string_view nm = base::trim_right(n.view());
      names.emplace_back(solid_inflow_unknown(i) ? solid_inflow_name(nm) : std::string(nm));
    }
    keep(e.IPLSEL, sel);
    e.NPLSEL = static_cast<int>(sel.size());
    if (scaling) SCLPLT(1, data::PROBQO.MAXSPE, nsc, scl_names, vals);
    e.PLSCNM.reset();
    e.PLSCNM.allocate(static_cast<int>(scl_names.size()));
    for (std::size_t k = 0; k < scl_names.size(); ++k) e.PLSCNM(static_cast<int>(k) + 1) = scl_names[k];
    open_plot_unit();
    record({std::to_string(e.NPLSEL + nsc), std::string(e.PLDATE.view().substr(0, 9)), std::string(e.PLTIME.view()),
            scaling ? "SCAL" : "ELEC"});
    std::vector<std::string> header = names;
    for (const std::string& n : scl_names) header.push_back(n);
    record(header);
  } else {
    for (int k = 1; k <= (e.PLSCNM.allocated() ? static_cast<int>(e.PLSCNM.size()) : 0); ++k)
      scl_names.emplace_back(base::trim_right(e.PLSCNM(k).view()));
  }
  nsc = static_cast<int>(scl_names.size());
  const int nsel = e.IPLSEL.allocated() ? std::min<int>(e.NPLSEL, static_cast<int>(e.IPLSEL.size())) : 0;
  if (e.NERR == 14 || e.NERR == 15)
    for (int k = 1; k <= nsel; ++k) {
      const int i = e.IPLSEL(k);
      const std::string n = name_of(i);
      if (n == "H2O" || n == "LIQMOL" || n == "LIQMAS" || n == "LIQSUM" || n == "ENTHAL") vars::set(i, 0.0);
    }
  ++e.IPLCNT;
  std::vector<std::string> items = {std::to_string(e.IPLCNT), "1"};
  if (!scaling) {
    for (int k = 1; k <= nsel; ++k) {
      const int i = e.IPLSEL(k);
      const double v = std::min(vars::value(i), 1e35);
      vars::set(i, v);
      items.push_back(real(v));
    }
  } else {
    SCLPLT(2, data::PROBQO.MAXSPE, nsc, scl_names, vals);
    for (int k = 1; k <= nsel; ++k) items.push_back(real(vars::value(e.IPLSEL(k))));
    for (double v : vals) items.push_back(real(v));
  }
  open_plot_unit();
  record(items);
  INITIALIZENAMEV();
}

}  // namespace elec
