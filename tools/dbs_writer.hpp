// Writing chemistry-model files.
//
// `DbsWriter` writes the record forms of the model file one section at a time: single lines,
// header lines, integer, real, name and text tables, colon lists and protected (enciphered)
// numeric blocks in the three protection modes. `ModelSpec` is a compact description of a
// model; `write_model` lays it out with `DbsWriter` in the order the reader expects. Every
// count of the control block follows from the description (the number of species, of
// reactions, the lengths of the lists) unless `items` sets it explicitly, which is how tests
// build files that disagree with themselves.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dbs_writer_mse.hpp"
#include "tools/dbs_writer_transport.hpp"

namespace tools {

class DbsWriter {
 public:
  // `old_integer_form`: 16 integer fields of 4 columns plus a blank per line (files without a
  // version line); otherwise 13 fields of 6 columns.
  explicit DbsWriter(bool old_integer_form = false) : old_form_(old_integer_form) {}
  // The integer form of the tables written from now on (a section may have its own).
  bool old_integer_form() const { return old_form_; }
  void set_old_integer_form(bool old) { old_form_ = old; }

  // Marks the start of a section: the next line written is its first (for messages in tests).
  void mark(std::string name);
  void line(std::string_view text);
  // n header lines: the title, then lines of dashes.
  void header(std::string_view title, int n = 3);

  void ints(std::string_view title, std::span<const int> values, int header_lines = 3);
  void reals(std::string_view title, std::span<const double> values, int header_lines = 3);
  // The same with each value in as many significant digits as 12 of its 13 columns hold (eight
  // to ten, where the usual form has six): for coefficients whose terms cancel, such as those
  // of temperature functions, six digits lose more than the published digits carry.
  void reals_full(std::string_view title, std::span<const double> values, int header_lines = 3);
  void names(std::string_view title, std::span<const std::string> values, int header_lines = 3);
  void texts(std::string_view title, std::span<const std::string> values, int header_lines = 3);
  // A colon list: entries ended by ":", several to a line, closed by "END:".
  void colon_list(std::string_view title, std::span<const std::string> entries);
  // A protected block: six header words, one further line, then the fields. Mode 0 writes the
  // values plain, mode 2 enciphers their digits, any other mode scrambles value i at position
  // positions[i] (i + 1 when no positions are given).
  void protected_block(std::string_view title, std::span<const double> values, int mode,
                       std::span<const int> positions = {});

  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string>& lines() { return lines_; }
  // Line number (1-based) of the first line of a marked section; 0 when not marked.
  int line_of(std::string_view section) const;
  std::string text() const;

 private:
  template <class T, class F>
  void fields(std::span<const T> values, int per_line, F&& field);

