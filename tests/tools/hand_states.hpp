// Hand-computed equilibrium states of the water + sodium chloride model at 25 C, in closed
// form, as values by variable name.
//
// The model: species H2O, H2OVAP, HION, OHION, NAION, CLION, NACLAQ; input species H2OIN and
// NACLIN; reactions KH2OVAP (H2OVAP = H2O, the vapour on the left), KH2O (H2O = HION + OHION)
// and KNACLAQ (NACLAQ = NAION + CLION). The activity option is the simplest one: every molal
// activity coefficient is 1, the water activity is 1 and the vapour is ideal.
//
// In the model's terms that makes, for water and every solute i, the log activity term
// "A" + i = -ln x(H2O) (the activity function's built-in form without interaction terms), so
// that ln x(i) + "A" + i = ln(m(i) / 55.508250191225926) for a solute and 0 for water; the
// fugacity term "AYH2O" is 0 and the vapour is pure water ("YH2O" = 1).
//
// The K values, on the scale of the reaction log-activity sums:
// - KH2O = ln 10^-13.995 - 2 ln 55.508250191225926 (pKw 13.995);
// - KNACLAQ = ln K - ln 55.508250191225926, ln K = -dG/(R T) with dG the standard Gibbs
//   energy of NACLAQ = NAION + CLION from the published values at 25 C (Shock and Helgeson
//   1988; Sverjensky et al. 1997): Gf(Na+) -62591, Gf(Cl-) -31379, Gf(NaCl,aq) -92910 cal/mol;
// - KH2OVAP = -ln(Psat / 1 atm), Psat = 3.1699 kPa, the vapour pressure of water at 25 C
//   (IAPWS-95): K = a(H2O) / (y phi P).
//
// Amounts: 1 kg of water (55.508250191225926 mol) in the liquid, the sodium chloride given as
// its total molality, a small vapour amount "V" = 0.001 mol at the pressure "PT" = Psat; the
// inflows "H2OIN" (and "FH2OY") and "NACLIN" (and "FNACLY") are what these amounts take,
// water's dissociation and the vapour included. "LIQMOL" is the liquid's total amount, the
// mole fractions are amount / "LIQMOL", "I" the molal ionic strength (half the sum of its
// cation part "SSE3" and anion part "SSE4", sums of z^2 m), "PH" the engine's pH
// rule -(ln x(HION) + "AHION" + 4.01654) / 2.302585 (4.01654 in single precision).
//
// The quantities of the property routines ("ENTHAL", "ENTHAV", "VOLLIQ", "VOLVAP", "DENLIQ",
// "ZCOMP", and the heat-capacity variables "CP", "CPAQ", "EXCESS") are placeholders consistent
// with the sums that read them ("ENTHALPY", "FENTHY", "VOL"): zero enthalpies and heat
// capacities, water's density at 25 C for the liquid, an ideal vapour. "FRAC" is 1, "NFUGA" 0,
// and the ideal option's "SSE5" and "SSE6" are 0.
//
// Pure water has no sodium chloride: its ions are carried at the engine's log floor for an
// absent aqueous species, ln x = -300, with the NACLAQ amount that their equilibrium gives and
// the (vanishing, but not zero) "NACLIN" that balances them.
#pragma once

#include <map>
#include <string>

namespace evaltest {

constexpr double kHandTemperature = 298.15;        // K
constexpr double kHandPkw = 13.995;
constexpr double kHandVapourPressureKpa = 3.1699;  // water at 25 C
constexpr double kHandVapourAmount = 0.001;        // mol

// The temperature and the K values that a hand state is built on: ln K of KH2O, KNACLAQ and
// KH2OVAP on the scale of the reaction log-activity sums (the engine's mole-fraction scale).
// The vapour pressure is the one KH2OVAP gives pure water, "PT" = 1/K (atm).
struct HandConditions {
  double T = kHandTemperature;
  double ln_k_water = 0.0, ln_k_nacl = 0.0, ln_k_vapour = 0.0;
  // false: the salt is fully dissociated and the model has no NACLAQ (the Pitzer models).
  bool ion_pair = true;
};
// 25 C with the closed-form K values above.
HandConditions hand_conditions_25c();

std::map<std::string, double> hand_state_pure_water();
std::map<std::string, double> hand_state_nacl_1molal();
// The same for any sodium chloride molality above 0.
std::map<std::string, double> hand_state_nacl(double molality);
// The state at the given conditions; molality 0 is pure water (the salt's ions at the log floor).
std::map<std::string, double> hand_state(const HandConditions& c, double molality);

}  // namespace evaltest
