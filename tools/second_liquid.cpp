#include "tools/second_liquid.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "tools/model_builder.hpp"

namespace tools {

namespace {

[[noreturn]] void fail(const ChemModel& m, const std::string& what) {
  throw std::invalid_argument("model " + m.name + ": " + what);
}

bool mixed(const ChemModel& m) { return m.activity == ActivityOption::MixedSolvent; }

std::string x_name(const ChemSpecies& s) { return "X" + s.name + "O"; }
std::string a_name(const ChemSpecies& s) { return "A" + s.name + "O"; }

std::size_t index_of(const ChemModel& m, const std::string& name) {
  for (std::size_t i = 0; i < m.species.size(); ++i)
    if (m.species[i].name == name) return i;
  fail(m, "second-liquid species " + name + " is not a species of the model");
}

// Vapour-phase number (1 .. NP) of vapour species i: species 2 .. NP + 1.
int vapour_number(std::size_t i) { return static_cast<int>(i); }

Term variable_term(int v, int coef = 1) { return Term{TermKind::Variable, coef, static_cast<double>(v), {}, {}}; }
Term constant_term(double c) { return Term{TermKind::Constant, 1, c, {}, {}}; }
Term function_term(int f, std::vector<Arg> args) { return Term{TermKind::Function, 1, static_cast<double>(f), std::move(args), {}}; }

// The vapour species on the left of reaction k.
std::size_t vapour_of(const ChemModel& m, std::size_t k) { return index_of(m, m.reactions[k].left[0].first); }

}  // namespace

std::vector<std::size_t> second_liquid_species(const ChemModel& m, const std::vector<SpeciesClass>& cls) {
  std::vector<std::size_t> out;
  if (!m.second_liquid.present) {
    if (!m.second_liquid.solubility.empty()) fail(m, "a mutual-solubility table without the second liquid");
    return out;
  }
  if (m.vapour == VapourOption::None) fail(m, "the second liquid needs the vapour species of its components");
  // The leading vapour reactions: a vapour species alone on the left, its liquid twin (water
  // or a neutral aqueous species) alone on the right.
  std::size_t k = 0;
  for (; k < m.reactions.size(); ++k) {
    const ChemReaction& r = m.reactions[k];
    if (r.left.size() != 1 || !cls[index_of(m, r.left[0].first)].vapour) break;
    if (r.right.size() != 1) fail(m, "vapour reaction " + r.name + " must have one liquid species on its right");
    // The second liquid's equilibria and the engine's estimates of it take the K of each such
    // reaction as the K of one mole of the species.
    if (r.left[0].second != 1.0 || r.right[0].second != 1.0)
      fail(m, "vapour reaction " + r.name + " of a second-liquid model must have coefficient 1 on both sides");
    const std::size_t s = index_of(m, r.right[0].first);
    if (s != 0 && (!cls[s].aqueous || cls[s].ion))
      fail(m, "second-liquid species " + m.species[s].name + " is neither water nor a neutral aqueous species");
    if (x_name(m.species[s]).size() > 15)
      fail(m, "second-liquid species " + m.species[s].name + " has a name too long for its variables");
    out.push_back(s);
  }
  for (std::size_t j = k; j < m.reactions.size(); ++j) {
    const ChemReaction& r = m.reactions[j];
    if (r.left.size() == 1 && cls[index_of(m, r.left[0].first)].vapour)
      fail(m, "vapour reaction " + r.name + " must come before every other reaction of a second-liquid model");
  }
  if (out.empty() || out[0] != 0) fail(m, "the second liquid needs water's vapour reaction as reaction 1");
  if (!mixed(m) && !m.second_liquid.solubility.empty())
    fail(m, "a mutual-solubility table belongs to the mixed-solvent option");
  for (const MutualSolubility& e : m.second_liquid.solubility) {
    const std::size_t s = index_of(m, e.species);
    if (std::find(out.begin() + 1, out.end(), s) == out.end())
      fail(m, "mutual solubility of " + e.species + ", which is no second-liquid solute");
    if (!(e.solubility > 0.0) || e.water < 0.0) fail(m, "mutual solubility of " + e.species + ": solubility > 0, water >= 0");
  }
  return out;
}

void second_liquid_variables(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  const auto list = second_liquid_species(m, cls);
  if (list.empty()) return;
  b.add_variable("TOTO", 1);
  for (std::size_t s : list) {
    b.add_variable(x_name(m.species[s]), 2);
    b.add_variable("L" + x_name(m.species[s]), 1);
  }
  for (std::size_t s : list) b.add_variable(a_name(m.species[s]), 2);
  // The second liquid's density, volume and enthalpy: the point's "VOL" and "ENTHALPY" are
  // sums over every phase, the second liquid included.
  for (const char* n : {"DENLIQ2", "VOLLIQ2", "ENTHAL2"}) b.add_variable(n, 2);
}

void second_liquid_properties(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  if (second_liquid_species(m, cls).empty()) return;
  const Arg t{2, static_cast<double>(b.var("T"))};
  // Function 5 code 35: the molar density of the second liquid at its composition; function 20
  // code 38: "TOTO" over it; function 5 code 34: the enthalpy of the amount "TOTO".
  b.add(EquationType::Define, "L2 density", {variable_term(b.var("DENLIQ2")), function_term(5, {t, Arg{1, 35.0}, Arg{1, 0.0}})},
        {});
  b.add(EquationType::Define, "L2 volume", {variable_term(b.var("VOLLIQ2")), function_term(20, {Arg{1, 38.0}})}, {});
  b.add(EquationType::Define, "L2 enthalpy", {variable_term(b.var("ENTHAL2")), function_term(5, {t, Arg{1, 34.0}, Arg{1, 0.0}})},
        {});
}

void second_liquid_values(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  for (std::size_t s : second_liquid_species(m, cls)) {
    const std::string x = x_name(m.species[s]);
    b.add(EquationType::Define, "L2 value of " + m.species[s].name,
          {variable_term(b.var(x)), Term{TermKind::Text, 1, 0.0, {}, "EXP(L" + x + ")"}}, {});
  }
}

void second_liquid_equilibria(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  const auto list = second_liquid_species(m, cls);
  const double nk = static_cast<double>(m.reactions.size());
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ChemSpecies& sp = m.species[list[j]];
    const std::string first = list[j] == 0 ? "H2O" : sp.name;
    std::vector<int> implicit = {b.var("L" + first), b.var("A" + first), b.var("L" + x_name(sp)), b.var(a_name(sp))};
    std::vector<Term> terms = {constant_term(0.0), function_term(25, {Arg{1, nk + static_cast<double>(j + 1)}})};
    if (!mixed(m)) {
      // The K of vapour reaction j + 1, subtracted: residual = K - (the sum of the terms).
      const int kv = b.var(m.reactions[j].name);
      terms.push_back(variable_term(kv, -1));
      implicit.push_back(b.var("LPT"));
    }
    b.add(EquationType::Algebraic, "L2 equilibrium " + sp.name, std::move(terms), std::move(implicit));
  }
}

