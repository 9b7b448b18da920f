/*
 * Turns a `ModelSpec` into the text of a model file, line by line, and remembers at which line
 * each named section begins. `write_model` derives the control items from the list sizes, lays the
 * caller's own items over them and writes the control block. It then uses those same items to
 * decide which sections follow and how long their lists are. Sections carry no index of their own,
 * so their order and the padding of short lists are the format. `DbsWriter` holds the state, a
 * list of lines and a list of marks, while `water_nacl` and `placeholder_equations` build a small
 * complete model to feed it.
 */
#include "tools/dbs_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "modelfile/easy_encrypt.hpp"
#include "modelfile/readdb.hpp"

namespace tools {

namespace {
// Cuts S to W characters or fills it with blanks on the right, so that fields set side by side
// stay in fixed columns. With W 16, "H2O" gets 13 trailing blanks.
std::string padded(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}

// V in a 13-column field, right-aligned after at least one blank, with the most significant
// digits that fit: the shortest "%G" text that reads back as V when one fits, always with a
// decimal point, the exponent without its leading zeros ("E-5"); the reader takes any real
// form in the field.
std::string full_field(double v) {
  // Tries 1 to 17 significant digits and keeps the last text that fits. Seventeen digits are
  // enough to give back any finite double, so the loop needs to go no further.
  std::string best;
  for (int digits = 1; digits <= 17; ++digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    std::string t(buf);
    std::size_t e = t.find('E');
    // A field without a decimal point is read with six implied decimals: always write one.
    if (t.find('.') == std::string::npos) t.insert(e == std::string::npos ? t.size() : e++, ".");
    if (e != std::string::npos) {
      // 1e-5 prints as "1E-05", becomes "1.E-05" with the point and "1.E-5" here. The bound keeps
      // at least one exponent digit. `e` was advanced when the point went in before the E, so it
      // still marks the E.
      std::size_t k = e + 2;  // past the exponent's sign
      while (k + 1 < t.size() && t[k] == '0') t.erase(k, 1);
    }
    // Goes on instead of stopping, because more digits can give a shorter text once %G leaves the
    // exponent form. 1234567890.5 takes 13 characters at 9 digits ("1.23456789E+9"), but 11 at 10
    // digits, and at 11 digits "1234567890.5" fits and reads back exactly.
    if (t.size() > 12) continue;
    best = t;
    // The test reads the unedited `buf`; the added point and the dropped exponent zeros do not
    // change the value. 0.1 stops at one digit, while 1/3 never reads back in 12 characters and
    // ends as "0.3333333333".
    if (std::strtod(buf, nullptr) == v) break;
  }
  // `best` holds at most 12 characters, so the unsigned difference is at least 1 and neighbouring
  // fields stay apart by a blank.
  return std::string(13 - best.size(), ' ') + best;
}
}  // namespace

// Records the 1-based number of the line that will be written next, so it must be called before
// the section's first line. With 4 lines present the mark is 5.
void DbsWriter::mark(std::string name) {
  marks_.emplace_back(std::move(name), static_cast<int>(lines_.size()) + 1);
}

// One call must be one line of the file: a newline inside TEXT would shift the following lines of
// `text()` against the numbers kept in the marks.
void DbsWriter::line(std::string_view text) { lines_.emplace_back(text); }

// Writes the title and then N - 1 rules of 40 dashes. N = 0 writes nothing, which lets a caller
// put its own heading lines in front of the values.
void DbsWriter::header(std::string_view title, int n) {
  for (int i = 0; i < n; ++i) line(i == 0 ? std::string(title) : std::string(40, '-'));
}

// Shared layout of the list writers: FIELD turns one value into a text of fixed width, and
// PER_LINE of them make a line. Eight values at six per line give lines of six and two.
template <class T, class F>
void DbsWriter::fields(std::span<const T> values, int per_line, F&& field) {
  // An empty list still takes one blank line, so a section has at least one line of data after its
  // header.
  if (values.empty()) {
    line("");
    return;
  }
  std::string cur;
  for (std::size_t i = 0; i < values.size(); ++i) {
    cur += field(values[i]);
    // The second condition flushes a last line that is not full. When the count is a multiple of
    // PER_LINE both conditions meet on the same value, so no extra blank line follows.
    if ((i + 1) % static_cast<std::size_t>(per_line) == 0 || i + 1 == values.size()) {
      line(cur);
      cur.clear();
    }
  }
}

// The old form puts 16 numbers of width 4, each with a blank after it, on an 80-column line; the
// newer form puts 13 of width 6 on 78 columns. The choice is made once, when the writer is
// constructed, and holds for the whole file.
void DbsWriter::ints(std::string_view title, std::span<const int> values, int header_lines) {
  header(title, header_lines);
  if (old_form_)
    fields(values, 16, [](int v) { return base::fmt_I(v, 4) + " "; });
  else
    fields(values, 13, [](int v) { return base::fmt_I(v, 6); });
}

// Six fields to a line, formatted by `modelfile::field13`. `reals_full` keeps the same layout and
// differs only in how a number is turned into text.
void DbsWriter::reals(std::string_view title, std::span<const double> values, int header_lines) {
  header(title, header_lines);
  fields(values, 6, [](double v) { return modelfile::field13(v); });
}

// For values that must keep as many digits as 13 columns allow. `write_model` uses it for the
// interaction coefficients.
void DbsWriter::reals_full(std::string_view title, std::span<const double> values, int header_lines) {
  header(title, header_lines);
  fields(values, 6, [](double v) { return full_field(v); });
}

// Five names of 16 columns fill an 80-column line. A longer name is cut at 16 characters, so two
// names that differ only after that become the same in the file.
void DbsWriter::names(std::string_view title, std::span<const std::string> values, int header_lines) {
  header(title, header_lines);
  fields(values, 5, [](const std::string& v) { return padded(v, 16); });
}

// Two texts of 40 columns to a line; anything past the 40th character is dropped.
void DbsWriter::texts(std::string_view title, std::span<const std::string> values, int header_lines) {
  header(title, header_lines);
  fields(values, 2, [](const std::string& v) { return padded(v, 40); });
}

// Packs entries of free length, each closed by a colon, into lines of up to 80 columns and ends
// the list with "END:". An entry is never split, so one longer than 79 characters makes a line
// that is longer than 80.
void DbsWriter::colon_list(std::string_view title, std::span<const std::string> entries) {
  header(title, 3);
  std::string cur;
  for (const std::string& e : entries) {
    // The 1 is the closing colon. At 75 columns an entry of 4 still fits (80), while one of 5
    // starts a new line. The test for an empty `cur` avoids writing a blank line before an
    // overlong first entry.
    if (!cur.empty() && cur.size() + e.size() + 1 > 80) {
      line(cur);
      cur.clear();
    }
    cur += e + ":";
  }
  // "END:" needs four columns: after 76 it closes the same line, after 77 it goes on a line of its
  // own.
  if (cur.size() + 4 > 80) {
    line(cur);
    cur.clear();
  }
  line(cur + "END:");
}

// Writes a BLOCK line with the mode and the count, one rule, and the values in the form that the
// mode asks for. POSITIONS gives the number each value is scrambled with; left empty, the values
// count from 1. A list that is not empty needs an entry for each value, since it is indexed
// alongside them.
void DbsWriter::protected_block(std::string_view title, std::span<const double> values, int mode,
                                std::span<const int> positions) {
  std::string word(title);
  // The title stands between apostrophes in the BLOCK line, so one inside it would end the title
  // early.
  std::replace(word.begin(), word.end(), '\'', ' ');
  line("BLOCK '" + word + "' MODE " + std::to_string(mode) + " COUNT " + std::to_string(values.size()));
  line(std::string(40, '-'));
  // Scrambling works on a copy, so the caller's model keeps its plain values and can be written
  // again.
  std::vector<double> v(values.begin(), values.end());
  // Every protection code other than 0 and 2 stores scrambled values (the reader unscrambles
  // whenever it does not decipher and the code is not 0).
  if (mode != 0 && mode != 2)
    for (std::size_t i = 0; i < v.size(); ++i)
      v[i] = modelfile::scramble(positions.empty() ? static_cast<int>(i) + 1 : positions[i], v[i]);
  // Mode 2 does its conversion here, through the flag of `field_lines`, on values that were not
  // scrambled above. The two ways of protecting a block are never combined.
  for (const std::string& l : modelfile::field_lines(v, mode == 2)) line(l);
}

// Returns the line of the first mark with this name. Marked lines count from 1, so 0 can only mean
// that the section was not written.
int DbsWriter::line_of(std::string_view section) const {
  for (const auto& [name, at] : marks_)
    if (name == section) return at;
  return 0;
}

// Joins the lines in order and ends each one, the last included, with a newline.
std::string DbsWriter::text() const {
  std::string t;
  for (const std::string& l : lines_) {
    t += l;
    t += '\n';
  }
  return t;
}

// Computes the control items that follow from the contents of the model, keyed by their 1-based
// number. An item not set here is absent from the map, and `write_model` reads it as 0. The order
// of the assignments matters where a number is set twice, as for items 14 and 29.
std::map<int, int> ModelSpec::derived_items() const {
  std::map<int, int> it;
  it[1] = static_cast<int>(ns.size());
  it[2] = static_cast<int>(species.size());
  it[3] = static_cast<int>(actnam.size());
  it[4] = static_cast<int>(inputs.size());
  it[5] = static_cast<int>(reactions.size());
  it[8] = static_cast<int>(ions.size());
  it[9] = static_cast<int>(liquids.size());
  it[15] = static_cast<int>(orgnam.size());
  // `spcof4` is a flat list with four values to a row, so the item counts rows: 12 values give 3.
  it[24] = static_cast<int>(spcof4.size() / 4);
  it[32] = static_cast<int>(elements.size());
  it[37] = static_cast<int>(ifnlst.size());
  it[39] = protection;
  it[41] = static_cast<int>(iu24a.size());
  it[42] = static_cast<int>(isolcp.size());
  it[55] = (text_a.empty() && text_b.empty()) ? 0 : static_cast<int>(text_a.size());
  it[56] = composition_slots;
  it[59] = framework;
  it[63] = ialloy.empty() ? 0 : 1;
  it[80] = static_cast<int>(databanks.size());
  it[98] = reaction_width;
  it[109] = element_volumes ? 1 : 0;
  it[10] = static_cast<int>(tpcorr.size());
  // Only a flag for the presence of the row list; the number of kinetic reactions replaces it
  // further down when there are such reactions. Item 29 is handled in the same way.
  it[14] = kinetic.start.empty() ? 0 : 1;
  it[29] = biological.start.empty() ? 0 : 1;
  it[30] = static_cast<int>(cserow.size());
  // A list of row starts has one entry more than it has rows: three starts describe two rows. The
  // test for an empty list keeps the item from becoming -1. Item 43 follows the same rule.
  it[31] = materials.start.empty() ? 0 : static_cast<int>(materials.start.size()) - 1;
  it[34] = static_cast<int>(latlst.size());
  it[35] = static_cast<int>(lattice.size());
  it[43] = terms.start.empty() ? 0 : static_cast<int>(terms.start.size()) - 1;
  it[44] = surface_present ? 1 : 0;
  it[45] = surface.model;
  it[64] = pitzer ? 1 : 0;
  it[65] = static_cast<int>(ipa_idx.size());
  it[66] = static_cast<int>(ipb_idx.size());
  // Fills items 67, 68 and 69 from the three counts.
  for (int k = 0; k < 3; ++k) it[67 + k] = pitzer_counts[static_cast<std::size_t>(k)];
  it[70] = static_cast<int>(surface.isite.size());
  it[71] = static_cast<int>(mixtures.size());
  it[96] = extra_lines ? 1 : 0;
  it[107] = static_cast<int>(spval2.size());
  it[118] = host_copies ? 1 : 0;
  it[6] = static_cast<int>(vapour.size());
  it[11] = static_cast<int>(trpval.size());
  it[12] = static_cast<int>(solids.size());
  it[19] = standard_state.present ? 1 : 0;
  it[78] = standard_state.present ? standard_state.direct : 0;
  it[20] = static_cast<int>(vapour_pair_entries.size());
  it[22] = static_cast<int>(vpptab.size());
  it[33] = static_cast<int>(denpaq.size());
  it[100] = vapour_transport ? 1 : 0;
  it[27] = auxiliary ? 1 : 0;
  it[36] = static_cast<int>(auxval.size());
  // Must come after the flag set above, which it replaces with the count. With no kinetic
  // reactions the flag stays as it was.
  if (!kinetic_reactions.empty()) it[14] = static_cast<int>(kinetic_reactions.size());
  it[115] = kinetic_second_values ? 1 : 0;
  it[61] = static_cast<int>(kinadl.size());
  it[17] = static_cast<int>(mrglst.size());
  it[28] = merge_columns;
  it[25] = static_cast<int>(scaling.size());
  it[26] = static_cast<int>(sclidx.size());
  // Replaces the flag of item 29 with the number of types, and so has to follow it.
  if (!bio_types.empty()) it[29] = static_cast<int>(bio_types.size());
  it[38] = bio_inhibition ? 1 : 0;
  it[16] = input_parameter_form;
  it[46] = static_cast<int>(aqsxsp.size());
  it[47] = static_cast<int>(aqslv1.size());
  it[48] = static_cast<int>(aqscsp.size());
  it[49] = static_cast<int>(conductivity_pairs.size());
  it[51] = static_cast<int>(viscosity_pairs.size());
  it[52] = static_cast<int>(diffusivity_pairs.size());
  it[119] = static_cast<int>(vapour_pairs.size());
  it[114] = static_cast<int>(user_inflows.size());
  // These two run last and receive the map already filled, so a value they store under a number
  // used above is the one that remains.
  add_mixed_solvent_items(mixed_solvent, it);
  transport.add_items(it);
  return it;
}

namespace {

// Brings a list to exactly N entries, padding with zero values or cutting the end; a negative N
// gives an empty list. V is taken by value, so the model's own list is not changed. The table
// writers rely on it to make a short or empty list match the count that the items announce.
template <class T>
std::vector<T> sized(std::vector<T> v, long long n) {
  v.resize(static_cast<std::size_t>(std::max(0LL, n)), T{});
  return v;
}
// Lays the rows end to end, row by row: {1, 2} and {3, 4} become 1, 2, 3, 4.
template <class T, std::size_t N>
std::vector<T> flat(const std::vector<std::array<T, N>>& rows) {
  std::vector<T> v;
  for (const auto& r : rows) v.insert(v.end(), r.begin(), r.end());
  return v;
}

// Writes the standard-state group when item 19 is set, and the density tables in either case.
// Lists are sized per species or per reaction, so a model may leave trailing entries out and gets
// zeros for them. ITEM is the lookup made in `write_model`, which already includes the caller's
// own items.
template <class Item>
void write_standard_state(DbsWriter& w, const ModelSpec& s, const Item& item, int mode) {
  const long long nu = static_cast<long long>(s.species.size());
  const long long nk = static_cast<long long>(s.reactions.size());
  const StandardState& st = s.standard_state;
  if (item(19) != 0) {
    w.mark("standard-state tables");
    w.reals("STANDARD-STATE LIMITS", st.helim);
    // Fifteen values to a species. The K-value coefficients below also take fifteen, but to a
    // reaction. These two tables go through the protection mode, while the others of the group are
    // written plain.
    w.protected_block("STANDARD-STATE PARAMETERS", sized(st.hkf, 15 * nu), mode);
    w.reals("TEMPERATURE FUNCTIONS", sized(st.thgen, 25 * nu));
    w.protected_block("K-VALUE COEFFICIENTS", sized(st.thkval, 15 * nk), mode);
    w.reals("STANDARD-STATE BASE VALUES", sized(st.hebase, 4 * nu));
  }
  w.mark("density tables");
  w.reals("SPECIES DENSITY PARAMETERS", sized(s.denhel, 4 * nu));
  // Six values to an NS entry. The factor is a long long so that the product is not formed in int.
  if (item(1) >= 1) w.reals("ENTRY DENSITY PARAMETERS", sized(s.denpit, 6LL * item(1)));
  if (item(33) >= 1) w.reals("PITZER DENSITY PARAMETERS", flat(s.denpaq));
}

// Writes the tables of the vapour species and the parameter table of item 22, which has its own
// condition and can appear without any vapour species.
template <class Item>
void write_vapour_tables(DbsWriter& w, const ModelSpec& s, const Item& item, double version) {
  if (item(6) != 0) {
    w.mark("vapour-phase species tables");
    std::vector<double> par, amine, eos, gtra, gdif;
    // The file stores one table after another, not one species after another, so the fields are
    // gathered over all species first. The tables must keep the order of `s.vapour`, since that is
    // what ties their rows together.
    for (const VapourSpecies& v : s.vapour) {
      par.insert(par.end(), v.par.begin(), v.par.end());
      amine.insert(amine.end(), v.amine.begin(), v.amine.end());
      eos.insert(eos.end(), v.eos.begin(), v.eos.end());
      gtra.push_back(v.transport[0]);
      gdif.push_back(v.transport[1]);
    }
    w.reals("VAPOUR PARAMETERS", par);
    w.reals("AMINE VALUES", amine);
    w.reals("CRITICAL CONSTANTS", eos);
    if (item(100) >= 1) {
      w.reals("GAS VISCOSITY VALUES", gtra);
      w.reals("GAS DIFFUSION VOLUMES", gdif);
    }
    // Lies inside the test of item 6: pair entries without vapour species are not written.
    if (item(20) >= 1) {
      w.mark("vapour-phase pair entries");
      w.reals("VAPOUR PAIRS", flat(s.vapour_pair_entries));
    }
  }
  if (item(22) >= 1) {
    w.mark("vapour-phase parameter table");
    // Versions below 4.39 take only the first four values of a row; later ones take the whole row.
    if (version < 4.39) {
      std::vector<double> v;
      for (const auto& r : s.vpptab) v.insert(v.end(), r.begin(), r.begin() + 4);
      w.reals("EOS PARAMETER TABLE", v);
    } else {
      w.reals("EOS PARAMETER TABLE", flat(s.vpptab));
    }
  }
}

// Writes the solid tables, the reaction lists and the per-species lists. The codes per species and
// list B depend on item 15, the number of organic names, while the estimate codes, the reactant
// terms and list A are written for any model.
template <class Item>
void write_solids_reactions(DbsWriter& w, const ModelSpec& s, const Item& item) {
  const long long nu = static_cast<long long>(s.species.size());
  const long long nk = static_cast<long long>(s.reactions.size());
  w.mark("solid-species tables");
  if (item(15) >= 1) w.ints("SPECIES EQUATION CODES", sized(s.spxeqn, nu));
  if (item(12) >= 1) {
    std::vector<double> par, den, sub;
    for (const SolidEntry& e : s.solids) {
      par.insert(par.end(), e.par.begin(), e.par.end());
      den.insert(den.end(), e.density.begin(), e.density.end());
      sub.insert(sub.end(), e.sublimation.begin(), e.sublimation.end());
    }
    w.reals("SOLID PARAMETERS", par);
    w.reals("SOLID DENSITIES", den);
    w.reals("SOLID SUBLIMATION VALUES", sub);
  }
  w.mark("reaction lists");
  w.ints("REACTION ESTIMATE CODES", sized(s.rxnupi, nk));
  w.ints("REACTANT TERMS", sized(s.nleft, nk));
  if (item(11) >= 1) w.reals("TRANSPORT POINT VALUES", s.trpval);
  w.mark("per-species lists");
  w.reals("SPECIES LIST A", sized(s.splsta, nu));
  if (item(15) >= 1) w.reals("SPECIES LIST B", sized(s.splstb, nu));
  // The Rackett values belong to the vapour species but stand here, after the per-species lists,
  // so they cannot be moved to the other vapour tables without changing the file's order.
  if (item(6) >= 1) {
    w.mark("Rackett data");
    std::vector<double> r;
    for (const VapourSpecies& v : s.vapour) r.insert(r.end(), v.rackett.begin(), v.rackett.end());
    w.reals("RACKETT DATA", r);
  }
}

// Writes four independent groups: auxiliary species, kinetics, the merge list and scaling. Each is
// opened by its own item, and their order is fixed.
template <class Item>
void write_kinetics_scaling(DbsWriter& w, const ModelSpec& s, const Item& item, double version) {
  const long long nu = static_cast<long long>(s.species.size());
  if (item(27) >= 1) {
    w.mark("auxiliary species tables");
    w.ints("AUXILIARY SPECIES CODES", sized(s.auxspi, nu));
    const long long n = std::max(0, item(36));
    // Both lists are brought to full size first, because the loop below takes iterators into `a`
    // by row and needs all n * n entries to be there.
    const std::vector<double> val = sized(s.auxval, n), a = sized(s.auxmta, n * n);
    std::vector<double> v;
    // Each row is the entry's value followed by its n table numbers. With n = 2 the order is val0,
    // a0, a1, val1, a2, a3, which makes n * (n + 1) numbers.
    for (long long e = 0; e < n; ++e) {
      v.push_back(val[static_cast<std::size_t>(e)]);
      v.insert(v.end(), a.begin() + e * n, a.begin() + (e + 1) * n);
    }
    w.reals("AUXILIARY VALUES", v);
    w.reals("AUXILIARY TABLE", sized(s.auxmtb, n * n));
  }
  // The item decides how many reactions are written, not the list. It can be larger, through an
  // item given by the caller or the flag set for the row list, and the reactions not in the list
  // are then written from a default `KineticReaction`.
  if (const int nr = item(14); nr >= 1) {
    w.mark("kinetics tables");
    const std::size_t slots = static_cast<std::size_t>(s.kinetic_slots);
    std::vector<int> code, spc;
    std::vector<double> cof, par, par2;
    for (int r = 0; r < nr; ++r) {
      const KineticReaction k = static_cast<std::size_t>(r) < s.kinetic_reactions.size()
                                    ? s.kinetic_reactions[static_cast<std::size_t>(r)]
                                    : KineticReaction{};
      code.push_back(k.code);
      // Species and coefficients are brought to the same number of slots, so that entry j of one
      // list belongs to entry j of the other and the reaction's place follows from its number
      // alone.
      const std::vector<int> sp = sized(k.species, static_cast<long long>(slots));
      const std::vector<double> cf = sized(k.coef, static_cast<long long>(slots));
      spc.insert(spc.end(), sp.begin(), sp.end());
      cof.insert(cof.end(), cf.begin(), cf.end());
      par.insert(par.end(), k.par.begin(), k.par.end());
      par2.insert(par2.end(), k.par2.begin(), k.par2.end());
    }
    w.ints("KINETIC CODES", code);
    w.ints("KINETIC SPECIES", spc);
    w.reals("KINETIC COEFFICIENTS", cof);
    w.reals("KINETIC PARAMETERS", par);
    if (item(115) >= 1) w.reals("KINETIC SECOND PARAMETERS", par2);
    if (item(61) >= 1) {
      w.ints("ADDED KINETIC ENTRIES", s.kinadl);
      // A square matrix over the kinetic reactions; the cast makes the product long long before it
      // is formed.
      w.reals("KINETIC MATRIX", sized(s.kinmat, static_cast<long long>(nr) * nr));
    }
  }
  if (item(17) >= 1) {
    w.mark("merge list");
    w.ints("MERGE LIST", s.mrglst);
    const long long cols = std::max(0, item(28));
    // Items 54 and 53 give the row counts of the extra tables, with 300 when they are zero or
    // negative. The tables are written as zeros: with item 28 at 2 and item 54 not set, table A
    // has 600 of them.
    const long long r54 = item(54) > 0 ? item(54) : 300, r53 = item(53) > 0 ? item(53) : 300;
    w.reals("EXTRA TABLE A", std::vector<double>(static_cast<std::size_t>(r54 * cols)));
    w.reals("EXTRA TABLE B", std::vector<double>(static_cast<std::size_t>(r53 * cols)));
    if (item(15) >= 1) w.reals("EXTRA TABLE C", std::vector<double>(static_cast<std::size_t>(r54 * cols)));
  }
  if (item(25) >= 1) {
    w.mark("scaling tables");
    std::vector<std::string> names;
    std::vector<double> par, fac;
    for (const ScalingEntry& e : s.scaling) {
      names.push_back(e.name);
      par.insert(par.end(), e.par.begin(), e.par.end());
      fac.push_back(e.factor);
    }
    w.names("SCALING NAMES", names);
    w.reals("SCALING PARAMETERS", par);
    // The factors are a list of their own, written only for versions above 6.501; the other two
    // scaling lists do not depend on the version.
    if (version > 6.501) w.reals("SCALING FACTORS", fac);
  }
  if (item(26) >= 1) {
    w.mark("scaling lists");
    w.ints("SCALING INDICES", s.sclidx);
    w.reals("SCALING VALUES", sized(s.sclval, static_cast<long long>(s.sclidx.size())));
  }
}

// Writes the biological group at its full size, which `bio_shape` and item 29 determine. Only the
// type codes come from the model; the remaining numbers are zeros that keep the layout complete.
template <class Item>
void write_biological_tables(DbsWriter& w, const ModelSpec& s, const Item& item) {
  const long long n = item(29);
  if (n < 1) return;
  w.mark("biological-reactor tables");
  const ModelSpec::BioShape& b = s.bio_shape;
  // One row of `b.par` numbers to a type, with the type code in the first and zeros after it. The
  // row length must be at least 1 for the code to have a place. With `b.par` 5 the third code
  // lands at index 10.
  std::vector<double> par(static_cast<std::size_t>(b.par * n));
  // Stops at the shorter of the item and the list; types beyond the list keep a code of 0.
  for (long long e = 0; e < n && static_cast<std::size_t>(e) < s.bio_types.size(); ++e)
    par[static_cast<std::size_t>(e * b.par)] = s.bio_types[static_cast<std::size_t>(e)];
  auto zeros = [&](long long k) { return std::vector<double>(static_cast<std::size_t>(k * n)); };
  auto izeros = [&](long long k) { return std::vector<int>(static_cast<std::size_t>(k * n)); };
  w.reals("BIOLOGICAL PARAMETERS", par);
  w.reals("BIOLOGICAL TABLE A", zeros(static_cast<long long>(b.species) * b.t1));
  w.reals("BIOLOGICAL TABLE B", zeros(static_cast<long long>(b.species) * b.t2));
  w.reals("BIOLOGICAL TABLE C", zeros(static_cast<long long>(b.species) * b.t3));
  w.ints("BIOLOGICAL SPECIES", izeros(b.species));
  if (item(38) >= 1) {
    w.ints("INHIBITION KEYS", izeros(static_cast<long long>(b.inh) * b.ink));
    w.reals("INHIBITION VALUES", zeros(3LL * b.inh));
  }
  w.ints("BIOLOGICAL LIST", izeros(1));
}

// Writes the input-species parameters when item 16 is 8 or 10, and then one of two forms of
// transport data: the transport section when item 59 is 1, otherwise the tables for composite
// species, limiting values and pairs.
template <class Item>
void write_aqueous_transport(DbsWriter& w, const ModelSpec& s, const Item& item, double version) {
  if (item(16) == 8 || item(16) == 10) {
    w.mark("input-species parameters");
    w.reals("INPUT-SPECIES PARAMETERS", sized(s.insprm, 25LL * static_cast<long long>(s.inputs.size())));
  }
  if (item(59) == 1) {  // the transport-property section takes their place
    // Items past the end of this version's control block are not in the file, so the section must
    // be laid out as if they were 0, or its length would not follow from what the block says. A
    // count of 0 sets no limit.
    const int count = modelfile::control_item_count(version);
    write_transport_section(w, s.transport, [&](int k) { return count == 0 || k <= count ? item(k) : 0; });
    return;
  }
  w.mark("aqueous transport tables");
  if (const long long n = item(46); n >= 1) {
    w.ints("COMPOSITE SPECIES", sized(s.aqsxsp, n));
    w.ints("COMPOSITE CODES", sized(s.aqsxic, n));
    w.ints("COMPOSITE CONSTITUENT COUNTS", sized(s.aqsxnc, n));
    w.reals("COMPOSITE VALUES A", sized(s.aqsxv1, n));
    w.reals("COMPOSITE VALUES B", sized(s.aqsxv2, n));
  }
  if (const long long n = item(47); n >= 1) {
    w.reals("LIMITING VALUES A", sized(s.aqslv1, n));
    w.reals("LIMITING VALUES B", sized(s.aqslv2, n));
  }
  if (const long long n = item(48); n >= 1) {
    w.ints("CONSTITUENT SPECIES", sized(s.aqscsp, n));
    w.ints("CONSTITUENT MULTIPLICITIES", sized(s.aqscmu, n));
  }
  // Writes COUNT pairs as a key list with two numbers to a pair and a value list with PER numbers
  // to a pair. Pairs past the end of LIST are default ones, and a pair with fewer values than PER
  // is filled with zeros.
  auto pairs = [&](std::string_view title, const std::vector<TransportPair>& list, int per, long long count) {
    std::vector<int> keys;
    std::vector<double> vals;
    for (long long j = 0; j < count; ++j) {
      const TransportPair p = static_cast<std::size_t>(j) < list.size() ? list[static_cast<std::size_t>(j)] : TransportPair{};
      keys.push_back(p.first);
      keys.push_back(p.second);
      const std::vector<double> v = sized(p.values, per);
      vals.insert(vals.end(), v.begin(), v.end());
    }
    w.ints(std::string(title) + " KEYS", keys);
    w.reals(std::string(title) + " VALUES", vals);
  };
  if (item(49) >= 1) {
    w.mark("conductivity pairs");
    // Up to version 4.49 a conductivity pair has a fixed 8 values; after that the model's own
    // width applies.
    pairs("CONDUCTIVITY PAIR", s.conductivity_pairs, version > 4.49 ? s.pair_values[0] : 8, item(49));
  }
  // From here on the data exist only above version 6.001. The viscosity coefficients, three to a
  // species, are written even when there are no viscosity pairs.
  if (version > 6.001) {
    w.reals("VISCOSITY COEFFICIENTS", sized(s.aqsbvc, 3LL * static_cast<long long>(s.species.size())));
    if (item(51) >= 1) {
      w.mark("viscosity pairs");
      pairs("VISCOSITY PAIR", s.viscosity_pairs, s.pair_values[1], item(51));
    }
    if (item(52) >= 1) {
      w.mark("diffusivity pairs");
      pairs("DIFFUSIVITY PAIR", s.diffusivity_pairs, s.pair_values[2], item(52));
    }
  }
}

// Writes the expression tables, the counters, and the equation, variable and structure tables.
// Counts come before the lists they describe and are taken from the lists themselves. The variable
// names close the file.
void write_equation_system(DbsWriter& w, const EquationSystem& q) {
  w.mark("expression tables");
  const long long ntrm = static_cast<long long>(q.extrm1.size());
  // The pointer list has one entry more than there are equations. {1} means no equations and is
  // written as the single pointer 1.
  const long long nexeq = q.exeqpt.empty() ? 0 : static_cast<long long>(q.exeqpt.size()) - 1;
  const long long nnam = static_cast<long long>(q.exname.size());
  // The second header line carries the marker that the short re-read searches for.
  w.line("EXPRESSION COUNTS");
  w.line("NPAR2=EQN");
  w.line(std::string(40, '-'));
  const std::vector<int> counts = {static_cast<int>(nexeq), static_cast<int>(ntrm),
                                   static_cast<int>(q.exargi.size()), static_cast<int>(nnam)};
  // The three heading lines are already written above, so zero header lines are asked for. The
  // order is equations, terms, arguments, names.
  w.ints("", counts, 0);
  w.ints("EQUATION POINTERS", sized(q.exeqpt, nexeq + 1));
  w.ints("TERM LIST 1", q.extrm1);
  w.ints("TERM LIST 2", sized(q.extrm2, ntrm));
  w.reals("TERM COEFFICIENTS", sized(q.extrmc, ntrm));
  w.ints("TERM LIST 3", sized(q.extrm3, ntrm));
  // Term list 4 and the expression names are written together, and only when there are at least
  // two names.
  if (nnam >= 2) w.ints("TERM LIST 4", sized(q.extrm4, ntrm));
  w.ints("ARGUMENT CODES", q.exargi);
  w.reals("ARGUMENT VALUES", sized(q.exargv, static_cast<long long>(q.exargi.size())));
  if (nnam >= 2) w.names("EXPRESSION NAMES", q.exname);

  w.mark("model counters");
  std::vector<int> n(30, 0);
  // The model's own counters go in first and numbers outside 1 to 30 are dropped. The sizes set
  // below come afterwards, so counters 1, 2, 3, 6 and 13 agree with the lists whatever the model
  // gave.
  for (const auto& [k, v] : q.counters)
    if (k >= 1 && k <= 30) n[static_cast<std::size_t>(k - 1)] = v;
  n[0] = static_cast<int>(q.variables.size());
  n[1] = static_cast<int>(q.ke.size());
  n[2] = static_cast<int>(q.nzpair.size());
  n[5] = static_cast<int>(q.spxtab.size());
  n[12] = static_cast<int>(q.spnlst.size());
  w.line("MODEL COUNTERS");
  w.line("COUNTERS:N=KORA (N(1) TO N(29), ITER)");
  w.line(std::string(40, '-'));
  w.ints("", n, 0);
  if (!q.spnlst.empty()) w.ints("SPECIES NUMBER LIST", q.spnlst);
  w.mark("equation table");
  // `ke` holds three numbers to an equation, but the file wants the first number of all equations,
  // then the second, then the third. {1, 2, 3} and {4, 5, 6} give the rows 1 4, 2 5 and 3 6.
  for (std::size_t r = 0; r < 3; ++r) {
    std::vector<int> row;
    for (const auto& e : q.ke) row.push_back(e[r]);
    w.ints("EQUATION TABLE ROW", row);
  }
  w.mark("variable table");
  // Padded to one pair per variable, so a model that leaves `kv` empty gets rows of zeros of the
  // right length. It is written row by row, like the equation table.
  const std::vector<std::array<int, 2>> kv = sized(q.kv, static_cast<long long>(q.variables.size()));
  for (std::size_t r = 0; r < 2; ++r) {
    std::vector<int> row;
    for (const auto& e : kv) row.push_back(e[r]);
    w.ints("VARIABLE TABLE ROW", row);
  }
  w.mark("structure pairs");
  // Unlike the two tables above, the pairs are written one whole pair after another.
  w.ints("STRUCTURE PAIRS", flat(q.nzpair));
  if (!q.spxtab.empty()) {
    w.mark("structure table");
    w.ints("STRUCTURE TABLE", flat(q.spxtab));
  }
  w.mark("variable names");
  w.names("VARIABLES", q.variables);
}

}  // namespace

// Writes the complete model in file order and returns the writer with its lines and marks. The
// items are settled before anything is written, because the control block and the conditions of
// the later sections must use the same values.
DbsWriter write_model(const ModelSpec& s) {
  const modelfile::VersionLine vl = modelfile::scan_version_line(s.version_line);
  // A version line that cannot be read counts as version 0. It therefore selects the old integer
  // form and the oldest layout of each section that depends on the version.
  const double version = vl.present ? vl.version : 0.0;
  DbsWriter w(version <= 6.29);
  std::map<int, int> items = s.derived_items();
  // The caller's items replace the derived ones. They change the control block and the conditions
  // below, but not the model's lists, so a count given here should agree with the list it belongs
  // to.
  for (const auto& [k, v] : s.items) items[k] = v;
  auto item = [&](int k) {
    auto f = items.find(k);
    return f == items.end() ? 0 : f->second;
  };
  const int mode = item(39);
  const int nu = static_cast<int>(s.species.size());
  const int nk = static_cast<int>(s.reactions.size());

  w.mark("version line");
  w.line(s.version_line);
  if (s.header) {
    w.mark("header and title");
    w.line("MODEL " + (s.titles.empty() ? std::string() : s.titles.front()));
    w.line("TITLES    :" + base::fmt_I(static_cast<long long>(s.titles.size()), 4));
    w.line(std::string(40, '-'));
    for (const std::string& t : s.titles) w.line(t);
    w.line(std::string(40, '-'));
  }

  w.mark("control block");
  // A count of 0 means that the version sets no block length, and 123 items are written.
  int count = modelfile::control_item_count(version);
  if (count == 0) count = 123;
  std::vector<int> block(static_cast<std::size_t>(count));
  // Item k is stored at index k - 1; items that nobody set are written as 0.
  for (int k = 1; k <= count; ++k) block[static_cast<std::size_t>(k - 1)] = item(k);
  w.ints("CONTROL BLOCK   NPAR=MODEL", block, 2);

  if (!s.databanks.empty()) {
    w.mark("databank list");
    w.header("DATABANKS");
    for (const std::string& d : s.databanks) w.line(d);
  }

  if (!s.ns.empty()) {
    w.mark("NS entries");
    std::vector<int> idx;
    std::vector<double> vals;
    std::vector<int> pos;
    std::vector<int> link;
    // Running scrambling position over all entries. Each entry uses ten: one for its value and
    // nine for its table.
    int p = 0;
    for (const NsEntry& e : s.ns) {
      idx.push_back(e.i1);
      idx.push_back(e.i2);
      vals.push_back(e.value);
      pos.push_back(++p);
      // The table's values are in the file first index fastest, but take their scrambling
      // positions row by row.
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
          // For the first entry p is 1 here. The first column (c = 0, r = 0 to 2) takes positions
          // 2, 5 and 8, the second 3, 6 and 9, the third 4, 7 and 10. After `p += 9` the next
          // entry's value gets position 11.
          vals.push_back(e.table[static_cast<std::size_t>(r + 3 * c)]);
          pos.push_back(p + 1 + 3 * r + c);
        }
      p += 9;
      link.push_back(e.link);
    }
    w.ints("NS INDICES", idx);
    w.protected_block("NS VALUES", vals, mode, pos);
    w.ints("NS LINKS", link);
  }
  w.mark("function lists");
  if (!s.ifnlst.empty()) w.ints("FUNCTION 19 LIST", s.ifnlst);
  std::vector<int> isplst = s.isplst;
  // One entry to each species, in species order; a short list is completed with zeros and a longer
  // one is cut.
  isplst.resize(static_cast<std::size_t>(nu), 0);
  w.ints("FUNCTION 24 SPECIES LIST", isplst);
  if (!s.iu24a.empty()) {
    w.ints("FUNCTION 24 LIST A", s.iu24a);
    w.ints("FUNCTION 24 LIST B", s.iu24b);
    w.ints("FUNCTION 24 LIST C", s.iu24c);
  }
  // Both interaction sets lie under item 64: without it neither is written, even when items 65 and
  // 66 are set.
  if (item(64) > 0) {
    w.mark("interaction sets");
    auto flat_i = [](const auto& rows) {
      std::vector<int> v;
      for (const auto& r : rows) v.insert(v.end(), r.begin(), r.end());
      return v;
    };
    auto flat_r = [](const auto& rows) {
      std::vector<double> v;
      for (const auto& r : rows) v.insert(v.end(), r.begin(), r.end());
      return v;
    };
    if (item(65) > 0) {
      w.ints("INTERACTION SET A INDICES", flat_i(s.ipa_idx));
      w.reals_full("INTERACTION SET A COEFFICIENTS", flat_r(s.ipa_cof));
    }
    if (item(66) > 0) {
      w.ints("INTERACTION SET B INDICES", flat_i(s.ipb_idx));
      w.reals_full("INTERACTION SET B COEFFICIENTS", flat_r(s.ipb_cof));
    }
  }
  w.mark("reaction coefficients");
  {
    // Each reaction gives its form first and its coefficients after it, in one protected block.
    // The scrambling positions run on over all reactions, so a change in one reaction's length
    // would change the stored values of those after it.
    std::vector<double> v;
    for (const Reaction& r : s.reactions) {
      v.push_back(r.form);
      v.insert(v.end(), r.coef.begin(), r.coef.end());
    }
    w.protected_block("K COEFFICIENTS", v, mode);
  }

