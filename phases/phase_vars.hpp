// Helpers of the vapour and second-liquid checks: the trace switch and line writer, the model
// variables named after a vapour-phase species, and the feed of the non-aqueous flash.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"

namespace elec::phases {

// True when trace lines of the given level go to the message file: its print switch on,
// messages not suppressed, the trace level at least LEVEL.
bool trace_on(int level);
// Writes the records to the message file, one line each.
void write_lines(const std::vector<std::string>& records);
// Appends the records of the values formatted by FMT to LINES.
void add_lines(std::vector<std::string>& lines, std::string_view fmt, std::initializer_list<base::Arg> args);

// The closing lines of an inclusion test: " ***" + PHASE + " SHOULD BE INCLUDED *** " + SUM_NAME
// + "=" with the sum, or " ***" + PHASE + " SHOULD NOT BE INCLUDED ***", between blank lines.
void inclusion_report(std::string_view phase, std::string_view sum_name, double sum, bool included);

// Base name B of model species K of the vapour phase: its name up to "VAP" ("H2O" of
// "H2OVAP"); the first 13 characters of a name without "VAP".
std::string vapour_base(int K);
// Numbers of the model variables named after B (0 when the model has none): "A" + B + "AQ"
// (ln of the aqueous activity coefficient), "L" + B + "AQ" (ln of the aqueous concentration),
// "K" + B + "VAP" (ln K of the vapour reaction), "X" + B + "AQO" (second-liquid mole
// fraction), "A" + B + "AQO" (ln of the second-liquid activity coefficient), "Y" + B (vapour
// mole fraction), "AY" + B (ln of the fugacity coefficient); water has "AH2O", "LH2O", "XH2OO",
// "AH2OO".
int activity_var(const std::string& B);
int concentration_var(const std::string& B);
int k_var(const std::string& B);
int organic_var(const std::string& B);
int organic_activity_var(const std::string& B);
int vapour_var(const std::string& B);
int fugacity_var(const std::string& B);
// The reaction of the vapour equilibrium of B: vapour species B + "VAP" to its liquid partner
// (water for "H2O", B + "AQ" otherwise), ln K = ln(partner activity / vapour fugacity). The
// reaction named "K" + B + "VAP", else the model's reaction of that same form (the vapour
// species alone on the left, the partner alone on the right, with one coefficient) whatever its
// name; 0 when the model has none.
int vapour_reaction(const std::string& B);
// The coefficient of vapour species B + "VAP" on the left of reaction K (2 in 2 H2OVAP = 2 H2O);
// 1 when the reaction does not hold it there.
double vapour_coefficient(const std::string& B, int K);
// ln K of the vapour equilibrium of B per mole of vapour as the point holds it: the value of the
// variable "K" + B + "VAP", else that of the variable named after the reaction `vapour_reaction`
// finds, divided by the vapour species' coefficient in that reaction. 0 and HAS false when the
// model has neither.
double vapour_ln_k(const std::string& B, bool* HAS = nullptr);
// The logarithms of the fugacity coefficients that the model's own equations give its vapour
// species 1..NP where they define them by constants alone ("AY" + base name; the shipped models:
// 0, an ideal vapour): OWN[i-1] true and LNPHI[i-1] the value; false and 0 for the others (no
// such variable, or one the model gives otherwise). True when every species has its own.
bool model_vapour_coefficients(int NP, bool* OWN, double* LNPHI);
// Whether the vapour's fugacity coefficients are the cubic equation's (vapour model 4, not every
// one of them defined by constants in the model's own equations).
bool cubic_equation_vapour();
// The vapour mole-fraction variable of vapour-phase species I (model species I + 1); the
// variable after it holds its logarithm.
int y_var(int I);
// True when variable IV is an unknown of the solve (its role in the variable table is 1), or
// fixed (role 2).
bool is_unknown(int IV);
bool is_fixed(int IV);

// Writes a phase composition value V into mole-fraction variable IV and its logarithm into
// the next variable: 0 and -300 for a value of 1e-300 or less or a logarithm below -300.
void set_fraction(int IV, double V);
// Writes a starting mole fraction Z: below e^-69 (or 1e-30 or less) it becomes 1e-30 with
// logarithm -69; OFF (the species is switched off) gives 0 and -300.
void set_start_fraction(int IV, double Z, bool OFF);

// Feed of the non-aqueous flash by input species: for every vapour-class species with base B
// the value of the variable VAR_OF(B) times TOTAL goes to each input species named B + "IN";
// LIST(j) receives that variable. Both vectors get max(NI, NP) entries.
void flash_feed(int (*VAR_OF)(const std::string&), double TOTAL, std::vector<double>& FEED,
                std::vector<int>& LIST);

// Model species of the vapour that input species I forms: its name before the first "IN " (the
// whole name without one) followed by "VAP"; 0 when the model has no such species or it is water
// liquid (species 1).
int input_vapour(int I);

// Column of model species K in the per-solid tables of the model file (the temperature range
// TSLDRG among them): the entry p with SLDSPN(p) = K, the file's own numbering over every
// solid-type species; 0 when K has no entry.
int solid_table_column(int K);

// The gas transport properties of the model's variables: "VISGAS" and the "D_" + name variable of
// each vapour-phase species when the gas-viscosity request switch (entry 12 of the derived-property
// table) is below 2; "THERMGAS" when the gas thermal-conductivity switch (entry 13) is below 2, or,
// with THERMAL_BY_VISCOSITY, under the gas-viscosity switch.
void gas_transport(bool THERMAL_BY_VISCOSITY);

// The model variable NAME: whether it has a value slot, its value (0 without one), and a write
// (nothing without one).
bool has_var(std::string_view NAME);
double var_value(std::string_view NAME);
void set_var(std::string_view NAME, double V);

// The property variables of an absent first liquid, "PH", "I", "DENLIQ", "VOLLIQ" and
// "DENMAS", set to 0 (those the model has).
void clear_first_liquid_properties();
// After a phase fill has formed "ENTHALPY" from the phases it leaves: the feed enthalpy
// "FENTHY" that the flow-enthalpy equation (function 32: "FENTHX" + "FENTHZ" + the feed fraction
// times "FENTHY" + "QTFR" = "ENTHALPY") ties to it, where the calculation does not fix "FENTHY"
// and the feed fraction is not 0. The solve does not take the fill's state through that
// equation again, so "FENTHY" kept an earlier trial's value.
void feed_enthalpy_from_total();
// The variables of an absent vapour over vapour-phase species 1..NP: each mole fraction 0, its
// logarithm -300, and its ln fugacity coefficient 0 (what the vapour function gives while the
// vapour is out). Every answer without a vapour writes them, so that none keeps what an earlier
// call's vapour left in them.
void clear_vapour_variables(int NP);

}  // namespace elec::phases