  bool old_form_;
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, int>> marks_;
};

// One species of a model.
struct Species {
  std::string name;
  double charge = 0.0;
  std::vector<std::pair<int, double>> composition;  // (material code, amount), at most 10
  double molar_mass = 0.0;
};
// One input species (inflow).
struct InputSpecies {
  std::string name;
  std::vector<std::pair<int, double>> composition;
  double molar_mass = 0.0;
};
// One equilibrium reaction.
struct Reaction {
  std::string name;                                  // "K" + the species it forms
  double form = 0.0;                                 // form code of its K expression
  std::array<double, 7> coef{};                      // coefficients of the K expression
  std::vector<std::pair<int, double>> participants;  // (species number, coefficient)
};
// One entry of the NS tables.
struct NsEntry {
  int i1 = 0, i2 = 0;
  double value = 0.0;
  std::array<double, 9> table{};  // 3 by 3, first index fastest
  int link = 0;
};
struct Element {
  int code = 0;
  std::string name;
  double molar_mass = 0.0;
  double molar_volume = 0.0;
};
struct Liquid {
  std::string name;
  std::array<double, 6> par{};
  std::array<double, 2> density{};
};
struct Ion {
  std::string name;
  std::array<double, 3> par{};
};

// A compressed-row table: row starts (rows + 1 of them) and the entry lists.
struct CompressedRows {
  std::vector<int> start;  // empty: the table is absent
  std::vector<int> ix1, ix2;
  std::vector<double> a, b;
};
struct LatticeEntry {
  std::array<std::string, 3> names;
  std::array<double, 15> par{};
};
struct Mixture {
  std::string name;
  std::vector<int> inputs;
  std::vector<double> factors;
};
struct SurfaceGroup {
  std::vector<double> scpva, scha, schb, scvlm, scpvb, scpvc;  // per species
  std::vector<int> iscpa, iscpb;                                // per species
  std::vector<double> scrxv, scrxa, scrxb;                      // per reaction
  std::vector<int> isite;                                       // control item 70
  std::vector<double> sitpar;                                   // 5 per site
  int model = 0;                                                // control item 45
};

// The standard-state group (control item 19): per species 15 protected parameters, 25
// temperature-function values and 4 base values; per reaction 15 protected K coefficients.
// Empty lists are written as zeros of the right length.
struct StandardState {
  bool present = false;
  // Control item 78: 1 takes the K values of the reactions without fitted coefficients from the
  // standard states, and the liquid's enthalpy and density from the water equation of state.
  int direct = 0;
  std::array<double, 8> helim{};
  std::vector<double> hkf, thgen, hebase;  // 15, 25, 4 per species
  std::vector<double> thkval;              // 15 per reaction
};
// One vapour-phase species: its 15 parameters, 6 amine values, critical temperature, pressure
// and acentric factor, gas-transport values, critical volume and Rackett parameter.
struct VapourSpecies {
  std::array<double, 15> par{};
  std::array<double, 6> amine{};
  std::array<double, 3> eos{};
  std::array<double, 2> transport{};  // written when any vapour species has them (item 100)
  std::array<double, 2> rackett{};
};
// One solid-type entry (control item 12).
struct SolidEntry {
  std::array<double, 6> par{};
  std::array<double, 2> density{};
  std::array<double, 2> sublimation{};
};

// One kinetic reaction (control item 14 counts them): its code, species and coefficients (as
// many slots as the engine's kinetics tables hold per reaction), 26 rate parameters and the
// two further values of control item 115.
struct KineticReaction {
  int code = 0;
  std::vector<int> species;
  std::vector<double> coef;
  std::array<double, 26> par{};
  std::array<double, 2> par2{};
};
// One scaling-tendency entry (control item 25): name, 9 parameters (rows 1-5 and 9-12 of its
// column), factor.
struct ScalingEntry {
  std::string name;
  std::array<double, 9> par{};
  double factor = 1.0;
};

// A species pair of the aqueous transport tables: the two species numbers and its values
// (as many as the engine's pair tables hold per pair; missing ones are zeros).
struct TransportPair {
  int first = 0, second = 0;
  std::vector<double> values;
};

// The compiled equation system: expression tables, counters, the file's rows of the equation
// and variable tables, structure pairs and the variable names. The counters N(1), N(2), N(3),
// N(6) and N(13) follow from the lists; `counters` sets the others (index 30 is ITER).
struct EquationSystem {
  std::vector<int> exeqpt;                      // NEXEQ + 1 values (at least one)
  std::vector<int> extrm1, extrm2, extrm3, extrm4;
  std::vector<double> extrmc;                   // NEXTRM = extrm1.size(); empty lists = zeros
  std::vector<int> exargi;
  std::vector<double> exargv;                   // NEXARG = exargi.size()
  std::vector<std::string> exname;              // NEXNAM; the names and EXTRM4 only from 2 on
  std::map<int, int> counters;
  std::vector<int> spnlst;                      // N(13)
  std::vector<std::array<int, 3>> ke;           // rows 1, 2 and 5 of each equation: N(2)
  std::vector<std::array<int, 2>> kv;           // rows 5 and 6 of each variable; empty = zeros
  std::vector<std::array<int, 2>> nzpair;       // N(3)
  std::vector<std::array<int, 3>> spxtab;       // N(6)
  std::vector<std::string> variables;           // NAMEV: N(1)
};

// A compact description of a chemistry model: what the reader's sections up to the molar-mass
// tables hold.
struct ModelSpec {
  std::string version_line = "CHEMISTRY MODEL FILE   VERSION 17.3";
  bool header = true;  // header lines and titles (line 1 must not begin with four blanks)
  std::vector<std::string> titles;
  int protection = 0;  // control item 39
  int framework = 0;   // control item 59
  int composition_slots = 5;  // control item 56
  int reaction_width = 10;    // control item 98
  std::vector<std::string> databanks;
  std::vector<NsEntry> ns;
  std::vector<int> ifnlst, isplst, iu24a, iu24b, iu24c;
  std::vector<Species> species;
  std::vector<std::string> actnam;
  std::vector<Reaction> reactions;
  std::vector<InputSpecies> inputs;
  std::vector<int> user_inflows;     // control item 114
  std::vector<int> isolcp;           // control item 42
  std::vector<std::string> text_a, text_b;  // control item 55 (colon lists)
  std::vector<std::string> orgnam;   // control item 15
  std::vector<int> isporg;
  std::vector<Element> elements;     // control item 32
  bool element_volumes = false;      // control item 109
  std::vector<Ion> ions;             // NNI
  std::vector<Liquid> liquids;       // NNL
  // Extended equation tables: (NW + 2) x (NK + item 15) each; empty = zeros.
  std::vector<int> neqspa, neqspb;
  std::vector<double> ceqsp;
  // Interaction sets (written when `pitzer` is set: control items 64, 65, 66). Under the
  // Pitzer model the first set holds the cation-anion entries (cation, anion, kind, 0), the
  // second the mixing entries (three species, kind).
  bool pitzer = false;
  std::vector<std::array<int, 4>> ipa_idx, ipb_idx;
  std::vector<std::array<double, 10>> ipa_cof;
  std::vector<std::array<double, 8>> ipb_cof;
  // Control items 67, 68, 69: the numbers of cations, anions and neutral solutes.
  std::array<int, 3> pitzer_counts{};
  // Multicomponent framework tables (framework 3): 2 per reaction, per species.
  std::vector<double> mltrx2, mltspr;
  std::vector<int> mltspi;
  // Vapour parameter pairs (index, value), framework 0 (control item 119).
  std::vector<std::pair<double, double>> vapour_pairs;
  // The unused per-species and per-input lines (control item 96).
  bool extra_lines = false;
  // Host copies of the species and input names (control item 118).
  bool host_copies = false;
  std::vector<std::pair<int, std::array<double, 2>>> spval2;  // control item 107
  std::vector<double> binter;        // NU values; empty = zeros
  std::vector<int> cserow;           // per-ion table rows (control item 30)
  CompressedRows cse;                // ix1, ix2, a
  CompressedRows materials;          // start, second start list in ix2, columns ix1, values a
  CompressedRows kinetic;            // control item 14: start, ix1, a
  CompressedRows biological;         // control item 29: start, ix1, ix2, a
  std::vector<int> latlst;           // control item 34
  CompressedRows terms;              // control item 43: start, ix1, a, b
  std::vector<LatticeEntry> lattice; // control item 35
  std::vector<int> ilatsp;           // 3 per species
  std::vector<double> latspv;        // 6 per species
  bool surface_present = false;      // control item 44
  SurfaceGroup surface;
  std::vector<Mixture> mixtures;     // control item 71
  std::vector<std::array<double, 16>> tpcorr;  // control item 10
  std::vector<std::array<int, 2>> tpckey;
  std::vector<double> spcof4;        // 4 values per row (control item 24 rows)
  std::vector<int> ialloy;           // NALLOYS (item 63) = 1 when given
  // Standard-state and density tables.
  StandardState standard_state;
  std::vector<double> denhel;                  // 4 per species; empty = zeros
  std::vector<double> denpit;                  // 6 per NS entry; empty = zeros
  std::vector<std::array<double, 8>> denpaq;   // NPITAQ (item 33) entries
  // Vapour-phase species (NP, item 6), their pair entries (item 20: species + 1 twice, value)
  // and the equation-of-state parameter table (item 22).
  std::vector<VapourSpecies> vapour;
  bool vapour_transport = false;               // control item 100
  std::vector<std::array<double, 3>> vapour_pair_entries;
  std::vector<std::array<double, 6>> vpptab;
  // Solid-type entries, reaction lists and per-species lists.
  std::vector<int> spxeqn;                     // NU values, item 15 only; empty = zeros
  std::vector<SolidEntry> solids;              // item 12
  std::vector<int> rxnupi, nleft;              // NK values; empty = zeros
  std::vector<double> trpval;                  // item 11
  std::vector<double> splsta, splstb;          // NU values (splstb with item 15); empty = zeros
  // Auxiliary species tables (item 27): a code per species, then item-36 entries, each with a
  // value and a column of the first square table, and the second square table.
  bool auxiliary = false;
  std::vector<int> auxspi;
  std::vector<double> auxval, auxmta, auxmtb;  // n, n x n, n x n
  // Kinetics tables: written for the kinetic reactions that control item 14 counts (missing
  // ones as zeros); `kinetic_slots` values per reaction; item 115 adds two values each.
  std::vector<KineticReaction> kinetic_reactions;
  int kinetic_slots = 20;
  bool kinetic_second_values = false;           // control item 115
  std::vector<int> kinadl;                      // NKINADD (item 61)
  std::vector<double> kinmat;                   // NKINR x NKINR; empty = zeros
  // Merge list (item 17) with its item-28 column tables (rows: items 54, 53; 300 when unset).
  std::vector<int> mrglst;
  int merge_columns = 0;                        // control item 28
  // Scaling entries (item 25) and the scaling lists (item 26).
  std::vector<ScalingEntry> scaling;
  std::vector<int> sclidx;
  std::vector<double> sclval;
  // Biological-reactor tables (item 29 counts the entries): the entry types (row 1 of the
  // parameter rows) and the per-entry table sizes of the engine configuration (those the reader
  // gives a model with biological entries).
  std::vector<double> bio_types;
  struct BioShape {
    int par = 36, species = 25, t1 = 4, t2 = 4, t3 = 4, inh = 10, ink = 10;
  } bio_shape;
  bool bio_inhibition = false;                  // control item 38
  // Aqueous transport tables: the input-species table (item 16 = 8 or 10: 25 values per input
  // species), composite entries (item 46), limiting values (item 47), constituents (item 48),
  // the viscosity coefficients (3 per species), and the conductivity, viscosity and diffusivity
  // pairs (items 49, 51, 52) with the values per pair of the engine's tables.
  int input_parameter_form = 0;                 // control item 16
  std::vector<double> insprm;                   // 25 per input species; empty = zeros
  std::vector<int> aqsxsp, aqsxic, aqsxnc;      // item 46
  std::vector<double> aqsxv1, aqsxv2;           // item 46; empty = zeros
  std::vector<double> aqslv1, aqslv2;           // item 47 = aqslv1.size()
  std::vector<int> aqscsp, aqscmu;              // item 48
  std::vector<double> aqsbvc;                   // 3 per species; empty = zeros
  std::vector<TransportPair> conductivity_pairs, viscosity_pairs, diffusivity_pairs;
  std::array<int, 3> pair_values = {9, 9, 4};   // values per conductivity, viscosity, diffusivity pair
  // The transport-property section of a mixed-solvent model (framework 1), written in place
  // of the aqueous transport tables.
  TransportSection transport;
  EquationSystem equations;
  // The mixed-solvent model section (framework 1; written when its species count is positive).
  MixedSolventSection mixed_solvent;
  // Control items set explicitly, applied last.
  std::map<int, int> items;

  // Control items as the description gives them (before `items`).
  std::map<int, int> derived_items() const;
};

// The model file of the description: every line, in the reader's order.
DbsWriter write_model(const ModelSpec& spec);

// Water + sodium chloride: H2O, H2OVAP, HION, OHION, NAION, CLION, NACLAQ with the input
// species H2OIN and NACLIN and the reactions KH2OVAP, KH2O, KNACLAQ.
ModelSpec water_nacl();
// The equation system of a description as a placeholder of consistent size: one variable per
// species and per reaction (the reactions' variables carry their names), as many equations,
// no terms.
void placeholder_equations(ModelSpec& m);

}  // namespace tools
