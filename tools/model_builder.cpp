#include "tools/model_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "base/format.hpp"
#include "data/records.hpp"
#include "modelfile/derived.hpp"

namespace tools {

namespace {

[[noreturn]] void fail(const ChemModel& m, const std::string& what) {
  throw std::invalid_argument("model " + m.name + ": " + what);
}

template <class A>
void ensure(A& a, long long n) {
  if (!a.allocated() || a.size() < n) {
    a.reset();
    a.allocate(n);
  }
}

// The value variable and the logarithm of a species: a vapour species goes by "Y" + its stem.
std::string value_name(const ChemSpecies& s, const SpeciesClass& c) {
  return c.vapour ? "Y" + s.name.substr(0, static_cast<std::size_t>(c.vapour_at - 1)) : s.name;
}
std::string activity_name(const ChemSpecies& s, const SpeciesClass& c) {
  return c.vapour ? "AY" + s.name.substr(0, static_cast<std::size_t>(c.vapour_at - 1)) : "A" + s.name;
}
std::string input_stem(const ChemInput& in) { return in.name.substr(0, in.name.size() - 2); }

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  std::string s(buf);
  if (s.find_first_of(".eE") == std::string::npos) s += ".";
  return s;
}

// The operands of a text expression: the pieces between operators and parentheses.
std::vector<std::string> text_words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text + " ") {
    if (std::string_view("()+-*/^, ").find(c) != std::string_view::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// Water's hydrogen and oxygen codes as the engine finds them: hydrogen is the code of water's
// larger coefficient.
std::pair<int, int> water_codes(const ChemModel& m) {
  const auto& c = m.species[0].composition;
  if (c.size() >= 2 && c[1].second > c[0].second) return {c[1].first, c[0].first};
  return {c[0].first, c.size() >= 2 ? c[1].first : 0};
}

// The material balances of a model. Without a merge list every element is a material and has
// a row, but the one left out (hydrogen unless `left_out` names another). With a merge list the
// codes of a group are one material, named by the code the engine merges them into (water's
// hydrogen or oxygen code when the group holds it, else the group's first code), and every
// material has a row, hydrogen's too: its balance no longer follows from the others.
struct Balances {
  std::map<int, int> merged;  // element code -> the code of its material (codes of a group)
  std::vector<int> rows;      // material code of each balance row, in element order
  int out = 0;                // the code written after the rows (the balance left out)
  int material(int code) const {
    const auto it = merged.find(code);
    return it == merged.end() ? code : it->second;
  }
};

Balances balances(const ChemModel& m) {
  Balances b;
  const auto [hydrogen, oxygen] = water_codes(m);
  b.out = m.left_out != 0 && m.merge.empty() ? m.left_out : hydrogen;
  std::vector<int> group;
  for (const int c : m.merge) {
    if (c > 0) {
      group.push_back(c);
      continue;
    }
    int rep = group.empty() ? 0 : group.front();
    for (const int g : group)
      if (g == oxygen) rep = oxygen;
    for (const int g : group)
      if (g == hydrogen) rep = hydrogen;
    for (const int g : group) b.merged[g] = rep;
    group.clear();
  }
  for (const ChemElement& e : m.elements) {
    const int mat = b.material(e.code);
    if (std::find(b.rows.begin(), b.rows.end(), mat) != b.rows.end()) continue;
    if (m.merge.empty() && mat == b.out) continue;
    b.rows.push_back(mat);
  }
  return b;
}

// Argument slots per built-in function 1..32 (the dispatcher's table).
constexpr int kArgs[33] = {0, 2, 4, 4, 4, 3, 4, 4, 4, 1, 1, 1, 2, 3, 3, 1, 1,
                           2, 1, 1, 1, 2, 0, 3, 1, 1, 3, 1, 1, 0, 1, 1, 1};

struct Builder : SystemBuilder {
  Builder(const ChemModel& model, std::vector<SpeciesClass> classes) : m(model), cls(std::move(classes)) {}
  const ChemModel& m;
  std::vector<SpeciesClass> cls;
  GeneratedSystem g;

  int add_variable(const std::string& name, int state) override {
    if (name.size() > 16) fail(m, "variable name " + name + " is longer than 16 characters");
    if (g.variable(name) != 0) fail(m, "variable name " + name + " is generated twice");
    g.variables.push_back(name);
    g.state.push_back(state);
    return static_cast<int>(g.variables.size());
  }
  int var(const std::string& name) const override {
    const int v = g.variable(name);
    if (v == 0) throw std::logic_error("generator: no variable " + name);
    return v;
  }
  static Term variable(int v, int coef = 1) { return Term{TermKind::Variable, coef, static_cast<double>(v), {}, {}}; }
  static Term constant(double c) { return Term{TermKind::Constant, 1, c, {}, {}}; }
  Term function(int f, std::vector<Arg> args) const { return Term{TermKind::Function, 1, static_cast<double>(f), std::move(args), {}}; }
  Arg avar(const std::string& name) const { return Arg{2, static_cast<double>(var(name))}; }
  static Arg aconst(double c) { return Arg{1, c}; }
  static Term text(std::string t) { return Term{TermKind::Text, 1, 0.0, {}, std::move(t)}; }

  // The variable list of an equation: the variables of its terms in order, each once, then
  // the implicit ones.
  void add(EquationType type, std::string label, std::vector<Term> terms, std::vector<int> implicit = {}) override {
    Equation e{type, std::move(label), std::move(terms), {}};
    auto push = [&](int v) {
      if (v > 0 && std::find(e.variables.begin(), e.variables.end(), v) == e.variables.end()) e.variables.push_back(v);
    };
    for (const Term& t : e.terms) {
      if (t.kind == TermKind::Variable) push(static_cast<int>(t.item));
      for (const Arg& a : t.args)
        if (a.code == 2) push(static_cast<int>(a.value));
      if (t.kind == TermKind::Text)
        for (const std::string& word : text_words(t.text)) push(g.variable(word));
    }
    for (int v : implicit) push(v);
    g.equations.push_back(std::move(e));
  }

  // The stems of a site's variables: its four parameters, then what function 28 writes.
  std::vector<std::string> surface_stems() const {
    std::vector<std::string> v = {"SURCSSA", "SURCMW", "SURCC1", "SURCC2", "SURCMPOT", "SURCMCHG", "SURCMCOUL"};
    if (m.surface.model == 4)
      for (const char* t : {"SURCMPOTO", "SURCMPOTB", "SURCMPOTD", "SURCMCHGO", "SURCMCHGB", "SURCMCHGD"}) v.push_back(t);
    return v;
  }
  const SurfaceReaction* surface_reaction(const std::string& name) const {
    for (const SurfaceReaction& r : m.surface.reactions)
      if (r.reaction == name) return &r;
    return nullptr;
  }

  // A model with dissolved hydrogen reports the potential of the hydrogen couple (0 unless
  // the model is a redox model).
  bool has_orp() const {
    return std::any_of(m.species.begin(), m.species.end(), [](const ChemSpecies& x) { return x.name == "H2AQ"; });
  }

  int species_number(const std::string& name) const {
    for (std::size_t i = 0; i < m.species.size(); ++i)
      if (m.species[i].name == name) return static_cast<int>(i) + 1;
    fail(m, "reaction species " + name + " is not a species of the model");
  }

  void check_description() {
    if (m.species.empty() || m.species[0].name != "H2O") fail(m, "species 1 must be H2O");
    std::set<std::string> seen;
    auto name_ok = [&](const std::string& n, const char* what) {
      if (n.empty() || n.size() > 16) fail(m, std::string(what) + " name '" + n + "' is empty or longer than 16 characters");
      for (char c : n)
        if (c >= 'a' && c <= 'z') fail(m, std::string(what) + " name " + n + " is not upper case");
      if (!seen.insert(std::string(what) + ":" + n).second) fail(m, std::string(what) + " name " + n + " is given twice");
    };
    for (const ChemSpecies& s : m.species) name_ok(s.name, "species");
    for (const ChemInput& in : m.inputs) {
      name_ok(in.name, "input species");
      if (in.name.size() < 3 || in.name.substr(in.name.size() - 2) != "IN")
        fail(m, "input species " + in.name + " does not end in IN");
    }
    for (const ChemReaction& r : m.reactions) name_ok(r.name, "reaction");
    std::set<int> codes;
    for (const ChemElement& e : m.elements) {
      if (e.code <= 0 || !codes.insert(e.code).second) fail(m, "element " + e.name + " has no code of its own");
    }
    auto comp_ok = [&](const std::string& n, const std::vector<std::pair<int, double>>& c) {
      if (c.empty() || c.size() > 10) fail(m, n + " needs 1 to 10 composition entries");
      for (const auto& [code, amount] : c)
        if (!codes.count(code)) fail(m, n + " names element code " + std::to_string(code) + ", which is not an element of the model");
    };
    for (const ChemSpecies& s : m.species) comp_ok(s.name, s.composition);
    for (const ChemInput& in : m.inputs) comp_ok(in.name, in.composition);
    if (m.inputs.empty() || m.inputs[0].name != "H2OIN") fail(m, "input species 1 must be H2OIN");
    // Vapour species follow water directly (species 2 .. NP + 1 are the vapour-phase species).
    bool after = false;
    for (std::size_t i = 1; i < cls.size(); ++i) {
      if (!cls[i].vapour) after = true;
      else if (after) fail(m, "vapour species " + m.species[i].name + " must follow H2O before every other species");
    }
    const bool any_vapour = std::any_of(cls.begin(), cls.end(), [](const SpeciesClass& c) { return c.vapour; });
    if (any_vapour != (m.vapour != VapourOption::None))
      fail(m, "the vapour option and the vapour species disagree");
    for (const ChemSpecies& s : m.species)
      if (s.composition.size() > 10) fail(m, s.name + " has more than 10 composition entries");
    check_merge_list();
    const Balances mats = balances(m);
    // Each reaction balances every material and the charge.
    for (const ChemReaction& r : m.reactions) {
      if (r.left.empty() || r.right.empty()) fail(m, "reaction " + r.name + " needs two sides");
      if (r.left.size() + r.right.size() > 10) fail(m, "reaction " + r.name + " has more than 10 species");
      std::map<int, double> bal;
      double z = 0.0;
      auto side = [&](const std::vector<std::pair<std::string, double>>& list, double sign) {
        for (const auto& [n, nu] : list) {
          if (nu <= 0.0) fail(m, "reaction " + r.name + ": coefficients are positive");
          const ChemSpecies& s = m.species[static_cast<std::size_t>(species_number(n) - 1)];
          for (const auto& [c, a] : s.composition) bal[mats.material(c)] += sign * nu * a;
          z += sign * nu * s.charge;
        }
      };
      side(r.left, -1.0);
      side(r.right, 1.0);
      for (const auto& [c, v] : bal)
        if (std::abs(v) > 1e-9) fail(m, "reaction " + r.name + " does not balance element " + std::to_string(c));
      if (std::abs(z) > 1e-9) fail(m, "reaction " + r.name + " does not balance the charge");
      for (const auto& [n, nu] : r.right)
        if (cls[static_cast<std::size_t>(species_number(n) - 1)].vapour)
          fail(m, "reaction " + r.name + ": a vapour species stands on the right (its vapour species stand on the left)");
    }
    // The engine counts NU - NK - 1 material balances: one per element but the one left out,
    // or, in a redox model, one per merged material.
    if (m.merge.empty() && m.species.size() != m.reactions.size() + m.elements.size())
      fail(m, "species (" + std::to_string(m.species.size()) + ") must equal reactions (" +
                  std::to_string(m.reactions.size()) + ") plus elements (" + std::to_string(m.elements.size()) + ")");
    if (!m.merge.empty() && m.species.size() != m.reactions.size() + mats.rows.size() + 1)
      fail(m, "species (" + std::to_string(m.species.size()) + ") must equal reactions (" +
                  std::to_string(m.reactions.size()) + ") plus merged materials (" + std::to_string(mats.rows.size()) +
                  ") plus 1");
    if (m.activity == ActivityOption::Pitzer && m.pitzer.empty()) fail(m, "the Pitzer option needs parameters");
    for (const UniquacSize& u : m.uniquac) {
      if (m.activity != ActivityOption::MixedSolvent) fail(m, "UNIQUAC parameters without the mixed-solvent option");
      std::size_t n = 1;
      while (n < m.species.size() && m.species[n].name != u.species) ++n;
      if (n == m.species.size() || !(cls[n].aqueous || cls[n].ion))
        fail(m, "UNIQUAC parameters for " + u.species + ", which is no solute of the model");
      if (!(u.r > 0.0) || !(u.q > 0.0)) fail(m, "UNIQUAC parameters of " + u.species + " must be positive");
    }
    for (const UniquacPair& u : m.uniquac_pairs) {
      if (m.activity != ActivityOption::MixedSolvent) fail(m, "UNIQUAC pair energies without the mixed-solvent option");
      for (const std::string& name : {u.first, u.second}) {
        std::size_t n = 0;
        while (n < m.species.size() && m.species[n].name != name) ++n;
        if (n == m.species.size() || !(n == 0 || cls[n].aqueous || cls[n].ion))
          fail(m, "UNIQUAC pair energies for " + name + ", which is neither water nor a solute of the model");
      }
      if (u.first == u.second) fail(m, "UNIQUAC pair energies of " + u.first + " with itself");
      if (!std::isfinite(u.first_second) || !std::isfinite(u.second_first))
        fail(m, "UNIQUAC pair energies of " + u.first + " and " + u.second + " must be finite");
    }
    check_pitzer();
    check_solids();
    check_kinetics(m, cls);
    check_surface();
    // A K from the standard states needs the Gibbs energy of every participant: water's comes
    // from its equation of state, the others' from the standard-state table.
    for (const ChemReaction& r : m.reactions) {
      if (r.source != KSource::StandardState) continue;
      for (const auto* side : {&r.left, &r.right})
        for (const auto& participant : *side) {
          const std::string& n = participant.first;
          if (n == "H2O") continue;
          const bool given = std::any_of(m.standard_state.begin(), m.standard_state.end(),
                                         [&](const StandardStateEntry& e) { return e.species == n; }) ||
                             std::any_of(m.solids.begin(), m.solids.end(), [&](const SolidData& d) { return d.species == n; });
          if (!given) fail(m, "reaction " + r.name + " takes its K from the standard states, but " + n + " has no standard-state data");
        }
    }
  }

  // A surface group has an electrostatic model 1 to 4 and at least one site; its species are
  // surface (CPI) species of listed sites, its reactions reactions of the model that hold a
  // surface species; a surface species has its entry.
  void check_surface() const {
    const SurfaceModel& x = m.surface;
    if (x.model == 0) {
      if (!x.sites.empty() || !x.species.empty() || !x.reactions.empty()) fail(m, "surface data without an electrostatic model");
      for (const SpeciesClass& c : cls)
        if (c.surface) fail(m, "a surface species without a surface group");
      return;
    }
    if (x.model < 1 || x.model > 4) fail(m, "electrostatic model " + std::to_string(x.model) + " is not 1 to 4");
    if (x.sites.empty()) fail(m, "a surface group without sites");
    auto site_listed = [&](int n) {
      return std::any_of(x.sites.begin(), x.sites.end(), [&](const SurfaceSite& s) { return s.number == n; });
    };
    for (const SurfaceSite& s : x.sites)
      if (s.number < 1 || s.number > 999) fail(m, "surface site number " + std::to_string(s.number) + " is not 1 to 999");
    for (const SurfaceSpecies& sp : x.species) {
      if (!cls[static_cast<std::size_t>(species_number(sp.species) - 1)].surface)
        fail(m, "surface entry for " + sp.species + ", which is not a surface (CPI) species");
      if (!site_listed(sp.site)) fail(m, "surface species " + sp.species + " names a site that is not listed");
    }
    for (std::size_t i = 0; i < cls.size(); ++i)
      if (cls[i].surface && std::none_of(x.species.begin(), x.species.end(),
                                         [&](const SurfaceSpecies& sp) { return sp.species == m.species[i].name; }))
        fail(m, "surface species " + m.species[i].name + " has no surface entry");
    for (const SurfaceReaction& r : x.reactions) {
      const auto it = std::find_if(m.reactions.begin(), m.reactions.end(), [&](const ChemReaction& q) { return q.name == r.reaction; });
      if (it == m.reactions.end()) fail(m, "surface reaction " + r.reaction + " is not a reaction of the model");
      bool holds = false;
      for (const auto* side : {&it->left, &it->right})
        for (const auto& participant : *side)
          holds = holds || cls[static_cast<std::size_t>(species_number(participant.first) - 1)].surface;
      if (!holds) fail(m, "surface reaction " + r.reaction + " holds no surface species");
    }
  }

  // The merge list holds groups of element codes, each ended by -1 or 0 (the engine ends a
  // group at any value of 0 or less), every code at most once. The second liquid's and the
  // kinetic reactions' balance terms go by element code, so they are not combined with merged
  // materials.
  void check_merge_list() const {
    if (m.merge.empty()) return;
    const auto closing = [](int c) { return c == -1 || c == 0; };
    if (!closing(m.merge.back())) fail(m, "the merge list must end its last group with -1 or 0");
    std::set<int> seen;
    bool empty_group = true;
    for (const int c : m.merge) {
      if (closing(c)) {
        if (empty_group) fail(m, "the merge list has an empty group");
        empty_group = true;
        continue;
      }
      if (std::none_of(m.elements.begin(), m.elements.end(), [&](const ChemElement& e) { return e.code == c; }))
        fail(m, "the merge list names code " + std::to_string(c) + ", which is not an element of the model");
      if (!seen.insert(c).second) fail(m, "the merge list names code " + std::to_string(c) + " twice");
      empty_group = false;
    }
    if (m.second_liquid.present || !m.kinetics.reactions.empty())
      fail(m, "a merge list with a second liquid or kinetic reactions is not supported");
  }

  // A Pitzer entry names ions of the model, of the signs its kind needs; published Pitzer
  // parameters assume full dissociation, so the model has no ion pair of its ions.
  void check_pitzer() const {
    auto ion = [&](const std::string& n, const std::string& entry) -> const ChemSpecies& {
      for (std::size_t i = 0; i < m.species.size(); ++i)
        if (m.species[i].name == n) {
          if (!cls[i].ion) fail(m, "Pitzer entry " + entry + ": " + n + " is not an ion of the model");
          return m.species[i];
        }
      fail(m, "Pitzer entry " + entry + ": " + n + " is not declared as a species of the model");
    };
    auto neutral_solute = [&](const std::string& n) {
      for (std::size_t i = 0; i < m.species.size(); ++i)
        if (m.species[i].name == n) return cls[i].aqueous && !cls[i].ion;
      return false;
    };
    for (const PitzerPair& p : m.pitzer) {
      const std::string entry = p.cation + " " + p.anion;
      if (ion(p.cation, entry).charge <= 0) fail(m, "Pitzer entry " + entry + ": " + p.cation + " is not a cation");
      if (ion(p.anion, entry).charge >= 0) fail(m, "Pitzer entry " + entry + ": " + p.anion + " is not an anion");
    }
    for (const PitzerMixing& x : m.pitzer_mixing) {
      const std::string entry = x.first + " " + x.second + (x.third.empty() ? "" : " " + x.third);
      // The value takes the terms c1 to c6 only.
      if (x.value.c[6] != 0.0 || x.value.c[7] != 0.0)
        fail(m, "Pitzer entry " + entry + ": a mixing parameter takes the terms c1 to c6 only");
      if (neutral_solute(x.first)) {
        // lambda of the neutral with a neutral (itself included), a cation or an anion; zeta
        // with a cation and then an anion.
        const bool with_neutral = neutral_solute(x.second);
        const int z2 = with_neutral ? 0 : ion(x.second, entry).charge;
        if (!x.third.empty() && (with_neutral || z2 < 0 || ion(x.third, entry).charge > 0))
          fail(m, "Pitzer entry " + entry + ": a neutral's triple entry names a cation and then an anion");
        continue;
      }
      const int z1 = ion(x.first, entry).charge, z2 = ion(x.second, entry).charge;
      if (x.first == x.second || (z1 > 0) != (z2 > 0))
        fail(m, "Pitzer entry " + entry + ": the first two are not two different ions of one sign");
      if (!x.third.empty() && (ion(x.third, entry).charge > 0) == (z1 > 0))
        fail(m, "Pitzer entry " + entry + ": " + x.third + " is not of the other sign");
    }
    if (m.activity != ActivityOption::Pitzer) {
      if (!m.pitzer.empty() || !m.pitzer_mixing.empty()) fail(m, "Pitzer parameters without the Pitzer option");
      return;
    }
    for (const ChemReaction& r : m.reactions) {
      if (r.left.size() != 1 || r.right.size() < 2) continue;
      const std::size_t s = static_cast<std::size_t>(species_number(r.left[0].first) - 1);
      if (s == 0) continue;  // water's own dissociation
      bool ions = true;
      for (const auto& [n, nu] : r.right) ions = ions && cls[static_cast<std::size_t>(species_number(n) - 1)].ion;
      if (cls[s].aqueous && ions)
        fail(m, "ion pair " + m.species[s].name + " under the Pitzer option, whose parameters assume full dissociation");
    }
  }

  // Every solid has its data and its dissolution reaction (the solid alone on the left), which
  // takes its K from the standard states; data name solids of the model.
  void check_solids() const {
    for (const SolidData& d : m.solids) {
      const std::size_t s = static_cast<std::size_t>(species_number(d.species) - 1);
      if (!cls[s].solid) fail(m, "solid data for " + d.species + ", which is not a solid (PPT) species");
    }
    for (std::size_t i = 0; i < m.species.size(); ++i) {
      const ChemSpecies& sp = m.species[i];
      if (sp.alloy == 0) continue;
      if (!cls[i].solid || sp.alloy < 1 || sp.alloy > 6 || sp.composition.size() > 6)
        fail(m, "alloy " + sp.name + " must be a solid (PPT) of alloy type 1 to 6 with at most six elements");
      double sum = 0.0;
      for (const auto& [c, x] : sp.composition) sum += x;
      if (std::abs(sum - 1.0) > 1e-6) fail(m, "the element fractions of alloy " + sp.name + " do not sum to 1");
    }
    for (std::size_t i = 0; i < m.species.size(); ++i) {
      if (!cls[i].solid) continue;
      const std::string& n = m.species[i].name;
      if (std::none_of(m.solids.begin(), m.solids.end(), [&](const SolidData& d) { return d.species == n; }))
        fail(m, "solid " + n + " has no solid data");
      if (m.species[i].element) continue;
      const auto r = std::find_if(m.reactions.begin(), m.reactions.end(), [&](const ChemReaction& x) {
        return x.left.size() == 1 && x.left[0].first == n;
      });
      if (r == m.reactions.end()) fail(m, "solid " + n + " has no dissolution reaction");
      if (r->source != KSource::StandardState) fail(m, "the dissolution of solid " + n + " must take its K from the standard states");
    }
  }

  void variables() {
    const bool vap = m.vapour != VapourOption::None;
    for (const char* n : {"T", "PT", "LPT", "NFUGA"}) add_variable(n, 2);
    if (m.feed_fraction) add_variable("FRAC", 2);
    if (vap) add_variable("V", 1);
    for (const char* n : {"LIQMOL", "PH", "ENTHALPY"}) add_variable(n, 1);
    add_variable("FENTHY", m.free_fixed_feed_enthalpy ? 2 : 1);
    if (m.free_fixed_feed_enthalpy) add_variable("FENTHX", 1);
    add_variable("ENTHAL", 2);
    if (vap) add_variable("ENTHAV", 2);
    add_variable("VOL", 1);
    add_variable("VOLLIQ", 2);
    if (vap) add_variable("VOLVAP", 2);
    add_variable("DENLIQ", 2);
    if (vap) add_variable("ZCOMP", 2);
    if (m.heat_capacity)
      for (const char* n : {"CP", "CPAQ", "EXCESS"}) add_variable(n, 2);
    // The mixed-solvent model's excess term of the converged point.
    if (m.heat_capacity && m.activity == ActivityOption::MixedSolvent) add_variable("EXCESSYM", 2);
    add_variable("I", 2);
    if (m.activity == ActivityOption::Ideal) {
      add_variable("SSE5", 2);
      add_variable("SSE6", 2);
    }
    for (std::size_t i = 0; i < m.species.size(); ++i) {
      const std::string v = value_name(m.species[i], cls[i]);
      // A solid's amount is itself the unknown: it has no logarithm variable.
      if (cls[i].solid) {
        add_variable(v, 1);
        continue;
      }
      add_variable(v, 2);
      add_variable("L" + v, 1);
    }
    for (std::size_t i = 0; i < m.species.size(); ++i) add_variable(activity_name(m.species[i], cls[i]), 2);
    for (const ChemInput& in : m.inputs) {
      add_variable(in.name, 2);
      if (in.feed) add_variable("F" + input_stem(in) + "Y", 2);
    }
    for (const ChemReaction& r : m.reactions) add_variable(r.name, 2);
    if (has_orp()) add_variable("ORP", 2);
    for (const SurfaceSite& site : m.surface.sites)
      for (const std::string& stem : surface_stems()) add_variable(stem + std::to_string(site.number), 2);
    second_liquid_variables(m, cls, *this);
    kinetic_variables(m, *this);
  }

  void equations() {
    const bool vap = m.vapour != VapourOption::None;
    const std::size_t nu = m.species.size();
    auto vname = [&](std::size_t i) { return value_name(m.species[i], cls[i]); };
    // 1. Species values from their logarithms.
    for (std::size_t i = 0; i < nu; ++i)
      if (!cls[i].solid)
        add(EquationType::Define, "value of " + m.species[i].name,
            {variable(var(vname(i))), text("EXP(L" + vname(i) + ")")});
    second_liquid_values(m, cls, *this);
    // The surface sites' parameters.
    for (const SurfaceSite& site : m.surface.sites) {
      const std::string n = std::to_string(site.number);
      add(EquationType::Define, "site parameter 1", {variable(var("SURCSSA" + n)), constant(site.p1)});
      add(EquationType::Define, "site parameter 2", {variable(var("SURCMW" + n)), constant(site.p2)});
      add(EquationType::Define, "inner capacitance", {variable(var("SURCC1" + n)), constant(site.c1)});
      add(EquationType::Define, "outer capacitance", {variable(var("SURCC2" + n)), constant(site.c2)});
    }
    // 2. Ionic strength: one half of the sum of z^2 times the molality. It stands before the
    // expensive defines: the definition pass clears every defined variable and then evaluates
    // them in list order, and the liquid density (and the volumes and compressibility formed
    // from it) reads "I"; laid out after them, every density of a solve saw I = 0 (the
    // zero-strength density: 56.2253 against 56.1688 mol/L at the converged state of 1 mol of
    // NaCl per 55.508 mol of water at 25 C, 1.75 % off for 5 mol at 90 C beside halite).
    {
      std::string sum;
      for (std::size_t i = 0; i < nu; ++i) {
        if (!cls[i].ion) continue;
        const int z2 = m.species[i].charge * m.species[i].charge;
        sum += (sum.empty() ? "" : "+") + (z2 == 1 ? std::string() : std::to_string(z2) + "*") + vname(i);
      }
      // Half of the moles of water per kg, as many digits as an operand of 16 characters holds.
      char half[24];
      std::snprintf(half, sizeof half, "%.15g", 0.5 * 55.508250191225926);
      const std::string expr = "(" + sum + ")*" + half + "/H2O";
      // The engine's expression evaluator takes 400 characters and 49 operators per group.
      if (expr.size() > 400 || std::count(sum.begin(), sum.end(), '+') + std::count(sum.begin(), sum.end(), '*') > 49)
        fail(m, "the ionic-strength expression of " + std::to_string(std::count(sum.begin(), sum.end(), '+') + 1) +
                    " ions exceeds what the engine's expression evaluator reads");
      if (sum.empty()) add(EquationType::Define, "ionic strength", {variable(var("I")), constant(0.0)});
      else add(EquationType::Define, "ionic strength", {variable(var("I")), text(expr)});
    }
    // 3. The expensive defines.
    const Arg t = avar("T");
    add(EquationType::Define, "log pressure", {variable(var("LPT")), function(18, {avar("PT")})});
    add(EquationType::Define, "liquid density", {variable(var("DENLIQ")), function(5, {t, aconst(18), aconst(0)})});
    if (vap) add(EquationType::Define, "compressibility", {variable(var("ZCOMP")), function(5, {t, aconst(21), aconst(0)})});
    add(EquationType::Define, "liquid volume", {variable(var("VOLLIQ")), function(20, {aconst(37)})});
    if (vap) add(EquationType::Define, "vapour volume", {variable(var("VOLVAP")), function(20, {aconst(36)})});
    add(EquationType::Define, "liquid enthalpy", {variable(var("ENTHAL")), function(5, {t, aconst(6), aconst(0)})});
    if (vap) add(EquationType::Define, "vapour enthalpy", {variable(var("ENTHAV")), function(5, {t, aconst(7), aconst(0)})});
    second_liquid_properties(m, cls, *this);
    const bool liquid2 = !second_liquid_species(m, cls).empty();
    // 4. The algebraic equations in the order of their ALG numbers.
    {
      std::vector<Term> e = {variable(var("ENTHALPY")), variable(var("ENTHAL"))};
      if (vap) e.push_back(variable(var("ENTHAV")));
      if (liquid2) e.push_back(variable(var("ENTHAL2")));
      add(EquationType::Algebraic, "enthalpy", e);
    }
    {
      std::vector<int> uses = m.feed_fraction ? std::vector<int>{var("FRAC"), var("FENTHY")} : std::vector<int>{var("FENTHY")};
      if (m.free_fixed_feed_enthalpy) uses.push_back(var("FENTHX"));
      add(EquationType::Algebraic, "flow enthalpy", {variable(var("ENTHALPY")), function(20, {aconst(32)})}, uses);
    }
    {
      std::vector<Term> e = {constant(0.0)};
      for (std::size_t i = 0; i < nu; ++i)
        if (cls[i].ion || (cls[i].surface && m.species[i].charge != 0))
          e.push_back(variable(var(vname(i)), -m.species[i].charge));
      add(EquationType::Algebraic, "electroneutrality", e);
    }
    for (std::size_t k = 0; k < m.reactions.size(); ++k) {
      const ChemReaction& r = m.reactions[k];
      std::vector<int> implicit;
      bool has_vapour = false;
      for (const auto* side : {&r.left, &r.right})
        for (const auto& [n, nu_] : *side) {
          const std::size_t s = static_cast<std::size_t>(species_number(n) - 1);
          if (!cls[s].solid) implicit.push_back(var("L" + vname(s)));
          implicit.push_back(var(activity_name(m.species[s], cls[s])));
          has_vapour = has_vapour || cls[s].vapour;
        }
      if (has_vapour) implicit.push_back(var("LPT"));
      implicit.push_back(var(r.name));
      std::vector<Term> terms = {constant(0.0), function(25, {aconst(static_cast<double>(k + 1))})};
      // A surface reaction adds the Coulombic exponent of function 28, which reads the amounts
      // of every species on the surfaces, water and the ionic strength.
      if (surface_reaction(r.name) != nullptr) {
        terms.push_back(function(28, {aconst(static_cast<double>(k + 1))}));
        for (std::size_t i = 0; i < nu; ++i)
          if (i == 0 || cls[i].surface) implicit.push_back(var("L" + vname(i)));
        implicit.push_back(var("I"));
      }
      add(EquationType::Algebraic, "reaction " + r.name, terms, implicit);
    }
    second_liquid_equilibria(m, cls, *this);
    {
      std::vector<int> implicit;
      for (std::size_t i = 0; i < nu; ++i)
        if (m.species[i].name == "HION" || m.species[i].name == "H3OION") {
          implicit.push_back(var("L" + vname(i)));
          implicit.push_back(var(activity_name(m.species[i], cls[i])));
        }
      add(EquationType::Algebraic, "pH", {variable(var("PH")), function(20, {aconst(35)})}, implicit);
    }
    {
      std::vector<Term> e = {variable(var("VOL")), variable(var("VOLLIQ"))};
      if (vap) e.push_back(variable(var("VOLVAP")));
      if (liquid2) e.push_back(variable(var("VOLLIQ2")));
      add(EquationType::Algebraic, "volume", e);
    }
    if (vap) {
      std::vector<Term> e = {constant(1.0)};
      for (std::size_t i = 0; i < nu; ++i)
        if (cls[i].vapour) e.push_back(variable(var(vname(i))));
      add(EquationType::Algebraic, "vapour sum", e);
    }
    second_liquid_sum(m, cls, *this);
    {
      std::vector<Term> e = {constant(1.0)};
      for (std::size_t i = 0; i < nu; ++i)
        if (i == 0 || cls[i].ion || cls[i].aqueous || cls[i].surface) e.push_back(variable(var(vname(i))));
      add(EquationType::Algebraic, "aqueous sum", e);
    }
    const Balances mats = balances(m);
    int row = 0;
    for (const int mat : mats.rows) {
      ++row;
      const auto of = [&](int c) { return mats.material(c) == mat; };
      std::vector<int> implicit;
      bool liquid = false, vapour = false;
      for (std::size_t i = 0; i < nu; ++i)
        for (const auto& [c, a] : m.species[i].composition)
          if (of(c) && a != 0.0) {
            implicit.push_back(var(vname(i)));
            if (!cls[i].solid) (cls[i].vapour ? vapour : liquid) = true;
          }
      if (liquid) implicit.push_back(var("LIQMOL"));
      if (vapour) implicit.push_back(var("V"));
      for (int v : second_liquid_balance_variables(m, cls, *this, mat)) implicit.push_back(v);
      for (int v : kinetic_balance_variables(m, *this, mat)) implicit.push_back(v);
      for (const ChemInput& in : m.inputs)
        for (const auto& [c, a] : in.composition)
          if (of(c) && a != 0.0) implicit.push_back(var(in.name));
      const auto el = std::find_if(m.elements.begin(), m.elements.end(), [&](const ChemElement& e) { return e.code == mat; });
      add(EquationType::Algebraic, "balance of " + el->name, {function(16, {aconst(row)})}, implicit);
    }
    // 5. Activities.
    if (m.activity == ActivityOption::Ideal) {
      add(EquationType::Define, "ideal Debye-Hueckel sum", {variable(var("SSE5")), constant(0.0)});
      add(EquationType::Define, "ideal neutral sum", {variable(var("SSE6")), constant(0.0)});
    }
    // The vapour of a model with the second liquid is the cubic equation's vapour (built-in
    // function 3, code 4: ln phi of vapour species j at the current vapour composition), as the
    // listing says. A constant 0 here (an ideal vapour) beside the cubic liquid made the model's
    // vapour pressure of pure n-hexane the liquid's fugacity rather than its pressure: water and
    // n-hexane boiled at 23.47 atm at 190 C, where the two vapour pressures sum to about 30 atm,
    // and every check that judges the vapour by the cubic equation (the estimate, the flash of
    // the second liquid, the water-free fill) disagreed with the model's own equations between
    // the two. The mixed-solvent second liquid has the same checks: with the ideal vapour, 55.508
    // mol of water and 0.00189855 mol of n-hexane at 94.39 C boiled at 2.4198 atm by the model's
    // equations, while function 1 kept a vapour and the water liquid up to 2.57 atm, where the
    // estimate with the cubic vapour first let the hexane liquid form.
    const bool eos_vapour = equation_of_state_vapour(m, cls);
    for (std::size_t i = 0; i < nu; ++i) {
      const std::string a = activity_name(m.species[i], cls[i]);
      if (cls[i].vapour && eos_vapour)
        add(EquationType::Define, "fugacity of " + m.species[i].name,
            {variable(var(a)), function(3, {avar("T"), avar("PT"), aconst(4.0), aconst(static_cast<double>(i))})});
      else if (cls[i].vapour) add(EquationType::Define, "fugacity of " + m.species[i].name, {variable(var(a)), constant(0.0)});
      else if (cls[i].solid) add(EquationType::Define, "activity of solid " + m.species[i].name, {variable(var(a)), constant(0.0)});
      else
        add(EquationType::Define, "activity of " + m.species[i].name,
            {variable(var(a)), function(24, {aconst(static_cast<double>(i + 1))})});
    }
    second_liquid_activities(m, cls, *this);
    // 6. K values.
    for (std::size_t k = 0; k < m.reactions.size(); ++k)
      add(EquationType::Define, "K of " + m.reactions[k].name,
          {variable(var(m.reactions[k].name)), function(5, {t, aconst(5), aconst(static_cast<double>(k + 1))})});
    // 7. The potential of the hydrogen couple (function 20 code 45), from the logarithms and
    // activity coefficients of water, the hydrogen ion and dissolved hydrogen.
    if (has_orp()) {
      std::vector<int> implicit;
      for (std::size_t i = 0; i < nu; ++i) {
        const std::string& n = m.species[i].name;
        if (i == 0 || n == "HION" || n == "H3OION" || n == "H2AQ") {
          implicit.push_back(var("L" + vname(i)));
          implicit.push_back(var(activity_name(m.species[i], cls[i])));
        }
      }
      add(EquationType::Define, "redox potential", {variable(var("ORP")), function(20, {aconst(45)})}, implicit);
    }
    kinetic_equations(m, *this);
  }
};

}  // namespace

int GeneratedSystem::variable(std::string_view name) const {
  for (std::size_t i = 0; i < variables.size(); ++i)
    if (variables[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

int function_arguments(int f) { return f >= 1 && f <= 32 ? kArgs[f] : 0; }

std::vector<SpeciesClass> species_classes(const ChemModel& m) {
  const int nu = static_cast<int>(m.species.size());
  const int ni = static_cast<int>(m.inputs.size());
  auto& e = data::CSOL2E;
  auto& j = data::CSOL2J;
  ensure(j.VNAME, nu);
  ensure(j.SPNAME, std::max(ni, 1));
  for (auto* a : {&e.IAQ, &e.IDOT, &e.IION, &e.IPPT, &e.ISOL, &e.IVAP, &e.IINFLO, &e.ISUS, &e.ILT, &e.ICPI, &e.ICPM}) {
    ensure(*a, nu);
    a->fill(0);
  }
  ensure(e.IIN, std::max(ni, 1));
  ensure(data::CSOL5H.ISPINF, nu);
  ensure(data::CSOL5H.IINFSP, std::max(ni, 1));
  ensure(data::CTRA2D.INFBNM, std::max(ni, 1));
  ensure(data::CTRA2C.INFPNM, std::max(ni, 1));
  for (int i = 1; i <= nu; ++i) j.VNAME(i) = m.species[static_cast<std::size_t>(i - 1)].name;
  for (int i = 1; i <= ni; ++i) j.SPNAME(i) = m.inputs[static_cast<std::size_t>(i - 1)].name;
  data::CSOL2A.NU = nu;
  data::CSOL2A.NI = ni;
  const int nsolcp = data::CSOLRD.NSOLCP;
  data::CSOLRD.NSOLCP = 0;
  elec::LAP10();
  data::CSOLRD.NSOLCP = nsolcp;
  std::vector<SpeciesClass> out(static_cast<std::size_t>(nu));
  for (int i = 1; i <= nu; ++i) {
    SpeciesClass& c = out[static_cast<std::size_t>(i - 1)];
    c.ion = e.IION(i) > 0;
    c.aqueous = e.IAQ(i) > 0;
    c.vapour = e.IVAP(i) > 0;
    c.vapour_at = e.IVAP(i);
    c.solid = e.IPPT(i) > 0;
    c.surface = e.ICPI(i) > 0;
  }
  return out;
}

GeneratedSystem generate(const ChemModel& m) {
  Builder b{m, species_classes(m)};
  b.check_description();
  b.variables();
  b.equations();
  return std::move(b.g);
}

EquationSystem serialise(const GeneratedSystem& g) {
  EquationSystem q;
  std::vector<std::string> segments;
  int next_segment = 1;
  for (const Equation& e : g.equations) {
    q.exeqpt.push_back(static_cast<int>(q.extrm1.size()) + 1);
    for (const Term& t : e.terms) {
      q.extrm1.push_back(static_cast<int>(t.kind));
      q.extrm2.push_back(t.coef);
      q.extrmc.push_back(t.item);
      q.extrm3.push_back(t.kind == TermKind::Function ? static_cast<int>(q.exargi.size()) + 1 : 0);
      q.extrm4.push_back(next_segment);
      if (t.kind == TermKind::Text) {
        for (std::size_t p = 0; p < t.text.size(); p += 16) segments.push_back(t.text.substr(p, 16));
        next_segment = static_cast<int>(segments.size()) + 1;
      }
      for (const Arg& a : t.args) {
        q.exargi.push_back(a.code);
        q.exargv.push_back(a.value);
      }
    }
    q.ke.push_back({static_cast<int>(e.type), 0, static_cast<int>(e.variables.size())});
    for (int v : e.variables) q.nzpair.push_back({1, v});
  }
  q.exeqpt.push_back(static_cast<int>(q.extrm1.size()) + 1);
  if (!q.extrm1.empty() && q.extrm1.back() == static_cast<int>(TermKind::Text))
    throw std::logic_error("generator: a text term may not end the term table");
  // The tables of the texts are read only from two names on.
  if (segments.size() == 1) segments.push_back("");
  q.exname = segments;
  if (segments.empty()) q.extrm4.clear();
  q.variables = g.variables;
  for (int s : g.state) q.kv.push_back({s, 0});
  q.counters[30] = 0;
  return q;
}

// The term coefficients that the trial-precipitate set-up reads: for the algebraic equations
// after the first four up to the pH equation (the reactions from the second on), one per entry
// of each equation's variable list, with the sign that the variable's term has in the residual
// K - sum(nu (ln x + ln gamma)): -nu for a participant's logarithm and activity (nu positive on
// the right), +1 for the K variable, and for "LPT" the coefficients of the vapour species (on
// the left) summed.
static std::vector<double> trial_precipitate_coefficients(const ChemModel& m, const std::vector<SpeciesClass>& cls,
                                                          const GeneratedSystem& g) {
  std::vector<double> out;
  int algebraic = 0;
  std::size_t reaction = 0;
  for (const Equation& e : g.equations) {
    if (e.type != EquationType::Algebraic) continue;
    ++algebraic;
    const bool is_reaction = e.label.rfind("reaction ", 0) == 0;
    if (algebraic >= 4 && is_reaction) ++reaction;
    if (algebraic <= 4) continue;
    if (!e.terms.empty() && e.terms[0].kind == TermKind::Variable && g.variables[static_cast<std::size_t>(e.terms[0].item) - 1] == "PH")
      break;
    std::map<std::string, double> coef;
    if (is_reaction) {
      const ChemReaction& r = m.reactions[reaction - 1];
      double vapour = 0.0;
      for (const auto& [n, nu] : r.left) {
        coef["L" + n] = coef["A" + n] = nu;
        for (std::size_t i = 0; i < m.species.size(); ++i)
          if (m.species[i].name == n && cls[i].vapour) vapour += nu;
      }
      for (const auto& [n, nu] : r.right) coef["L" + n] = coef["A" + n] = -nu;
      coef[r.name] = 1.0;
      coef["LPT"] = vapour;
    }
    for (int v : e.variables) {
      const auto it = coef.find(g.variables[static_cast<std::size_t>(v - 1)]);
      out.push_back(it == coef.end() ? 0.0 : it->second);
    }
  }
  return out;
}

// The mixed-solvent section (framework 1): its species are water, then the neutral aqueous
// species, then the ions (the model's order within each group), each with its molar mass and
// UNIQUAC r and q; water has its own rows of density (mol/L, A / B^(1 + (1 - T/C)^D): the
// DIPPR-105 coefficients of Perry's Chemical Engineers' Handbook, 7th ed., Table 2-30) and of
// dielectric constant (a + b/T + c/T^2: the least-squares fit, 0 to 100 C, to Malmberg and
// Maryott, J. Res. Natl. Bur. Stand. 56, 1 (1956), within 0.005 %). The short-range pair
// energies of the description become the unsymmetric pair records (control item 57, records of
// 12 values: the two mixed-solvent species numbers, then the constant energies of (i, j) and
// (j, i), the temperature and composition terms 0); there are no middle-range coefficients.
void add_mixed_solvent(const ChemModel& m, const std::vector<SpeciesClass>& cls, ModelSpec& s) {
  s.framework = 1;
  MixedSolventSection& x = s.mixed_solvent;
  std::vector<int> order = {1};
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 1; i < m.species.size(); ++i)
      if (pass == 0 ? (cls[i].aqueous && !cls[i].ion) : cls[i].ion) order.push_back(static_cast<int>(i) + 1);
  x.species = static_cast<int>(order.size());
  x.imseb.assign(m.species.size(), 0);
  for (const int sp : order) {
    const ChemSpecies& c = m.species[static_cast<std::size_t>(sp - 1)];
    x.imsea.push_back(sp);
    x.imseb[static_cast<std::size_t>(sp - 1)] = static_cast<int>(x.imsea.size());
    x.msepa.push_back(s.species[static_cast<std::size_t>(sp - 1)].molar_mass);
    UniquacSize u;
    for (const UniquacSize& e : m.uniquac)
      if (e.species == c.name) u = e;
    x.msepb.push_back(u.r);
    x.msepc.push_back(u.q);
  }
  x.msev4.assign(4 * order.size(), 0.0);
  x.mser4.assign(4 * order.size(), 0.0);
  x.mser6.assign(6 * order.size(), 0.0);
  const double density[4] = {5.459, 0.30542, 647.13, 0.081};
  const double dielectric[3] = {-59.1304, 50335.6, -2790730.0};
  std::copy(density, density + 4, x.msev4.begin());
  std::copy(dielectric, dielectric + 3, x.mser4.begin());
  x.uq_width = 12;
  for (const UniquacPair& u : m.uniquac_pairs) {
    std::vector<double> record(12, 0.0);
    for (std::size_t i = 0; i < m.species.size(); ++i) {
      if (m.species[i].name == u.first) record[0] = x.imseb[i];
      if (m.species[i].name == u.second) record[1] = x.imseb[i];
    }
    record[2] = u.first_second;
    record[3] = u.second_first;
    x.uq_records.insert(x.uq_records.end(), record.begin(), record.end());
  }
}

void append_term_column(ModelSpec& s, std::vector<int> code, std::vector<int> num, std::vector<double> cof) {
  const std::size_t w = static_cast<std::size_t>(s.reaction_width + 2);
  code.resize(w, 0);
  num.resize(w, 0);
  cof.resize(w, 0.0);
  s.neqspa.insert(s.neqspa.end(), code.begin(), code.end());
  s.neqspb.insert(s.neqspb.end(), num.begin(), num.end());
  s.ceqsp.insert(s.ceqsp.end(), cof.begin(), cof.end());
}

ModelSpec build_model(const ChemModel& m) {
  const GeneratedSystem g = generate(m);
  const std::vector<SpeciesClass> cls = species_classes(m);
  ModelSpec s;
  s.titles = {m.title};
  auto mass = [&](const std::vector<std::pair<int, double>>& comp) {
    double w = 0.0;
    for (const auto& [c, a] : comp)
      for (const ChemElement& e : m.elements)
        if (e.code == c) w += a * e.molar_mass;
    return w;
  };
  for (const ChemSpecies& sp : m.species)
    s.species.push_back(Species{sp.name, static_cast<double>(sp.charge), sp.composition, mass(sp.composition)});
  // Alloy solids: their types (control item 63 and the alloy list).
  if (std::any_of(m.species.begin(), m.species.end(), [](const ChemSpecies& sp) { return sp.alloy != 0; }))
    for (const ChemSpecies& sp : m.species) s.ialloy.push_back(sp.alloy);
  for (const ChemInput& in : m.inputs) s.inputs.push_back(InputSpecies{in.name, in.composition, mass(in.composition)});
  s.composition_slots = 10;
  auto number = [&](const std::string& n) {
    for (std::size_t i = 0; i < m.species.size(); ++i)
      if (m.species[i].name == n) return static_cast<int>(i) + 1;
    return 0;
  };
  for (const ChemReaction& r : m.reactions) {
    // K form 1 takes the fitted coefficients; form 0 the standard states (control item 78).
    Reaction rx{r.name, r.source == KSource::Fitted ? 1.0 : 0.0, r.log10k, {}};
    std::vector<int> code, num;
    std::vector<double> cof;
    for (const auto& [n, nu] : r.left) rx.participants.push_back({number(n), nu});
    for (const auto& [n, nu] : r.right) rx.participants.push_back({number(n), nu});
    s.reactions.push_back(rx);
    s.nleft.push_back(static_cast<int>(r.left.size()));
    // The equation-term table column of the reaction.
    // Each vapour participant adds its pressure term (kind 9, nu ln P) with its own signed
    // coefficient: the fugacity of a vapour species is y phi P, so 2 H2OVAP = 2 H2O holds
    // 2 ln P. Written with coefficient 1 whatever the stoichiometry, such a reaction solved to
    // another equilibrium than its K says: with 2 H2OVAP = 2 H2O (log10 K doubled) pure water
    // boiled at 22.04 atm at 150 C, where the same model written with coefficient 1 gives 4.69.
    std::vector<double> vapour;
    auto side = [&](const std::vector<std::pair<std::string, double>>& list, double sign) {
      for (const auto& [n, nu] : list) {
        const int sp = number(n);
        const bool v = cls[static_cast<std::size_t>(sp - 1)].vapour;
        // A pure solid enters with its activity term only (kind 7), which is 0.
        code.push_back(v ? 2 : cls[static_cast<std::size_t>(sp - 1)].solid ? 7 : 1);
        num.push_back(sp);
        cof.push_back(sign * nu);
        if (v) vapour.push_back(sign * nu);
      }
    };
    side(r.left, -1.0);
    side(r.right, 1.0);
    for (const double nu : vapour) {
      code.push_back(9);
      num.push_back(0);
      cof.push_back(nu);
    }
    code.push_back(10);
    num.push_back(0);
    cof.push_back(-1.0);
    append_term_column(s, std::move(code), std::move(num), std::move(cof));
  }
  for (const ChemElement& e : m.elements) s.elements.push_back(Element{e.code, e.name, e.molar_mass, 0.0});
  for (std::size_t i = 0; i < m.species.size(); ++i)
    if (cls[i].ion) s.ions.push_back(Ion{m.species[i].name, {0.0, 0.0, 0.0}});
  // Balance lists: one row per balanced material (a species or input species once per row,
  // its coefficients of the material's codes summed).
  const Balances mats = balances(m);
  CompressedRows& b = s.materials;
  b.start.push_back(1);
  for (const int mat : mats.rows) {
    auto amount = [&](const std::vector<std::pair<int, double>>& comp) {
      double sum = 0.0;
      for (const auto& [c, a] : comp)
        if (mats.material(c) == mat) sum += a;
      return sum;
    };
    for (std::size_t i = 0; i < m.species.size(); ++i)
      if (const double a = amount(m.species[i].composition); a != 0.0) {
        b.ix1.push_back(static_cast<int>(i) + 1);
        b.a.push_back(a);
      }
    for (std::size_t i = 0; i < m.inputs.size(); ++i)
      if (const double a = amount(m.inputs[i].composition); a != 0.0) {
        b.ix1.push_back(static_cast<int>(i) + 1);
        b.a.push_back(-a);
      }
    b.start.push_back(static_cast<int>(b.ix1.size()) + 1);
    b.ix2.push_back(mat);
  }
  b.ix2.push_back(mats.out);
  s.mrglst = m.merge;
  // Vapour-phase species with their critical constants.
  std::size_t nv = 0;
  for (std::size_t i = 0; i < m.species.size(); ++i) {
    if (!cls[i].vapour) continue;
    VapourSpecies v;
    if (nv < m.critical.size()) {
      const CriticalData& c = m.critical[nv];
      v.eos = {c.tc, c.pc, c.omega};
      v.rackett = {c.vc, 0.29056 - 0.08775 * c.omega};
      v.transport = {c.dipole, c.diffusion_volume};
      if (c.dipole != 0.0 || c.diffusion_volume != 0.0) s.vapour_transport = true;
    }
    ++nv;
    s.vapour.push_back(v);
  }
  // The equation of state's interaction rows, by vapour-phase number (vapour species k is
  // model species k + 1).
  for (const EosPair& p : m.eos_pairs) {
    const int i = number(p.first) - 1, j = number(p.second) - 1;
    if (i < 1 || j < 1 || !cls[static_cast<std::size_t>(i)].vapour || !cls[static_cast<std::size_t>(j)].vapour)
      fail(m, "equation-of-state pair " + p.first + ", " + p.second + " needs two vapour species");
    s.vpptab.push_back({static_cast<double>(i), static_cast<double>(j), p.k0, p.g, p.k1, p.k2});
  }
  // Standard-state group.
  if (!m.standard_state.empty()) {
    StandardState& st = s.standard_state;
    st.present = true;
    st.helim = {273.15, 573.15, 1.0, 1000.0, 0.0, 0.0, 0.0, 0.0};
    st.direct = 1;
    st.hkf.assign(15 * m.species.size(), 0.0);
    st.hebase.assign(4 * m.species.size(), 0.0);
    for (const StandardStateEntry& e : m.standard_state) {
      const int n = number(e.species);
      if (n == 0) fail(m, "standard-state data for " + e.species + ", which is not a species");
      std::copy(e.par.begin(), e.par.end(), st.hkf.begin() + 15 * (n - 1));
      std::copy(e.base.begin(), e.base.end(), st.hebase.begin() + 4 * (n - 1));
    }
    // A solid's row: formation Gibbs energy, entropy, heat-capacity coefficients a, b, c,
    // molar volume.
    for (const SolidData& d : m.solids) {
      const int n = number(d.species);
      const double row[6] = {d.gf, d.s, d.a, d.b, d.c, d.volume};
      std::copy(row, row + 6, st.hkf.begin() + 15 * (n - 1));
    }
    st.thkval.assign(15 * m.reactions.size(), 0.0);
  }
  // Volumetric pair terms: the two species' numbers, then beta0's and beta1's coefficients.
  for (const DensityPair& p : m.density_pairs) {
    const int i = number(p.first), j = number(p.second);
    if (i == 0 || j == 0) fail(m, "density pair " + p.first + ", " + p.second + " names a species the model lacks");
    if (m.standard_state.empty()) fail(m, "density pair " + p.first + ", " + p.second + " without the standard-state group");
    s.denpaq.push_back({static_cast<double>(i), static_cast<double>(j), p.beta0[0], p.beta0[1], p.beta0[2], p.beta1[0],
                        p.beta1[1], p.beta1[2]});
  }
  // Solids: the solid-type entries (molar volume, temperature range of the data), the
  // scaling-tendency entries (form 2: Gibbs energy and enthalpy of dissolution at 25 C; the
  // model's K variable of the same name takes precedence), and the trial-precipitate term
  // coefficients.
  for (const SolidData& d : m.solids) {
    SolidEntry e;
    e.density = {d.volume, 0.0};
    e.sublimation = {d.tmin, d.tmax};
    s.solids.push_back(e);
    ScalingEntry sc;
    sc.name = d.species;
    // Form code first, then the Gibbs energy and the enthalpy of dissolution.
    sc.par = {2.0, d.dg_dissolution, d.dh_dissolution, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    s.scaling.push_back(sc);
  }
  if (!m.solids.empty()) s.trpval = trial_precipitate_coefficients(m, cls, g);
  // Pitzer parameters: the cation-anion entries in the first interaction set (cation, anion,
  // kind 1 beta0, 2 beta1, 4 Cphi; the eight terms of the temperature function), the mixing
  // entries in the second (kind 11 theta and 12 psi of two cations, 13 and 14 of two anions;
  // of a neutral solute: 1 lambda with a neutral, 2 with a cation, 3 with an anion, 4 zeta
  // with a cation and an anion), and the numbers of cations, anions and neutral solutes that
  // the engine's position lists hold.
  if (m.activity == ActivityOption::Pitzer) {
    s.pitzer = true;
    for (std::size_t i = 0; i < m.species.size(); ++i) {
      if (cls[i].ion) ++s.pitzer_counts[m.species[i].charge > 0 ? 0 : 1];
      else if (cls[i].aqueous) ++s.pitzer_counts[2];
    }
    for (const PitzerPair& p : m.pitzer) {
      const int c = number(p.cation), a = number(p.anion);
      for (const auto& [kind, v] : {std::pair{1, &p.beta0}, std::pair{2, &p.beta1}, std::pair{4, &p.cphi}}) {
        s.ipa_idx.push_back({c, a, kind, 0});
        std::array<double, 10> cof{};
        std::copy(v->c.begin(), v->c.end(), cof.begin());
        s.ipa_cof.push_back(cof);
      }
    }
    for (const PitzerMixing& x : m.pitzer_mixing) {
      const int e1 = number(x.first), e2 = number(x.second), e3 = x.third.empty() ? 0 : number(x.third);
      const auto at = [&](int e) { return static_cast<std::size_t>(e - 1); };
      const int z1 = m.species[at(e1)].charge, z2 = m.species[at(e2)].charge;
      int kind = (z1 > 0 ? 11 : 13) + (e3 > 0 ? 1 : 0);
      if (z1 == 0) kind = e3 > 0 ? 4 : (z2 > 0 ? 2 : (z2 < 0 ? 3 : 1));
      s.ipb_idx.push_back({e1, e2, e3, kind});
      s.ipb_cof.push_back(x.value.c);
    }
  }
  if (m.activity == ActivityOption::MixedSolvent) add_mixed_solvent(m, cls, s);
  // The surface group: per species its site (ISCPA), its diffuse-layer divisor and plane
  // charges; per reaction its charge changes; per site its number and, in rows 2 to 5 of its
  // five parameters, the values of its parameter variables.
  if (m.surface.model != 0) {
    const SurfaceModel& x = m.surface;
    SurfaceGroup& sg = s.surface;
    s.surface_present = true;
    sg.model = x.model;
    const std::size_t nu = m.species.size(), nk = m.reactions.size();
    sg.scpva.assign(nu, 0.0);
    sg.scpvb.assign(nu, 0.0);
    sg.scpvc.assign(nu, 0.0);
    sg.iscpa.assign(nu, 0);
    sg.iscpb.assign(nu, 0);
    for (const SurfaceSpecies& sp : x.species) {
      const std::size_t i = static_cast<std::size_t>(number(sp.species) - 1);
      sg.iscpa[i] = sp.site;
      sg.scpva[i] = sp.divisor;
      sg.scpvb[i] = sp.zb;
      sg.scpvc[i] = sp.zd;
    }
    sg.scrxv.assign(nk, 0.0);
    sg.scrxa.assign(nk, 0.0);
    sg.scrxb.assign(nk, 0.0);
    for (const SurfaceReaction& r : x.reactions)
      for (std::size_t k = 0; k < nk; ++k)
        if (m.reactions[k].name == r.reaction) {
          sg.scrxv[k] = r.dz;
          sg.scrxa[k] = r.dzb;
          sg.scrxb[k] = r.dzd;
        }
    for (const SurfaceSite& site : x.sites) {
      sg.isite.push_back(site.number);
      for (const double v : {0.0, site.p1, site.p2, site.c1, site.c2}) sg.sitpar.push_back(v);
    }
  }
  second_liquid_tables(m, cls, s);
  kinetic_tables(m, s);
  s.equations = serialise(g);
  return s;
}

namespace {

std::string term_text(const GeneratedSystem& g, const Term& t) {
  auto vn = [&](double v) {
    const int n = static_cast<int>(v);
    return n >= 1 && n <= static_cast<int>(g.variables.size()) ? g.variables[static_cast<std::size_t>(n - 1)] : "?";
  };
  std::string s;
  switch (t.kind) {
    case TermKind::Variable: s = vn(t.item); break;
    case TermKind::Constant: s = number_text(t.item); break;
    case TermKind::Text: s = "{" + t.text + "}"; break;
    case TermKind::Function: {
      s = "F" + std::to_string(static_cast<int>(t.item)) + "(";
      for (std::size_t k = 0; k < t.args.size(); ++k) {
        if (k) s += ",";
        s += t.args[k].code == 2 ? vn(t.args[k].value) : number_text(t.args[k].value);
      }
      s += ")";
      break;
    }
  }
  if (t.coef != 1) s = std::to_string(t.coef) + "*" + s;
  return s;
}

}  // namespace

static std::string padded_right(std::string s, std::size_t w) {
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

std::string listing(const ChemModel& m, const GeneratedSystem& g) {
  std::string out;
  auto line = [&](const std::string& l) { out += l + "\n"; };
  line("MODEL " + m.name + ": " + m.title);
  const char* option = m.activity == ActivityOption::Ideal    ? "IDEAL"
                       : m.activity == ActivityOption::Pitzer ? "PITZER"
                                                              : "MIXED-SOLVENT";
  const char* vapour = m.vapour == VapourOption::None                   ? "NONE"
                       : equation_of_state_vapour(m, species_classes(m)) ? "EQUATION OF STATE"
                                                                          : "IDEAL";
  line(std::string("ACTIVITY OPTION ") + option + ", VAPOUR OPTION " + vapour);
  line("");
  line("   K VALUES (ln K ON THE MOLE-FRACTION SCALE; T IN K, P IN ATM)");
  for (const ChemReaction& r : m.reactions) {
    std::string eq;
    for (const auto* side : {&r.left, &r.right}) {
      std::string part;
      for (const auto& [n, nu] : *side) part += (part.empty() ? "" : " + ") + (nu == 1.0 ? std::string() : number_text(nu) + " ") + n;
      eq += eq.empty() ? part : " = " + part;
    }
    line("  " + padded_right(r.name, 16) + eq);
    if (r.source == KSource::Fitted) {
      const auto& a = r.log10k;
      std::string f = "      FITTED (FORM 1): LOG10 K(MOLAL) = " + number_text(a[0] + a[4]);
      const char* tail[] = {"", "/T", "*T", "*T^2", "", "*P", "*P^2"};
      for (int k : {1, 2, 3, 5, 6})
        if (a[static_cast<std::size_t>(k)] != 0.0)
          f += (a[static_cast<std::size_t>(k)] < 0 ? " - " : " + ") + number_text(std::fabs(a[static_cast<std::size_t>(k)])) + tail[k];
      line(f);
    } else {
      line("      STANDARD STATES (FORM 0): -SUM(NU G)/(R T), G OF H2O FROM THE WATER EQUATION OF STATE,");
      line("      OF THE OTHERS FROM THE STANDARD-STATE TABLE");
    }
  }
  line("");
  if (!m.uniquac_pairs.empty()) {
    line("   SHORT-RANGE PAIR ENERGIES OF THE MIXED-SOLVENT MODEL (J/MOL; TAU = EXP(-E/(R T)))");
    for (const UniquacPair& u : m.uniquac_pairs) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "  %-16s%-16s E(1,2) = %.8g   E(2,1) = %.8g", u.first.c_str(), u.second.c_str(),
                    u.first_second, u.second_first);
      line(buf);
    }
    line("");
  }
  if (const std::string block = second_liquid_listing(m, species_classes(m)); !block.empty()) {
    out += block;
    line("");
  }
  if (const std::string block = kinetic_listing(m); !block.empty()) {
    out += block;
    line("");
  }
  line("   N(1) =" + base::fmt_I(static_cast<long long>(g.variables.size()), 5) + "   VARIABLES (KV(5): 1 UNKNOWN, 2 FIXED)");
  for (std::size_t i = 0; i < g.variables.size(); ++i)
    line(base::fmt_I(static_cast<long long>(i + 1), 6) + "  " + padded_right(g.variables[i], 16) +
         base::fmt_I(g.state[i], 4));
  line("");
  line("   N(2) =" + base::fmt_I(static_cast<long long>(g.equations.size()), 5) +
       "   EQUATIONS (ALGEBRAIC: RESIDUAL = FIRST TERM - THE OTHERS; DEFINE: VARIABLE = SUM)");
  int alg = 0;
  for (std::size_t e = 0; e < g.equations.size(); ++e) {
    const Equation& q = g.equations[e];
    std::string head = base::fmt_I(static_cast<long long>(e + 1), 6) + "  ";
    std::string body;
    if (q.type == EquationType::Algebraic) {
      head += "ALG" + base::fmt_I(++alg, 4) + "  ";
      body = term_text(g, q.terms[0]);
      for (std::size_t k = 1; k < q.terms.size(); ++k) {
        // A later term is subtracted: show a negative coefficient as an addition.
        Term t = q.terms[k];
        const bool plus = t.coef < 0;
        if (plus) t.coef = -t.coef;
        body += (plus ? " + " : " - ") + term_text(g, t);
      }
      body += " = 0";
    } else {
      head += "DEFINE   ";
      body = term_text(g, q.terms[0]) + " =";
      for (std::size_t k = 1; k < q.terms.size(); ++k) body += (k > 1 ? " + " : " ") + term_text(g, q.terms[k]);
    }
    line(head + padded_right(q.label, 26) + body);
    std::string vars = "              VARIABLES:";
    for (int v : q.variables) vars += " " + g.variables[static_cast<std::size_t>(v - 1)];
    line(vars);
  }
  return out;
}

}  // namespace tools