void second_liquid_sum(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  const auto list = second_liquid_species(m, cls);
  if (list.empty()) return;
  std::vector<Term> e = {constant_term(1.0)};
  for (std::size_t s : list) e.push_back(variable_term(b.var(x_name(m.species[s]))));
  b.add(EquationType::Algebraic, "L2 sum", std::move(e), {});
}

std::vector<int> second_liquid_balance_variables(const ChemModel& m, const std::vector<SpeciesClass>& cls,
                                                 const SystemBuilder& b, int code) {
  std::vector<int> out;
  for (std::size_t s : second_liquid_species(m, cls))
    for (const auto& [c, a] : m.species[s].composition)
      if (c == code && a != 0.0) out.push_back(b.var(x_name(m.species[s])));
  if (!out.empty()) out.push_back(b.var("TOTO"));
  return out;
}

void second_liquid_activities(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b) {
  const auto list = second_liquid_species(m, cls);
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ChemSpecies& sp = m.species[list[j]];
    const int a = b.var(a_name(sp));
    if (mixed(m)) {
      // ln gamma of the species in the second liquid: built-in function 24 of entry NU + the
      // species number, the mixed-solvent model evaluated at the second liquid's composition
      // with the first liquid's references. A constant 0 here made the hexane liquid ideal, so
      // the liquids could share no state of equal activities.
      const double entry = static_cast<double>(m.species.size() + list[j] + 1);
      b.add(EquationType::Define, "L2 activity of " + sp.name, {variable_term(a), function_term(24, {Arg{1, entry}})},
            {});
      continue;
    }
    // ln phi of the equation-of-state liquid, by the vapour-phase number of the species'
    // vapour twin (the engine evaluates the liquid at number 1, so water comes first).
    const int vn = vapour_number(vapour_of(m, j));
    b.add(EquationType::Define, "L2 ln phi of " + sp.name,
          {variable_term(a), function_term(5, {Arg{2, static_cast<double>(b.var("T"))}, Arg{1, 22.0},
                                               Arg{1, static_cast<double>(vn)}})},
          {});
  }
}