  if (item(59) == 3) {
    w.mark("multicomponent framework tables");
    w.reals("FRAMEWORK REACTION VALUES", s.mltrx2);
    w.ints("FRAMEWORK SPECIES CODES", s.mltspi);
    w.reals("FRAMEWORK SPECIES VALUES", s.mltspr);
  }
  w.mark("species names");
  std::vector<std::string> names;
  for (const Species& sp : s.species) names.push_back(sp.name);
  w.names("SPECIES", names);
  if (item(118) > 0) w.names("SPECIES (HOST COPY)", names);
  if (item(59) == 0 && item(119) > 0) {
    w.mark("vapour parameter pairs");
    std::vector<double> v;
    for (const auto& [i, x] : s.vapour_pairs) {
      // The index goes into the same list of reals as its value, so a pair takes two neighbouring
      // fields.
      v.push_back(i);
      v.push_back(x);
    }
    w.reals("VAPOUR PARAMETERS", v);
  }

  if (item(55) > 0) {
    w.mark("text lists");
    // Versions below 6.39 store only list A, in fixed fields that cut a text at 40 characters.
    // Later ones store both lists, separated by colons and uncut.
    if (version < 6.39) {
      w.texts("TEXTS", s.text_a);
    } else {
      w.colon_list("TEXT LIST A", s.text_a);
      w.colon_list("TEXT LIST B", s.text_b);
    }
  }

