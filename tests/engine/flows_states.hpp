// A solved brine state for the point tests: 1 mol NaCl (0.9 dissociated) in 55.508 mol water
// at 25 C and 1 atm with 0.002 mol of water vapour, as the values of the h2o-nacl variables.
#pragma once

#include <cmath>
#include <map>
#include <string>

namespace flows_states {

constexpr double kWater = 55.508;

// Mole fractions and their logarithms, LIQMOL, the vapour and the phase properties; the ion
// pair's log amount is ln_pair.
inline std::map<std::string, double> brine(double ln_pair = std::log(0.1)) {
  const std::map<std::string, double> amounts = {
      {"H2O", kWater}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 0.9}, {"CLION", 0.9}};
  double total = std::exp(ln_pair);
  for (const auto& [n, v] : amounts) total += v;
  std::map<std::string, double> s;
  for (const auto& [n, v] : amounts) {
    s[n] = v / total;
    s["L" + n] = std::log(v / total);
  }
  s["NACLAQ"] = std::exp(ln_pair) / total;
  s["LNACLAQ"] = ln_pair - std::log(total);
  s["LIQMOL"] = total;
  s["V"] = 0.002;
  s["YH2O"] = 1.0;
  s["LYH2O"] = 0.0;
  s["T"] = 298.15;
  s["PT"] = 1.0;
  s["ENTHAL"] = -3.9e6;
  s["ENTHAV"] = -115.0;
  s["VOLLIQ"] = 1017.0;
  s["VOLVAP"] = 48.9;
  s["DENLIQ"] = 1.037;
  s["PH"] = 7.0;
  s["I"] = 0.9;
  s["ZCOMP"] = 0.9995;
  return s;
}

}  // namespace flows_states
