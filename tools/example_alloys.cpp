// Chemistry models with alloy solids and the element solids their reactions form.
#include "tools/example_models.hpp"

namespace tools {

namespace {

constexpr int kNi = 28, kCu = 29;

// A pure solid of the given molar volume (cm3/mol) whose Gibbs energy the model takes from
// elsewhere (an element's formation energy is 0; an alloy's comes from its alloy model).
SolidData solid(const std::string& name, double volume) {
  SolidData s;
  s.species = name;
  s.volume = volume;
  s.tmin = 273.15;
  s.tmax = 573.15;
  return s;
}

}  // namespace

ChemModel copper_nickel_alloy(const PublishedData& d) {
  ChemModel m = water_nacl_ideal(d);
  m.name = "cu-ni-alloy";
  m.title = "WATER AND SODIUM CHLORIDE WITH A COPPER-NICKEL ALLOY";
  m.elements.push_back({kCu, "CU", 63.546});
  m.elements.push_back({kNi, "NI", 58.6934});
  ChemSpecies alloy{"CUNIPPT", 0, {{kCu, 0.7}, {kNi, 0.3}}};
  alloy.alloy = 1;
  m.species.push_back(alloy);
  ChemSpecies cu{"CUELPPT", 0, {{kCu, 1.0}}}, ni{"NIELPPT", 0, {{kNi, 1.0}}};
  cu.element = ni.element = true;
  m.species.push_back(cu);
  m.species.push_back(ni);
  m.reactions.push_back(
      {"KCUNIPPT", {{"CUNIPPT", 1.0}}, {{"CUELPPT", 0.7}, {"NIELPPT", 0.3}}, {}, KSource::StandardState});
  // Molar volumes of copper and nickel at 25 C; the alloy's by its fractions.
  m.solids.push_back(solid("CUNIPPT", 0.7 * 7.11 + 0.3 * 6.59));
  m.solids.push_back(solid("CUELPPT", 7.11));
  m.solids.push_back(solid("NIELPPT", 6.59));
  return m;
}

}  // namespace tools
