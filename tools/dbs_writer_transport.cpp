/*
 * Derives the control items of a transport-property section from its lists and writes the tables
 * those items announce. `add_items` records the list sizes, and `write_transport_section` asks
 * `item` for each count, skipping a table group whose count is below 1. The helpers in between
 * turn a list of records into flat integer or real tables, one per field or group of fields, using
 * default records where a count exceeds its list. The order of the writes is the layout of the
 * section.
 */
#include "tools/dbs_writer_transport.hpp"

#include <algorithm>
#include <array>
#include <type_traits>
#include <string_view>

#include "tools/dbs_writer.hpp"

namespace tools {

// Sets its items unconditionally: an empty list stores 0 over whatever the map held. The list
// items count records, not the values written for them, so three solvent pairs give 3 however many
// parameters each has.
void TransportSection::add_items(std::map<int, int>& it) const {
  auto n = [](const auto& v) { return static_cast<int>(v.size()); };
  it[82] = n(solvents);
  it[83] = n(solvent_pairs);
  it[84] = n(solvent_triples);
  it[85] = n(limiting_points);
  it[86] = n(limiting_tables);
  it[87] = n(sizes);
  it[88] = n(limiting_constituents);
  it[89] = n(limiting_counts);
  it[90] = n(conductivity_pairs);
  it[91] = n(viscosity_coefficients);
  it[92] = n(viscosity_constituents);
  it[93] = n(viscosity_counts);
  it[94] = n(viscosity_pairs);
  it[95] = n(diffusivity);
  it[110] = extended ? 1 : 0;
  it[111] = n(thermal_coefficients);
  it[112] = n(thermal_pairs);
  it[113] = n(surface_pairs);
  // Stored as given, not as a count; the writer compares it with 2 and 3 to choose the width of
  // the interfacial table.
  it[116] = interfacial_form;
  it[117] = n(interfacial_pairs);
}

namespace {

// Entry e of a list, or a default entry where the count runs past the list.
template <class T>
T entry(const std::vector<T>& v, long long e) {
  // Returns a copy, so the default record can be handed out the same way as a stored one. e must
  // not be negative, which holds for the loops here since they start at 0.
  return e < static_cast<long long>(v.size()) ? v[static_cast<std::size_t>(e)] : T{};
}

// The per-entry values of a list: `per` values of each of `count` entries.
template <class T, class F>
std::vector<double> per_entry(const std::vector<T>& v, long long count, int per, F&& value) {
  // Values of one entry stay together: two entries with per = 3 come out as e0k0, e0k1, e0k2,
  // e1k0, e1k1, e1k2. The solvent tables use the opposite order. A `per` of 0 gives an empty list.
  std::vector<double> out;
  for (long long e = 0; e < count; ++e) {
    const T x = entry(v, e);
    for (int k = 0; k < per; ++k) out.push_back(value(x, k));
  }
  return out;
}
// The integers of each of `count` entries: one, or an array of them.
template <class T, class F>
std::vector<int> int_entry(const std::vector<T>& v, long long count, F&& value) {
  std::vector<int> out;
  for (long long e = 0; e < count; ++e) {
    const auto x = value(entry(v, e));
    // The branch is chosen at compile time because an integer has no begin() and an array cannot
    // be pushed into a list of int. The const on x does not matter to the integral test.
    if constexpr (std::is_integral_v<decltype(x)>) {
      out.push_back(x);
    } else {
      out.insert(out.end(), x.begin(), x.end());
    }
  }
  return out;
}

// Reads past the array yield 0.0, so a coefficient count larger than the array in the record pads
// the table instead of reading out of bounds.
template <std::size_t N>
double at(const std::array<double, N>& a, int k) {
  return k >= 0 && static_cast<std::size_t>(k) < N ? a[static_cast<std::size_t>(k)] : 0.0;
}

// Both tables are built from the same n, so key and value stay matched by position even when the
// count differs from the list's length.
void pair_list(DbsWriter& w, std::string_view title, const std::vector<TransportPairRecord>& v, long long n) {
  w.ints(std::string(title) + " KEYS", int_entry(v, n, [](const TransportPairRecord& r) { return r.key; }));
  w.reals(std::string(title) + " VALUES", per_entry(v, n, 1, [](const TransportPairRecord& r, int) { return r.value; }));
}

void constituents(DbsWriter& w, std::string_view title, const std::vector<TransportConstituent>& v, long long n) {
  // Slot and species alternate within one table: slot 0, species 0, slot 1, species 1. The
  // coefficients and links follow as tables of one integer per entry.
  w.ints(std::string(title) + " SLOTS", int_entry(v, n, [](const TransportConstituent& c) { return std::array{c.slot, c.species}; }));
  w.ints(std::string(title) + " COEFFICIENTS",
         int_entry(v, n, [](const TransportConstituent& c) { return c.coefficient; }));
  w.ints(std::string(title) + " LINKS",
         int_entry(v, n, [](const TransportConstituent& c) { return c.link; }));
}

void counts(DbsWriter& w, std::string_view title, const std::vector<TransportSpeciesCount>& v, long long n) {
  w.ints(std::string(title) + " SPECIES",
         int_entry(v, n, [](const TransportSpeciesCount& c) { return c.species; }));
  // The second table carries the bare title; the one before it holds the species each count
  // belongs to.
  w.ints(std::string(title), int_entry(v, n, [](const TransportSpeciesCount& c) { return c.count; }));
}

void indexed(DbsWriter& w, std::string_view title, const std::vector<TransportIndexValue>& v, long long n) {
  w.ints(std::string(title) + " INDICES", int_entry(v, n, [](const TransportIndexValue& x) { return x.index; }));
  w.reals(std::string(title) + " VALUES", per_entry(v, n, 1, [](const TransportIndexValue& x, int) { return x.value; }));
}

}  // namespace

void write_transport_section(DbsWriter& w, const TransportSection& t, const std::function<int(int)>& item) {
  w.mark("transport-property section");
  // Integers of 13 fields of 6 columns, whatever the file's own integer form.
  const bool old_form = w.old_integer_form();
  // Must come before the first integer table of the section, since the writer applies the form to
  // the tables written from then on; the saved form is put back at the end.
  w.set_old_integer_form(false);
  // Decides only whether the extra tables inside the solvent and solvent-pair groups appear. The
  // thermal, surface and interfacial lists further down depend on their own counts.
  const bool xtd = item(110) > 0;
  // These two widths come from the description and not from control items, so changing an item
  // does not alter how many values each solvent or pair gets.
  const int ncf = t.coefficients, npp = t.pair_parameters;

  if (const long long ntr = item(82); ntr >= 1) {
    const auto& sv = t.solvents;
    // A column-major section of ntr rows and `cols` columns.
    auto columns = [&](int cols, auto&& value) {
      // The column is the outer loop: with 2 solvents and 4 columns the order is s0c0, s1c0, s0c1,
      // s1c1 and so on. Swapping the loops would keep the length but put values under the wrong
      // solvent.
      std::vector<double> out;
      for (int c = 0; c < cols; ++c)
        for (long long s = 0; s < ntr; ++s) out.push_back(value(entry(sv, s), c));
      return out;
    };
    auto per_solvent = [&](auto&& value) {
      std::vector<int> out;
      for (long long s = 0; s < ntr; ++s) out.push_back(value(entry(sv, s)));
      return out;
    };
    std::vector<std::string> names;
    // A count above the number of solvents adds names from default records, keeping this table as
    // long as the numeric ones.
    for (long long s = 0; s < ntr; ++s) names.push_back(entry(sv, s).name);
    w.names("SOLVENT NAMES", names);
    w.reals("SOLVENT DENSITY", columns(4, [](const TransportSolvent& x, int c) { return at(x.density, c); }));
    w.reals("SOLVENT DIELECTRIC CONSTANT", columns(2, [](const TransportSolvent& x, int c) { return at(x.dielectric, c); }));
    w.reals("SOLVENT VISCOSITY", columns(ncf, [](const TransportSolvent& x, int c) { return at(x.viscosity, c); }));
    w.ints("SOLVENT VISCOSITY FORM", per_solvent([](const TransportSolvent& x) { return x.viscosity_form; }));
    if (xtd) {
      w.ints("SOLVENT THERMAL CONDUCTIVITY FORM", per_solvent([](const TransportSolvent& x) { return x.thermal_form; }));
      w.ints("SOLVENT SURFACE TENSION FORM", per_solvent([](const TransportSolvent& x) { return x.surface_form; }));
      w.ints("SOLVENT SURFACE TENSION EQUATION", per_solvent([](const TransportSolvent& x) { return x.surface_equation; }));
      w.reals("SOLVENT CRITICAL TEMPERATURE", columns(1, [](const TransportSolvent& x, int) { return x.critical_temperature; }));
      w.reals("SOLVENT THERMAL CONDUCTIVITY", columns(ncf, [](const TransportSolvent& x, int c) { return at(x.thermal, c); }));
      w.reals("SOLVENT SURFACE TENSION", columns(ncf, [](const TransportSolvent& x, int c) { return at(x.surface, c); }));
    }
  }

  if (const long long n = item(83); n >= 1) {
    const auto& v = t.solvent_pairs;
    w.ints("SOLVENT PAIRS", int_entry(v, n, [](const TransportSolventPair& p) { return std::array{p.s, p.t}; }));
    w.reals("SOLVENT PAIR VISCOSITY A", per_entry(v, n, npp, [](const TransportSolventPair& p, int k) { return at(p.visa, k); }));
    w.reals("SOLVENT PAIR VISCOSITY B", per_entry(v, n, npp, [](const TransportSolventPair& p, int k) { return at(p.visb, k); }));
    if (xtd) {
      w.reals("SOLVENT PAIR THERMAL CONDUCTIVITY",
              per_entry(v, n, npp, [](const TransportSolventPair& p, int k) { return at(p.thermal, k); }));
      w.reals("SOLVENT PAIR SURFACE TENSION FACTOR",
              per_entry(v, n, 2, [](const TransportSolventPair& p, int k) { return at(p.surface_factor, k); }));
      w.reals("SOLVENT PAIR SURFACE TENSION B", per_entry(v, n, 1, [](const TransportSolventPair& p, int) { return p.surface_b; }));
      // Written only in the extended form, with 4 values per pair for form 2 and 6 for form 3. Any
      // other form leaves the table out altogether.
      if (item(116) == 2 || item(116) == 3) {
        w.reals("SOLVENT PAIR INTERFACIAL TENSION",
                per_entry(v, n, item(116) == 2 ? 4 : 6, [](const TransportSolventPair& p, int k) { return at(p.interfacial, k); }));
      }
    }
  }

  if (const long long n = item(84); n >= 1) {
    const auto& v = t.solvent_triples;
    w.ints("SOLVENT TRIPLES", int_entry(v, n, [](const TransportSolventTriple& x) { return std::array{x.s, x.t, x.u}; }));
    // Triples hold one parameter fewer than pairs: 4 pair parameters mean 3 values in each of A
    // and B. The lower bound of 0 covers a pair count of 0.
    const int nv = std::max(0, npp - 1);
    w.reals("SOLVENT TRIPLE A", per_entry(v, n, nv, [](const TransportSolventTriple& x, int k) { return at(x.a, k); }));
    w.reals("SOLVENT TRIPLE B", per_entry(v, n, nv, [](const TransportSolventTriple& x, int k) { return at(x.b, k); }));
  }

  if (const long long n = item(85); n >= 1) {
    const auto& v = t.limiting_points;
    w.ints("LIMITING POINTS", int_entry(v, n, [](const TransportPoint& p) { return std::array{p.point, p.species, p.solvent}; }));
    w.reals("LIMITING POINT TEMPERATURES", per_entry(v, n, 1, [](const TransportPoint& p, int) { return p.temperature; }));
    w.reals("LIMITING POINT VALUES", per_entry(v, n, 1, [](const TransportPoint& p, int) { return p.value; }));
  }

  if (const long long n = item(86); n >= 1) {
    const auto& v = t.limiting_tables;
    w.ints("LIMITING TABLES", int_entry(v, n, [](const TransportTable& x) { return std::array{x.species, x.solvent}; }));
    // Points per table go into an integer table of their own, separate from the species and
    // solvent numbers before it; the temperatures and values belong to the limiting points, which
    // item 85 counts.
    w.ints("LIMITING TABLE POINTS", int_entry(v, n, [](const TransportTable& x) { return x.points; }));
    w.reals("LIMITING TABLE EXTRAPOLATION", per_entry(v, n, 1, [](const TransportTable& x, int) { return x.b; }));
  }

  if (const long long n = item(87); n >= 1) {
    const auto& v = t.sizes;
    w.ints("SIZE SPECIES", int_entry(v, n, [](const TransportSpeciesValue& x) { return x.species; }));
    w.reals("SIZE PARAMETERS", per_entry(v, n, 1, [](const TransportSpeciesValue& x, int) { return x.value; }));
  }

  if (const long long n = item(88); n >= 1) constituents(w, "LIMITING CONSTITUENT", t.limiting_constituents, n);
  if (const long long n = item(89); n >= 1) counts(w, "LIMITING CONSTITUENT COUNT", t.limiting_counts, n);
  if (const long long n = item(90); n >= 1) pair_list(w, "CONDUCTIVITY PAIR LIST", t.conductivity_pairs, n);
  if (const long long n = item(91); n >= 1) indexed(w, "VISCOSITY COEFFICIENT", t.viscosity_coefficients, n);
  // The order of the lists does not follow the item numbers: item 111 sits between 91 and 93.
  if (const long long n = item(111); n >= 1) indexed(w, "THERMAL CONDUCTIVITY COEFFICIENT", t.thermal_coefficients, n);
  // For viscosity the counts come before the constituents, the reverse of the limiting lists
  // above, where item 88 precedes 89.
  if (const long long n = item(93); n >= 1) counts(w, "VISCOSITY CONSTITUENT COUNT", t.viscosity_counts, n);
  if (const long long n = item(92); n >= 1) constituents(w, "VISCOSITY CONSTITUENT", t.viscosity_constituents, n);
  if (const long long n = item(94); n >= 1) pair_list(w, "VISCOSITY PAIR LIST", t.viscosity_pairs, n);
  if (const long long n = item(95); n >= 1) indexed(w, "SELF-DIFFUSIVITY PARAMETER", t.diffusivity, n);
  if (const long long n = item(112); n >= 1) pair_list(w, "THERMAL CONDUCTIVITY PAIR LIST", t.thermal_pairs, n);
  if (const long long n = item(113); n >= 1) pair_list(w, "SURFACE TENSION PAIR LIST", t.surface_pairs, n);
  if (const long long n = item(117); n >= 1) pair_list(w, "INTERFACIAL TENSION PAIR LIST", t.interfacial_pairs, n);
  // Gives the caller back its own integer form, so tables written after this section are laid out
  // as before.
  w.set_old_integer_form(old_form);
}

}  // namespace tools