  if (item(96) > 0) {
    w.mark("per-species and per-input lines");
    w.header("SPECIES LINES");
    for (const Species& sp : s.species) w.line(sp.name);
    w.header("INPUT LINES");
    for (const InputSpecies& in : s.inputs) w.line(in.name);
  }
  w.mark("activity names");
  w.names("ACTIVITY NAMES", s.actnam);
  w.mark("reaction names");
  names.clear();
  for (const Reaction& r : s.reactions) names.push_back(r.name);
  w.names("REACTIONS", names);
  w.mark("input-species names");
  names.clear();
  for (const InputSpecies& in : s.inputs) names.push_back(in.name);
  w.names("INPUT SPECIES", names);
  if (item(118) > 0) w.names("INPUT SPECIES (HOST COPY)", names);
  if (!s.user_inflows.empty()) {
    w.mark("user inflow list");
    w.ints("USER INFLOWS", s.user_inflows);
  }
  if (!s.isolcp.empty()) {
    w.mark("solid and complex input list");
    w.ints("SOLID AND COMPLEX INPUTS", s.isolcp);
  }

  if (!s.orgnam.empty()) {
    w.mark("organic names");
    w.names("ORGANIC NAMES", s.orgnam);
    std::vector<int> org = s.isporg;
    org.resize(static_cast<std::size_t>(nu), 0);
    w.ints("ORGANIC SPECIES LIST", org);
  }
  w.mark("compositions");
  // Number of slots for a composition, 5 when item 56 gives none. It applies to species and inputs
  // alike.
  const int c = item(56) > 0 ? item(56) : 5;
  // Writes a composition into exactly `c` slots of two parallel lists. With 5 slots, H2O gives the
  // codes 1 8 0 0 0 and the amounts 2 1 0 0 0. Pairs beyond the last slot are left out, so item 56
  // must cover the longest composition.
  auto codes = [&](const std::vector<std::pair<int, double>>& comp, std::vector<int>& out,
                   std::vector<double>& amt) {
    for (int k = 0; k < c; ++k) {
      const bool has = k < static_cast<int>(comp.size());
      out.push_back(has ? comp[static_cast<std::size_t>(k)].first : 0);
      amt.push_back(has ? comp[static_cast<std::size_t>(k)].second : 0.0);
    }
  };
  std::vector<int> ncomp, nicomp;
  std::vector<double> cromp, ciromp;
  for (const Species& sp : s.species) codes(sp.composition, ncomp, cromp);
  for (const InputSpecies& in : s.inputs) codes(in.composition, nicomp, ciromp);
  w.ints("SPECIES COMPOSITION CODES", ncomp);
  w.ints("INPUT COMPOSITION CODES", nicomp);
  w.reals("SPECIES COMPOSITION AMOUNTS", cromp);
  w.reals("INPUT COMPOSITION AMOUNTS", ciromp);
  w.mark("element table");
  {
    std::vector<int> code;
    std::vector<std::string> en;
    std::vector<double> mass, vol;
    for (const Element& e : s.elements) {
      code.push_back(e.code);
      en.push_back(e.name);
      mass.push_back(e.molar_mass);
      vol.push_back(e.molar_volume);
    }
    w.ints("ELEMENT CODES", code);
    w.names("ELEMENT NAMES", en);
    w.reals("ELEMENT MOLAR MASSES", mass);
    if (item(109) > 0) w.reals("ELEMENT MOLAR VOLUMES", vol);
  }

