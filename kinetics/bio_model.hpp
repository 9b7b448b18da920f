// Reads shared by the biological reactor routines: compositions, species values and phase
// amounts of the current solution, the links between input species and model species, and the
// reactor's trace control. Every index read from a table is checked (an entry outside its
// table reads as 0).
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "base/format.hpp"
#include "data/records.hpp"
#include "kinetics/table_access.hpp"
#include "thermo/vars.hpp"

namespace elec::kinetics {

inline double val(int iv) { return vars::value(iv); }

// Value of species s's own variable (its mole fraction for an aqueous species or an ion, its
// amount for a solid, its vapour mole fraction for a vapour species).
inline double species_value(int s) { return val(at(data::CSOL5D.NVLOC, s)); }

inline bool is_member(const base::Array<int, 1>& marker, int s) { return at(marker, s) > 0; }
inline bool in_liquid(int s) { return is_member(data::CSOL2E.IAQ, s) || is_member(data::CSOL2E.IION, s); }

// Coefficient of material CODE in the composition of species s (input species when `input`),
// the first match among its up to ten codes; 0 when it has none.
inline double coefficient(int s, int code, bool input) {
  const auto& c = data::CSOL2A;
  for (int k = 1; k <= 10; ++k) {
    const int m = input ? at(c.NICOMP, k, s) : at(c.NCOMP, k, s);
    if (m == 0) break;
    if (m == code) return input ? at(c.CIROMP, k, s) : at(c.CROMP, k, s);
  }
  return 0.0;
}

// Amount of a species that is neither aqueous nor an ion: a vapour species' value times "V";
// a solid's (IPPT, IDOT, ISUS) value; an ISOL species' value times "SOLMAS"; plus its
// organic-liquid variable times "TOTO" when it has one.
inline double phase_amount(int s) {
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  double a = 0.0;
  if (is_member(e.IVAP, s)) a = species_value(s) * val(st.NVPTR);
  else if (is_member(e.IPPT, s) || is_member(e.IDOT, s) || is_member(e.ISUS, s)) a = species_value(s);
  else if (is_member(e.ISOL, s)) a = species_value(s) * val(st.NSMPTR);
  if (const int v2 = at(data::CSOL5D.NV2LOC, s); v2 > 0) a += val(v2) * val(st.NTOPT);
  return a;
}

// The first model species of class MARKER whose input species is i; 0 when none.
inline int linked_species(int i, const base::Array<int, 1>& marker) {
  if (i < 1) return 0;
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (is_member(marker, s) && at(data::CSOL5H.NSPIN, s) == i) return s;
  return 0;
}

// Concentration (g/m3) of species s from its current value: an aqueous species or ion times
// "LIQMOL", anything else as its value, times its molar mass over VOL (m3). Aqueous and ion
// values are mole fractions of the liquid, so they are taken times "LIQMOL" here as in the
// inhibitor concentrations.
inline double biomass_conc(int s, double vol) {
  if (s < 1 || !(vol > 0.0)) return 0.0;
  double v = species_value(s);
  if (in_liquid(s)) v *= val(data::CSETUP.NLIQPT);
  return v * at(data::CSOL2F.AMWSPE, s) / vol;
}

inline double ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The reactor models trace under debug switch 105 only: for the duration of a call the trace
// level is 4 with the switch on and 0 with it off; the caller's level comes back at the end.
class ReactorTrace {
 public:
  ReactorTrace();
  ~ReactorTrace();
  ReactorTrace(const ReactorTrace&) = delete;
  ReactorTrace& operator=(const ReactorTrace&) = delete;
  bool on() const { return on_; }
  // One or more records of the values formatted by FMT, to the message file.
  void line(std::string_view fmt, std::initializer_list<base::Arg> args) const;
  // Labelled values, four to a record (each label followed by the value in E12.4).
  void values(const std::vector<std::pair<const char*, double>>& items) const;

 private:
  int saved_;
  bool on_;
};

}  // namespace elec::kinetics
