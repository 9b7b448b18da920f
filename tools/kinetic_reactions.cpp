/*
 * Turns a model's list of kinetic reactions into the equations, balance entries, numeric tables
 * and report text that describe them. The reactions are checked first; the variables are then
 * registered in the system builder, and the equations and balance terms find them there again by
 * name. A reaction's position in the list, counted from 1, is the number that ties its variables,
 * equations and table entries together. The numeric tables are filled from the model itself and
 * need the material rows to be in place. A model without kinetic reactions adds nothing anywhere.
 */
#include "tools/kinetic_reactions.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tools/model_builder.hpp"

namespace tools {

namespace {

[[noreturn]] void fail(const ChemModel& m, const std::string& what) {
  throw std::invalid_argument("model " + m.name + ": " + what);
}

// Reaction indices run from 0 in the loops and from 1 in names, so index 0 with stem "RATE" gives
// "RATE1".
std::string numbered(const char* stem, std::size_t k) { return stem + std::to_string(k + 1); }

// A linear search giving the 0-based position. An unknown name throws rather than returning a
// marker, so callers use the result as an index unchecked.
std::size_t index_of(const ChemModel& m, const std::string& name) {
  for (std::size_t i = 0; i < m.species.size(); ++i)
    if (m.species[i].name == name) return i;
  fail(m, "kinetic reaction species " + name + " is not a species of the model");
}

// Element `code` formed per unit extent of reaction r (negative when consumed).
double formed(const ChemModel& m, const KineticReactionData& r, int code) {
  // Reactants count negative and products positive, so a species on both sides enters with its net
  // amount. For H2O = HION + OHION, hydrogen gives -2 + 1 + 1 = 0.
  double d = 0.0;
  for (const auto& [list, sign] : {std::pair{&r.reactants, -1.0}, std::pair{&r.products, 1.0}})
    for (const auto& [n, nu] : *list)
      for (const auto& [c, a] : m.species[index_of(m, n)].composition)
        if (c == code) d += sign * nu * a;
  return d;
}

Term variable_term(int v) { return Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}}; }
Term constant_term(double c) { return Term{TermKind::Constant, 1, c, {}, {}}; }

// A positive keq takes precedence over kr: kf 5e4 with keq 4 gives 1.25e4. With keq 0 the given kr
// is used, and 0 there means no reverse reaction.
double reverse_constant(const KineticReactionData& r) { return r.keq > 0.0 ? r.kf / r.keq : r.kr; }