bool equation_of_state_liquid(const ChemModel& m, const std::vector<SpeciesClass>& cls) {
  return !mixed(m) && !second_liquid_species(m, cls).empty();
}

bool equation_of_state_vapour(const ChemModel& m, const std::vector<SpeciesClass>& cls) {
  const auto vapours = std::count_if(cls.begin(), cls.end(), [](const SpeciesClass& c) { return c.vapour; });
  return !second_liquid_species(m, cls).empty() && vapours > 0 && m.critical.size() >= static_cast<std::size_t>(vapours);
}

void second_liquid_tables(const ChemModel& m, const std::vector<SpeciesClass>& cls, ModelSpec& s) {
  const auto list = second_liquid_species(m, cls);
  if (list.empty()) return;
  // The equation-of-state liquid's distribution equations are ln x + ln phi in both liquids, whose
  // logarithmic terms only the analytic Jacobian rows give (control item 18 switches them on).
  if (equation_of_state_liquid(m, cls)) s.items[18] = 1;
  s.isporg.assign(m.species.size(), 0);
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ChemSpecies& sp = m.species[list[j]];
    s.orgnam.push_back(x_name(sp));
    s.isporg[list[j]] = static_cast<int>(j) + 1;
    // Equation-term column NK + j + 1: the species in the first liquid (code 1, +1) and in
    // the second (code 8, -1); the equation-of-state liquid adds the pressure term (code 9).
    std::vector<int> code = {1, 8}, num = {static_cast<int>(list[j]) + 1, static_cast<int>(list[j]) + 1};
    std::vector<double> cof = {1.0, -1.0};
    if (!mixed(m)) {
      code.push_back(9);
      num.push_back(0);
      cof.push_back(-1.0);
    }
    append_term_column(s, std::move(code), std::move(num), std::move(cof));
  }
  for (const MutualSolubility& e : m.second_liquid.solubility)
    s.mixed_solvent.mset3.push_back({static_cast<double>(index_of(m, e.species) + 1), e.solubility, e.water});
}

std::string second_liquid_listing(const ChemModel& m, const std::vector<SpeciesClass>& cls) {
  const auto list = second_liquid_species(m, cls);
  if (list.empty()) return {};
  std::string out = "   SECOND LIQUID (" + std::string(mixed(m) ? "MIXED-SOLVENT MODEL" : "EQUATION OF STATE") +
                    "): " + std::to_string(list.size()) + " EQUILIBRIA (L2 = THE SECOND LIQUID), AMOUNT TOTO\n";
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ChemSpecies& sp = m.species[list[j]];
    out += "  " + std::to_string(j + 1) + "  " + sp.name + " <-> " + x_name(sp) +
           (mixed(m) ? "\n" : "   (K OF " + m.reactions[j].name + ")\n");
  }
  for (const std::string& n : m.second_liquid.notes) out += "  " + n + "\n";
  for (const MutualSolubility& e : m.second_liquid.solubility) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  MUTUAL SOLUBILITY %-16s %.6g MOL PER MOL WATER, WATER CARRIED %.6g MOL PER MOL\n",
                  e.species.c_str(), e.solubility, e.water);
    out += buf;
  }
  return out;
}

}  // namespace tools