  w.mark("reaction species");
  // Number of participant slots to a reaction, 10 when item 98 gives none. KH2O in `water_nacl`
  // becomes the species 1 3 4 and the coefficients -1 1 1, each followed by zeros.
  const int nw = item(98) > 0 ? item(98) : 10;
  std::vector<int> nreact;
  std::vector<double> creact;
  for (const Reaction& r : s.reactions)
    for (int k = 0; k < nw; ++k) {
      const bool has = k < static_cast<int>(r.participants.size());
      nreact.push_back(has ? r.participants[static_cast<std::size_t>(k)].first : 0);
      creact.push_back(has ? r.participants[static_cast<std::size_t>(k)].second : 0.0);
    }
  w.ints("REACTION SPECIES", nreact);
  w.mark("reaction coefficients table");
  w.reals("REACTION COEFFICIENTS", creact);
  w.mark("extended equation tables");
  // Two more slots than the reaction width, for each reaction and each organic name. Width 10 with
  // three reactions and no organic names gives 12 * 3 = 36 entries in each of the three lists. A
  // negative product counts as 0.
  const std::size_t ext = static_cast<std::size_t>(std::max(0, (nw + 2) * (nk + item(15))));
  auto sized_i = [&](std::vector<int> v) {
    v.resize(ext, 0);
    return v;
  };
  // N is a parameter here because the reals sized this way have different lengths, unlike the
  // extended integer lists, which share `ext`.
  auto sized_r = [&](std::vector<double> v, std::size_t n) {
    v.resize(n, 0.0);
    return v;
  };
  w.ints("EQUATION CODES", sized_i(s.neqspa));
  w.ints("EQUATION NUMBERS", sized_i(s.neqspb));
  w.reals("EQUATION COEFFICIENTS", sized_r(s.ceqsp, ext));
  w.mark("charges");
  std::vector<double> z;
  for (const Species& sp : s.species) z.push_back(sp.charge);
  w.reals("CHARGES", z);

