// Values of the model variables of a species, as the built-in functions read them: the value
// variable NVLOC (mole fraction in its phase, or amount), its logarithm NALOC, the log
// activity-coefficient term SPAVAR, and the second-liquid counterparts NV2LOC, NBLOC, SPAVAR2.
// Every read outside a table or of a missing variable gives 0.0.
#pragma once

#include "data/records.hpp"
#include "thermo/vars.hpp"

namespace elec::species {

inline int table_entry(const base::Array<int, 1>& a, int i) {
  return (i >= 1 && a.allocated() && i <= a.size()) ? a(i) : 0;
}

// Variable numbers.
inline int value_var(int s) { return table_entry(data::CSOL5D.NVLOC, s); }
inline int log_var(int s) { return table_entry(data::CSOL5D.NALOC, s); }
inline int value2_var(int s) { return table_entry(data::CSOL5D.NV2LOC, s); }
inline int log2_var(int s) { return table_entry(data::CSOL5D.NBLOC, s); }
int activity_var(int s);
int activity2_var(int s);

// Values.
inline double x(int s) { return vars::value(value_var(s)); }
inline double lnx(int s) { return vars::value(log_var(s)); }
inline double lng(int s) { return vars::value(activity_var(s)); }
inline double x2(int s) { return vars::value(value2_var(s)); }
inline double lnx2(int s) { return vars::value(log2_var(s)); }
inline double lng2(int s) { return vars::value(activity2_var(s)); }

// True when variable iv exists and has a value slot.
inline bool present(int iv) {
  const auto& kv = data::CSOL3L.KV;
  if (iv < 1 || !kv.allocated() || iv > kv.extent(2)) return false;
  const int pos = kv(8, iv);
  return pos >= 1 && data::CSOL3L.AV.allocated() && pos <= data::CSOL3L.AV.size();
}

// Solid solutions, as the variable layout lays them out: the member table is the layout's solid
// list (CSOL5L/CSOL5E), a member's phase is its exchange medium (NSOLTY), and the phases' amount
// variables are NSMVPT(1..NXMED) ("SOLMAS" with one phase, "SOLMAS" + its number with several).
// The member of species s of class "SOL"; 0 when it has none.
inline int member_of(int s) {
  const int k = table_entry(data::CSOL5I.NSPSOL, s);
  return k >= 1 && k <= data::CSOL5L.NSOL ? k : 0;
}
// The phase of member k; 0 when it belongs to none.
inline int member_phase(int k) { return k >= 1 && k <= data::CSOL5L.NSOL ? table_entry(data::CSOL5E.NSOLTY, k) : 0; }
// The amount variable of solid-solution phase p; 0 when there is none.
inline int phase_amount_var(int p) {
  const auto& c = data::CENGIN;
  return p >= 1 && p <= c.NXMED && p <= c.NSMVPT.size() ? c.NSMVPT(p) : 0;
}
// The amount of the phase that species s of class "SOL" belongs to: with several phases
// (layout switch 2) the value of its own phase's amount variable, otherwise that of "SOLMAS".
inline double solid_phase_amount(int s) {
  if (data::CENGIN.ISSLAY == 2) return vars::value(phase_amount_var(member_phase(member_of(s))));
  return vars::value(data::CSETUP.NSMPTR);
}

}  // namespace elec::species
