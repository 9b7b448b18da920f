// Hand-computed states of the water + sodium chloride model (see hand_states.hpp).
#include "tools/hand_states.hpp"

#include <cmath>
#include <stdexcept>

namespace evaltest {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kCalPerMolK = 1.9872;
constexpr double kKpaPerAtm = 101.325;
constexpr double kLogFloor = -300.0;  // log value of an absent aqueous species

// ln K of NACLAQ = NAION + CLION on the molality scale at 25 C, from the published standard
// Gibbs energies of formation (cal/mol).
double ln_k_nacl_dissociation() {
  const double dg = -62591.0 + -31379.0 - -92910.0;
  return -dg / (kCalPerMolK * kHandTemperature);
}

}  // namespace

HandConditions hand_conditions_25c() {
  const double lnw = std::log(kWaterPerKg);
  HandConditions c;
  c.T = kHandTemperature;
  c.ln_k_water = -kHandPkw * std::log(10.0) - 2.0 * lnw;
  c.ln_k_nacl = ln_k_nacl_dissociation() - lnw;
  c.ln_k_vapour = -std::log(kHandVapourPressureKpa / kKpaPerAtm);  // K = a(H2O) / (y phi P)
  return c;
}

// The state with NaCl of total molality b; b = 0 puts sodium and chloride at the log floor.
std::map<std::string, double> hand_state(const HandConditions& c, double b) {
  const double lnw = std::log(kWaterPerKg);
  // The molal constants of the water and salt dissociations.
  const double ln_kw = c.ln_k_water + 2.0 * lnw;
  const double ln_kn = c.ln_k_nacl + lnw;
  const double kn = std::exp(ln_kn);
  const double water = kWaterPerKg;  // 1 kg in the liquid: amounts equal molalities
  // Water's ions: m(H) = m(OH) = sqrt(Kw) with unit activity coefficients and water activity.
  const double m_h = std::exp(0.5 * ln_kw);
  std::map<std::string, double> s;
  double n_na = 0.0, n_cl = 0.0, n_nacl = 0.0, liquid = 0.0;
  if (b > 0.0 && !c.ion_pair) {
    n_na = n_cl = b;
    liquid = water + 2.0 * m_h + n_na + n_cl;
  } else if (b > 0.0) {
    // c^2 / (b - c) = K for the dissociated part c.
    n_na = n_cl = 0.5 * (-kn + std::sqrt(kn * kn + 4.0 * kn * b));
    n_nacl = b - n_na;
    liquid = water + 2.0 * m_h + n_na + n_cl + n_nacl;
  } else {
    // Ions at the floor: their mole fractions are fixed, the amounts follow the liquid total,
    // which they change only far below round-off.
    const double x_ion = std::exp(kLogFloor);
    liquid = water + 2.0 * m_h;
    n_na = n_cl = x_ion * liquid;
    n_nacl = c.ion_pair ? n_na * n_cl / (water / kWaterPerKg) / kn : 0.0;
    liquid += n_na + n_cl + n_nacl;
    n_na = n_cl = x_ion * liquid;
  }
  const double ln_xw = std::log(water / liquid);
  auto species = [&](const std::string& name, double amount, double ln_x) {
    s[name] = amount / liquid;
    s["L" + name] = ln_x;
    s["A" + name] = -ln_xw;
  };
  species("H2O", water, ln_xw);
  species("HION", m_h, std::log(m_h / liquid));
  species("OHION", m_h, std::log(m_h / liquid));
  if (b > 0.0) {
    species("NAION", n_na, std::log(n_na / liquid));
    species("CLION", n_cl, std::log(n_cl / liquid));
    if (c.ion_pair) species("NACLAQ", n_nacl, std::log(n_nacl / liquid));
  } else {
    species("NAION", n_na, kLogFloor);
    species("CLION", n_cl, kLogFloor);
    // ln x(NACLAQ) from the equilibrium with the two floor values.
    const double ln_x_nacl = 2.0 * kLogFloor - ln_xw - (ln_kn - lnw);
    if (c.ion_pair) species("NACLAQ", n_nacl, ln_x_nacl);
  }
  // Vapour: pure ideal water vapour at the vapour pressure.
  const double p = std::exp(-c.ln_k_vapour);
  const double v = kHandVapourAmount;
  s["YH2O"] = 1.0;
  s["LYH2O"] = 0.0;
  s["AYH2O"] = 0.0;
  s["V"] = v;
  s["T"] = c.T;
  s["PT"] = p;
  s["LPT"] = -c.ln_k_vapour;  // exactly: the vapour reaction balances "LPT" against its K
  s["LIQMOL"] = liquid;
  // K values.
  s["KH2O"] = c.ln_k_water;
  if (c.ion_pair) s["KNACLAQ"] = c.ln_k_nacl;
  s["KH2OVAP"] = c.ln_k_vapour;
  // Inflows: the liquid water, the water taken by its dissociation and the vapour; the salt.
  const double h2o_in = water + m_h + v, nacl_in = n_na + n_nacl;
  for (const char* n : {"H2OIN", "FH2OY"}) s[n] = h2o_in;
  for (const char* n : {"NACLIN", "FNACLY"}) s[n] = nacl_in;
  // Quantities of the property routines, which the evaluator does not compute: the enthalpies
  // are zeros, the liquid takes water's density at 25 C, 0.99704702 g/cm3 (Kell 1975), the
  // vapour is ideal; each consistent with the sums that read it.
  s["ENTHAL"] = s["ENTHAV"] = s["ENTHALPY"] = s["FENTHY"] = 0.0;
  s["CP"] = s["CPAQ"] = s["EXCESS"] = 0.0;
  s["FRAC"] = 1.0;
  s["NFUGA"] = 0.0;
  s["ZCOMP"] = 1.0;
  const double mass = (water + m_h) * 18.0153 + nacl_in * 58.4428;  // g
  s["VOLLIQ"] = mass / 0.99704702 / 1000.0;                         // L
  s["VOLVAP"] = v * 0.08206 * c.T / p;
  s["VOL"] = s["VOLLIQ"] + s["VOLVAP"];
  s["DENLIQ"] = liquid / s["VOLLIQ"];
  // Molal ionic strength with its cation and anion parts, pH by the engine's rule; the ideal
  // option's interaction sums are 0.
  s["SSE5"] = s["SSE6"] = 0.0;
  const double kg = water / kWaterPerKg;
  s["SSE3"] = (m_h + n_na) / kg;
  s["SSE4"] = (m_h + n_cl) / kg;
  s["I"] = 0.5 * (s["SSE3"] + s["SSE4"]);
  s["PH"] = -(s["LHION"] + s["AHION"] + 4.016540050506592) / 2.302585;
  return s;
}

std::map<std::string, double> hand_state_pure_water() { return hand_state(hand_conditions_25c(), 0.0); }

std::map<std::string, double> hand_state_nacl_1molal() { return hand_state(hand_conditions_25c(), 1.0); }

std::map<std::string, double> hand_state_nacl(double molality) {
  if (!(molality > 0.0)) throw std::invalid_argument("hand_state_nacl: molality must be above 0");
  return hand_state(hand_conditions_25c(), molality);
}

}  // namespace evaltest