  w.mark("ion names");
  names.clear();
  for (const Ion& i : s.ions) names.push_back(i.name);
  w.names("IONS", names);
  if (!s.liquids.empty()) {
    w.mark("liquid names");
    names.clear();
    std::vector<double> par, den;
    for (const Liquid& l : s.liquids) {
      names.push_back(l.name);
      par.insert(par.end(), l.par.begin(), l.par.end());
      den.insert(den.end(), l.density.begin(), l.density.end());
    }
    w.names("LIQUIDS", names);
    w.mark("liquid parameters");
    w.protected_block("LIQUID PARAMETERS", par, mode);
    w.mark("liquid density parameters");
    w.reals("LIQUID DENSITY PARAMETERS", den);
  }
  w.mark("ion parameters");
  {
    std::vector<double> par;
    for (const Ion& i : s.ions) par.insert(par.end(), i.par.begin(), i.par.end());
    w.protected_block("ION PARAMETERS", par, mode);
  }
  // The mixed-solvent section needs both the framework code 1 and item 75. It has to stand here,
  // between the ion parameters and the species lists that follow.
  if (item(59) == 1 && item(75) > 0) write_mixed_solvent(w, s.mixed_solvent, item, nu, item(6));

  if (!s.spval2.empty()) {
    w.mark("two-value species list");
    std::vector<int> sp;
    std::vector<double> v;
    for (const auto& [k, x] : s.spval2) {
      sp.push_back(k);
      v.insert(v.end(), x.begin(), x.end());
    }
    w.ints("TWO-VALUE SPECIES", sp);
    w.reals("TWO-VALUE SPECIES VALUES", v);
  }
  w.mark("BINTER");
  w.reals("BINTER", sized_r(s.binter, static_cast<std::size_t>(nu)));
  if (item(30) >= 1) {
    w.mark("per-ion table");
    w.ints("PER-ION ROWS", s.cserow);
    w.ints("PER-ION ROW STARTS", s.cse.start);
    w.ints("PER-ION FIRST INDICES", s.cse.ix1);
    w.ints("PER-ION SECOND INDICES", s.cse.ix2);
    w.reals("PER-ION VALUES", s.cse.a);
  }
  // The kinetic and biological row lists are nested in this test: without material rows they are
  // not written, even when items 14 or 29 are set.
  if (item(31) >= 1) {
    w.mark("material coefficient lists");
    w.ints("MATERIAL ROW STARTS", s.materials.start);
    w.ints("MATERIAL SECOND LIST", s.materials.ix2);
    w.ints("MATERIAL COLUMNS", s.materials.ix1);
    w.reals("MATERIAL COEFFICIENTS", s.materials.a);
    if (item(14) >= 1) {
      w.mark("kinetic coefficient lists");
      w.ints("KINETIC ROW STARTS", s.kinetic.start);
      // Row starts can be given without entries; the index and value lists are then left out, and
      // not written as blank lines.
      if (!s.kinetic.ix1.empty()) {
        w.ints("KINETIC INDICES", s.kinetic.ix1);
        w.reals("KINETIC VALUES", s.kinetic.a);
      }
    }
    if (item(29) >= 1) {
      w.mark("biological coefficient lists");
      w.ints("BIOLOGICAL ROW STARTS", s.biological.start);
      w.ints("BIOLOGICAL FIRST INDICES", s.biological.ix1);
      w.ints("BIOLOGICAL SECOND INDICES", s.biological.ix2);
      w.reals("BIOLOGICAL VALUES", s.biological.a);
    }
  }
  if (item(34) >= 1) {
    w.mark("lattice list");
    w.ints("LATTICE LIST", s.latlst);
  }
  if (item(43) >= 1) {
    w.mark("term coefficient lists");
    w.ints("TERM ROW STARTS", s.terms.start);
    w.ints("TERM VARIABLES", s.terms.ix1);
    w.reals("TERM COEFFICIENTS A", s.terms.a);
    w.reals("TERM COEFFICIENTS B", s.terms.b);
  }
  if (item(35) >= 1) {
    w.mark("lattice entries");
    std::vector<std::string> ln;
    std::vector<double> lp;
    for (const LatticeEntry& e : s.lattice) {
      ln.insert(ln.end(), e.names.begin(), e.names.end());
      lp.insert(lp.end(), e.par.begin(), e.par.end());
    }
    w.names("LATTICE NAMES", ln);
    w.reals("LATTICE PARAMETERS", lp);
    std::vector<int> il = s.ilatsp;
    // Three codes to a species here and six values to a species below, padded with zeros when the
    // model gives fewer.
    il.resize(static_cast<std::size_t>(3 * nu), 0);
    w.ints("LATTICE SPECIES CODES", il);
    w.reals("LATTICE SPECIES VALUES", sized_r(s.latspv, static_cast<std::size_t>(6 * nu)));
  }
  if (item(44) >= 1) {
    w.mark("surface complexation");
    const SurfaceGroup& g = s.surface;
    const std::size_t u = static_cast<std::size_t>(nu), k = static_cast<std::size_t>(nk);
    // The surface lists are sized by what they describe: most by species (`u`), the reaction
    // values by reaction (`k`). The sites and their parameters keep their own length.
    auto ivec = [&](std::vector<int> v) {
      v.resize(u, 0);
      return v;
    };
    w.reals("SURFACE SPECIES VALUES", sized_r(g.scpva, u));
    w.ints("SURFACE KEYS", ivec(g.iscpa));
    w.ints("SURFACE MATERIALS", ivec(g.iscpb));
    w.reals("SURFACE REACTION VALUES", sized_r(g.scrxv, k));
    w.reals("SURFACE ENTHALPY A", sized_r(g.scha, u));
    w.reals("SURFACE ENTHALPY B", sized_r(g.schb, u));
    w.reals("SURFACE VOLUMES", sized_r(g.scvlm, u));
    w.ints("SITES", g.isite);
    w.reals("SITE PARAMETERS", g.sitpar);
    // Only surface model 4 has the second and third set of species values and the two further
    // reaction lists.
    if (item(45) == 4) {
      w.reals("SURFACE SPECIES VALUES B", sized_r(g.scpvb, u));
      w.reals("SURFACE SPECIES VALUES C", sized_r(g.scpvc, u));
      w.reals("SURFACE REACTION VALUES A", sized_r(g.scrxa, k));
      w.reals("SURFACE REACTION VALUES B", sized_r(g.scrxb, k));
    }
  }

