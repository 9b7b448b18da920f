// The activity-term variables of the species, located by name once per layout.
#include "functions/species.hpp"

#include <string>

#include "base/fstring.hpp"
#include "services/names.hpp"

namespace elec::species {

namespace {

std::string trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

// "A" + the name of variable iv; 0 when iv is no variable or the name has no room.
int activity_of(int iv) {
  const auto& names = data::CSOL3B.NAMEV;
  if (iv < 1 || !names.allocated() || iv > names.size()) return 0;
  const std::string n = trimmed(names(iv).view());
  if (n.empty() || n.size() > 15) return 0;
  return IVQT("A" + n);
}

// The second-liquid activity term of a species: "A" + the name of its second-liquid value
// variable without the leading "X" ("XH2OO" -> "AH2OO", "XC6H14AQO" -> "AC6H14AQO").
int second_activity_of(int iv) {
  const auto& names = data::CSOL3B.NAMEV;
  if (iv < 1 || !names.allocated() || iv > names.size()) return 0;
  const std::string n = trimmed(names(iv).view());
  if (n.size() < 2 || n[0] != 'X') return 0;
  return IVQT("A" + n.substr(1));
}

void locate() {
  auto& c = data::CENGIN;
  const int nu = data::CSOL2A.NU;
  for (auto* a : {&c.SPAVAR, &c.SPAVAR2}) {
    a->reset();
    a->allocate(nu > 0 ? nu : 1);
    a->fill(0);
  }
  for (int s = 1; s <= nu; ++s) {
    c.SPAVAR(s) = activity_of(value_var(s));
    c.SPAVAR2(s) = second_activity_of(value2_var(s));
  }
  c.SPASTP = c.LAYSTP;
}

bool stale() {
  const auto& c = data::CENGIN;
  return !c.SPAVAR.allocated() || c.SPAVAR.size() < data::CSOL2A.NU || c.SPASTP != c.LAYSTP;
}

}  // namespace

int activity_var(int s) {
  if (stale()) locate();
  return table_entry(data::CENGIN.SPAVAR, s);
}

int activity2_var(int s) {
  if (stale()) locate();
  return table_entry(data::CENGIN.SPAVAR2, s);
}

}  // namespace elec::species