// Six significant digits, for the listing only; the equations and tables take the unrounded
// values.
std::string text_of(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

// Throws std::invalid_argument at the first rule broken. `cls` must run parallel to m.species,
// since one index serves both.
void check_kinetics(const ChemModel& m, const std::vector<SpeciesClass>& cls) {
  const auto& rs = m.kinetics.reactions;
  if (rs.empty()) {
    if (m.kinetics.time_step) fail(m, "a kinetic time step without kinetic reactions");
    return;
  }
  if (rs.size() > 99) fail(m, "more than 99 kinetic reactions");
  for (std::size_t k = 0; k < rs.size(); ++k) {
    const KineticReactionData& r = rs[k];
    const std::string name = "kinetic reaction " + std::to_string(k + 1);
    if (r.reactants.empty() || r.products.empty()) fail(m, name + " needs reactants and products");
    if (r.reactants.size() + r.products.size() > 20) fail(m, name + " has more than 20 species");
    for (const auto* list : {&r.reactants, &r.products})
      for (const auto& [n, nu] : *list) {
        // Written as a negation so that a NaN coefficient is refused too.
        if (!(nu > 0.0)) fail(m, name + ": coefficients are positive");
        const SpeciesClass& c = cls[index_of(m, n)];
        if (c.vapour || c.solid) fail(m, name + ": " + n + " is not a dissolved species or water");
      }
    if (!(r.kf > 0.0) || r.kr < 0.0 || r.keq < 0.0 || !std::isfinite(r.kf) || !std::isfinite(r.kr) || !std::isfinite(r.keq))
      fail(m, name + " needs a positive forward constant and a reverse constant or equilibrium constant of 0 or more");
    double z = 0.0;
    for (const auto& [list, sign] : {std::pair{&r.reactants, -1.0}, std::pair{&r.products, 1.0}})
      for (const auto& [n, nu] : *list) z += sign * nu * m.species[index_of(m, n)].charge;
    // The tolerance absorbs rounding in sums of fractional coefficients.
    if (std::abs(z) > 1e-9) fail(m, name + " does not balance the charge");
  }
}

// Must run before the equations and balance terms are built, because they look these names up. KEQ
// exists only for a reaction with a positive keq, so each later lookup of it repeats that test.
void kinetic_variables(const ChemModel& m, SystemBuilder& b) {
  const auto& rs = m.kinetics.reactions;
  if (rs.empty()) return;
  if (m.kinetics.time_step) b.add_variable("TSTEP", 2);
  for (std::size_t k = 0; k < rs.size(); ++k) {
    for (const char* stem : {"RATE", "EXT", "KRCF", "KRCR"}) b.add_variable(numbered(stem, k), 2);
    if (rs[k].keq > 0.0) b.add_variable(numbered("KEQ", k), 2);
  }
}

void kinetic_equations(const ChemModel& m, SystemBuilder& b) {
  const auto& rs = m.kinetics.reactions;
  if (rs.empty()) return;
  // The equilibrium constants before the rates that read them; the rate constants, which only
  // the report reads, last (so that no text term ends the table).
  for (std::size_t k = 0; k < rs.size(); ++k)
    if (rs[k].keq > 0.0)
      b.add(EquationType::Define, "equilibrium constant " + std::to_string(k + 1),
            {variable_term(b.var(numbered("KEQ", k))), constant_term(rs[k].keq)}, {});
  for (std::size_t k = 0; k < rs.size(); ++k) {
    const KineticReactionData& r = rs[k];
    // The function term carries only the reaction number, so the variables the rate depends on are
    // listed separately here.
    std::vector<int> implicit;
    for (const auto* list : {&r.reactants, &r.products})
      for (const auto& [n, nu] : *list) {
        const std::size_t s = index_of(m, n);
        implicit.push_back(b.var("L" + m.species[s].name));
        implicit.push_back(b.var("A" + m.species[s].name));
      }
    implicit.push_back(b.var("T"));
    implicit.push_back(b.var("VOLLIQ"));
    if (r.keq > 0.0) implicit.push_back(b.var(numbered("KEQ", k)));
    b.add(EquationType::Define, "rate " + std::to_string(k + 1),
          {variable_term(b.var(numbered("RATE", k))),
           Term{TermKind::Function, 1, 13.0, {Arg{1, 1.0}, Arg{1, static_cast<double>(k + 1)}, Arg{1, 1.0}}, {}}},
          implicit);
  }
  for (std::size_t k = 0; k < rs.size(); ++k) {
    const int ext = b.var(numbered("EXT", k));
    // With a time step the extent is the product of two variables, written as a text term such as
    // "RATE1*TSTEP"; otherwise it equals the rate.
    if (m.kinetics.time_step)
      b.add(EquationType::Define, "extent " + std::to_string(k + 1),
            {variable_term(ext), Term{TermKind::Text, 1, 0.0, {}, numbered("RATE", k) + "*TSTEP"}}, {});
    else
      b.add(EquationType::Define, "extent " + std::to_string(k + 1), {variable_term(ext), variable_term(b.var(numbered("RATE", k)))}, {});
  }
  for (std::size_t k = 0; k < rs.size(); ++k) {
    b.add(EquationType::Define, "forward constant " + std::to_string(k + 1),
          {variable_term(b.var(numbered("KRCF", k))), constant_term(rs[k].kf)}, {});
    b.add(EquationType::Define, "reverse constant " + std::to_string(k + 1),
          {variable_term(b.var(numbered("KRCR", k))), constant_term(reverse_constant(rs[k]))}, {});
  }
}

// Gives the extents that belong in the balance of element `code`. A reaction that leaves the
// element's total unchanged is left out, by the same test that fills the rows in kinetic_tables.
std::vector<int> kinetic_balance_variables(const ChemModel& m, const SystemBuilder& b, int code) {
  std::vector<int> out;
  const auto& rs = m.kinetics.reactions;
  for (std::size_t k = 0; k < rs.size(); ++k)
    if (formed(m, rs[k], code) != 0.0) out.push_back(b.var(numbered("EXT", k)));
  return out;
}

// Needs s.materials already filled, since its rows set the number and order of the rows built
// here.
void kinetic_tables(const ChemModel& m, ModelSpec& s) {
  const auto& rs = m.kinetics.reactions;
  if (rs.empty()) return;
  for (const KineticReactionData& r : rs) {
    KineticReaction k;
    for (const auto& [list, sign] : {std::pair{&r.reactants, -1.0}, std::pair{&r.products, 1.0}})
      for (const auto& [n, nu] : *list) {
        k.species.push_back(static_cast<int>(index_of(m, n)) + 1);
        k.coef.push_back(sign * nu);
        // The species is appended first, so its size gives the slot: the first species writes
        // par[6], and the 20 allowed by check_kinetics end at par[25].
        k.par[6 + k.species.size() - 1] = nu;  // the order of the term is its coefficient
      }
    k.par[2] = r.kf;
    // -1 marks a reverse constant that follows from keq; it cannot be mistaken for a given kr,
    // which check_kinetics keeps at 0 or more.
    k.par[5] = r.keq > 0.0 ? -1.0 : r.kr;
    s.kinetic_reactions.push_back(k);
  }
  // The kinetic coefficient lists share the material balance rows: row j is the element
  // materials.ix2[j - 1].
  const CompressedRows& mat = s.materials;
  CompressedRows& kin = s.kinetic;
  kin = {};
  // Row starts count from 1, and each row ends where the next begins. A row no reaction touches
  // repeats the previous start, so there is one more start than rows.
  kin.start.push_back(1);
  const std::size_t rows = mat.start.empty() ? 0 : mat.start.size() - 1;
  for (std::size_t j = 0; j < rows; ++j) {
    for (std::size_t k = 0; k < rs.size(); ++k)
      if (const double d = formed(m, rs[k], mat.ix2[j]); d != 0.0) {
        kin.ix1.push_back(static_cast<int>(k) + 1);
        // The sign is reversed: a reaction consuming 2 of the element per unit extent has d = -2
        // and is stored as +2.
        kin.a.push_back(-d);
      }
    kin.start.push_back(static_cast<int>(kin.ix1.size()) + 1);
  }
}

std::string kinetic_listing(const ChemModel& m) {
  const auto& rs = m.kinetics.reactions;
  if (rs.empty()) return {};
  std::string out = "   KINETIC REACTIONS (RATE LAW 1: RATE = KF PROD(A REACTANTS) - KR PROD(A PRODUCTS), TIMES VOLLIQ/1000;\n"
                    "   KF, KR IN GMOL/(H M3); EXTENT = RATE" +
                    std::string(m.kinetics.time_step ? " * TSTEP, GMOL)" : ", GMOL/H)") + "\n";
  for (std::size_t k = 0; k < rs.size(); ++k) {
    const KineticReactionData& r = rs[k];
    std::string eq;
    for (const auto* list : {&r.reactants, &r.products}) {
      std::string part;
      for (const auto& [n, nu] : *list) part += (part.empty() ? "" : " + ") + (nu == 1.0 ? std::string() : text_of(nu) + " ") + n;
      // An empty `eq` means the reactant side is being written; this relies on check_kinetics
      // refusing a reaction without reactants.
      eq += eq.empty() ? part : " = " + part;
    }
    std::string line = "  " + numbered("RATE", k);
    // Pads the label so that the reaction equations line up; even "RATE99" with its indent takes
    // only 8 of the 18 columns.
    line.resize(18, ' ');
    out += line + eq + "\n";
    out += "      KF = " + text_of(r.kf) +
           (r.keq > 0.0 ? ", KR = KF/KEQ" + std::to_string(k + 1) + ", KEQ = " + text_of(r.keq) : ", KR = " + text_of(r.kr)) + "\n";
  }
  for (const std::string& n : m.kinetics.notes) out += "   " + n + "\n";
  return out;
}

}  // namespace tools