  if (!s.ialloy.empty()) {
    w.mark("alloy list");
    std::vector<int> al = s.ialloy;
    al.resize(static_cast<std::size_t>(nu), 0);
    w.ints("ALLOYS", al);
  }
  if (!s.mixtures.empty()) {
    w.mark("mixture definitions");
    std::vector<std::string> mn;
    std::vector<int> cnt;
    for (const Mixture& m : s.mixtures) {
      mn.push_back(m.name);
      cnt.push_back(static_cast<int>(m.inputs.size()));
    }
    w.names("MIXTURES", mn);
    w.ints("MIXTURE SIZES", cnt);
    // The inputs and factors of a mixture stand together, mixture after mixture, so the sizes
    // written above are needed to tell where each one ends.
    for (const Mixture& m : s.mixtures) {
      w.ints("MIXTURE INPUTS", m.inputs);
      w.reals("MIXTURE FACTORS", m.factors);
    }
  }
  w.mark("molar masses");
  std::vector<double> mw;
  for (const InputSpecies& in : s.inputs) mw.push_back(in.molar_mass);
  w.reals("INPUT MOLAR MASSES", mw);
  mw.clear();
  for (const Species& sp : s.species) mw.push_back(sp.molar_mass);
  w.reals("SPECIES MOLAR MASSES", mw);
  // A negative item 10 counts by its magnitude.
  if (std::abs(item(10)) >= 1) {
    w.mark("correlation tables");
    std::vector<double> c16;
    std::vector<int> k2;
    for (const auto& r : s.tpcorr) c16.insert(c16.end(), r.begin(), r.end());
    for (const auto& r : s.tpckey) k2.insert(k2.end(), r.begin(), r.end());
    w.reals("CORRELATION COEFFICIENTS", c16);
    w.ints("CORRELATION KEYS", k2);
  }
  if (item(24) != 0) {
    w.mark("four-value species table");
    w.reals("FOUR-VALUE TABLE", s.spcof4);
  }
  write_standard_state(w, s, item, mode);
  write_vapour_tables(w, s, item, version);
  write_solids_reactions(w, s, item);
  write_kinetics_scaling(w, s, item, version);
  write_biological_tables(w, s, item);
  write_aqueous_transport(w, s, item, version);
  write_equation_system(w, s.equations);
  // The writer is returned whole, not just its text, so that the caller can still ask `line_of`
  // for the sections.
  return w;
}

// Builds a small model of water and sodium chloride with seven species, two inputs and three
// reactions. The order of the species matters: reactions, transport lists and pairs refer to them
// by 1-based position, and the per-species lists follow the same order.
ModelSpec water_nacl() {
  ModelSpec m;
  m.titles = {"WATER AND SODIUM CHLORIDE"};
  // Materials: 1 H, 8 O, 11 Na, 17 Cl, 99 charge.
  auto sp = [](std::string n, double z, std::vector<std::pair<int, double>> c, double mw) {
    return Species{std::move(n), z, std::move(c), mw};
  };
  m.species = {
      sp("H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),
      sp("H2OVAP", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),
      sp("HION", 1.0, {{1, 1.0}, {99, 1.0}}, 1.0079),
      sp("OHION", -1.0, {{8, 1.0}, {1, 1.0}, {99, -1.0}}, 17.0073),
      sp("NAION", 1.0, {{11, 1.0}, {99, 1.0}}, 22.9898),
      sp("CLION", -1.0, {{17, 1.0}, {99, -1.0}}, 35.453),
      sp("NACLAQ", 0.0, {{11, 1.0}, {17, 1.0}}, 58.4428),
  };
  m.inputs = {
      InputSpecies{"H2OIN", {{1, 2.0}, {8, 1.0}}, 18.0153},
      InputSpecies{"NACLIN", {{11, 1.0}, {17, 1.0}}, 58.4428},
  };
  // Species numbers: 1 H2O, 2 H2OVAP, 3 HION, 4 OHION, 5 NAION, 6 CLION, 7 NACLAQ.
  m.reactions = {
      Reaction{"KH2OVAP", 1.0, {11.6703, -3816.44, 0, 0, 0, 0, 0}, {{1, -1.0}, {2, 1.0}}},
      Reaction{"KH2O", 1.0, {-13.995, 0, 0, 0, 0, 0, 0}, {{1, -1.0}, {3, 1.0}, {4, 1.0}}},
      Reaction{"KNACLAQ", 1.0, {-0.5, 0, 0, 0, 0, 0, 0}, {{7, -1.0}, {5, 1.0}, {6, 1.0}}},
  };
  m.elements = {Element{1, "H", 1.0079, 0.0}, Element{8, "O", 15.9994, 0.0},
                Element{11, "NA", 22.9898, 0.0}, Element{17, "CL", 35.453, 0.0}};
  m.ions = {Ion{"HION", {9.0, 0.0, 0.0}}, Ion{"OHION", {3.5, 0.0, 0.0}},
            Ion{"NAION", {4.0, 0.0, 0.0}}, Ion{"CLION", {3.0, 0.0, 0.0}}};
  m.actnam = {"AH2O"};
  // Standard-state group: the first parameters of each species and reaction are set, the
  // rest are zeros.
  m.standard_state.present = true;
  m.standard_state.helim = {273.15, 573.15, 1.0, 1000.0, 0.0, 0.0, 0.0, 0.0};
  m.standard_state.hkf.assign(15 * m.species.size(), 0.0);
  // One value to each species, in the order above; a species added to the model needs one here
  // too, since the loop below reads as many as there are species.
  const double gibbs[] = {-56687.0, -54634.0, 0.0, -37595.0, -62591.0, -31379.0, -92910.0};
  for (std::size_t k = 0; k < m.species.size(); ++k) {
    // Fifteen slots to a species: the last one, k = 6, fills index 90 with -92910 and index 92
    // with 7, its species number.
    m.standard_state.hkf[15 * k] = gibbs[k];
    m.standard_state.hkf[15 * k + 2] = 1.0 + static_cast<double>(k);
  }
  m.standard_state.thkval.assign(15 * m.reactions.size(), 0.0);
  // Copies the first two coefficients of each reaction into its own row of fifteen, so it must run
  // after the reactions are set. KNACLAQ, r = 2, starts at index 30.
  for (std::size_t r = 0; r < m.reactions.size(); ++r) {
    m.standard_state.thkval[15 * r] = m.reactions[r].coef[0];
    m.standard_state.thkval[15 * r + 1] = m.reactions[r].coef[1];
  }
  m.denhel.assign(4 * m.species.size(), 0.0);
  m.denhel[0] = 0.99705;  // water at 25 C, g/cm3
  // Water vapour is the model's one vapour-phase species (model species 2): critical
  // temperature 647.096 K, pressure 220.64 bar, acentric factor 0.3443, critical volume
  // 55.95 cm3/mol; its Rackett parameter is left to the reader's default.
  VapourSpecies vap;
  vap.par[0] = 1.0;
  vap.eos = {647.096, 220.64, 0.3443};
  vap.rackett = {55.95, 0.0};
  m.vapour = {vap};
  m.rxnupi = {1, 2, 3};
  // Each reaction has one participant on its left side, the first in its list.
  m.nleft = {1, 1, 1};
  m.splsta.assign(m.species.size(), 1.0);
  // Aqueous transport: a one-point table per ion, its limiting conductivity at 25 C (S cm2/mol;
  // CRC Handbook), no extrapolation coefficient, and its size (angstrom), and the one
  // conductivity pair NAION-CLION.
  m.aqsxsp = {3, 4, 5, 6};
  m.aqsxic = {1, 1, 1, 1};
  m.aqsxv1 = {0.0, 0.0, 0.0, 0.0};
  m.aqsxv2 = {1.0, 1.2, 1.8, 1.8};
  m.aqsxnc = {0, 0, 0, 0};
  m.aqslv1 = {25.0, 25.0, 25.0, 25.0};
  // The same order as the species list 3, 4, 5, 6, so 349.65 belongs to HION and 50.08 to NAION.
  // The temperatures above pair with these one to one.
  m.aqslv2 = {349.65, 198.0, 50.08, 76.31};
  // Species 5 and 6 with two values; `write_aqueous_transport` fills the rest of the pair's width
  // with zeros.
  m.conductivity_pairs = {TransportPair{5, 6, {0.5, 0.25}}};
  // Takes its variables from the species and reactions, so both lists must be complete by now.
  placeholder_equations(m);
  return m;
}

// Gives the model an equation system without expressions: one variable to each species and then to
// each reaction, and an all-zero equation entry for each. `water_nacl` gets 7 + 3 = 10 variables.
// The names are appended, so the variable list should be empty on entry; a second call would
// double it.
void placeholder_equations(ModelSpec& m) {
  EquationSystem& q = m.equations;
  q.exeqpt = {1};
  for (const Species& s : m.species) q.variables.push_back(s.name);
  for (const Reaction& r : m.reactions) q.variables.push_back(r.name);
  q.ke.assign(q.variables.size(), {0, 0, 0});
}

}  // namespace tools
