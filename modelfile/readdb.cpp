#include "modelfile/readdb.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "base/runtime.hpp"
#include "base/units.hpp"
#include "base/zeroed.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/dbs_input.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/easy_encrypt.hpp"
#include "modelfile/sections.hpp"
#include "numerics/matrix_store.hpp"
#include "services/files.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/system.hpp"
#include "services/text.hpp"
#include "thermo/cache.hpp"
#include "thermo/hkf_special.hpp"
#include "thermo/kvalue_window.hpp"

namespace modelfile {

namespace {
std::string g_failure;
bool g_loaded = false;
double g_version = 0.0;


// Closes the model file on every way out of the reader (unless the caller owns the unit).
class UnitCloser {
 public:
  UnitCloser(int unit, bool own) : unit_(unit), own_(own) {}
  ~UnitCloser() {
    if (own_) elec::FICLOS(unit_);
  }
  UnitCloser(const UnitCloser&) = delete;
  UnitCloser& operator=(const UnitCloser&) = delete;

 private:
  int unit_;
  bool own_;
};

std::string fmt_fixed(double v, int w, int d) { return std::string(base::trim(base::fmt_F(v, w, d))); }

// The mixed-solvent model's work tables belong to the model they were built for: released so
// that the next model builds them anew.
void release_mixed_solvent_work_tables() {
  auto& w = data::CMSE18;
  if (w.A1.allocated()) {
    w.A1.deallocate();
    if (w.HA2 >= 0 || w.A2.allocated()) elec::F_RMATRIXDELETE_3(w.HA2, w.A2);
    w.A7.reset();
    w.A8.reset();
    if (w.A3.allocated()) {
      w.A3.deallocate();
      w.A4.reset();
      w.A5.reset();
      w.A6.reset();
    }
  }
}

// Every element 0; where the array lies in the zeroed area, its pages are handed back rather
// than written (see data::clear_bytes).
template <class T, int R>
void zero_if_present(base::Array<T, R>& a) {
  if (a.allocated()) data::clear_bytes(a.data(), a.bytes());
}

// Item defaults on entry: items the file may not hold start from these values (115 and 118
// keep the value an earlier model left). The switches that only a full read derives (FULL
// false: a re-read of the equation data) keep the full read's values.
void set_control_defaults(ControlBlock& cb, bool full) {
  auto& it = cb.item;
  for (int k : {78, 79, 80, 100, 102, 105, 106, 107, 109, 110, 111, 112, 113, 114, 116, 117, 119,
                120, 121, 122, 123})
    it[static_cast<std::size_t>(k)] = 0;
  for (int k = 82; k <= 97; ++k) it[static_cast<std::size_t>(k)] = 0;
  it[98] = 10;
  it[99] = 12;
  it[101] = 12;
  it[108] = 12;
  it[104] = 1;
  if (full) {
    cb.lappl_switch = 0;
    cb.solver_switch = 0;
    cb.vapour_count = 0;
  }
  cb.item_count = 0;
}

// Copies the items that live in module variables. The special-species and pair-row counts are
// cleared for a full read (FULL), whose sections set them again; a re-read of the equation
// data reads no such section and keeps them.
void store_items(const ControlBlock& cb, bool full) {
  const auto& it = cb.item;
  auto& a = data::CSOL2A;
  a.NS = it[1];
  a.NU = it[2];
  a.NA = it[3];
  a.NI = it[4];
  a.NK = it[5];
  a.NP = it[6];
  a.NNI = it[8];
  a.NNL = it[9];
  a.NKINADD = it[61];
  a.NALLOYS = it[63];
  a.NPCAT = it[67];
  a.NPANI = it[68];
  a.NPNEU = it[69];
  auto& r = data::CSOLRD;
  r.NKINR = it[14];
  data::CSOL5I.NMRGL = it[17];
  r.NBIOE = it[29];
  r.NELTCD = it[32];
  r.KENCRYPT = it[39];
  r.NSOLCP = it[42];
  data::CSOL127.MSEFRAME = it[59];
  data::CSOL126.ICTL123 = it[123];  // 0 when the file's control block stops before it
  // Model switches the standard-state and estimate routines read: the framework copy, the K
  // conversion switch, the model option (1 or 2, anything else 1) and the surface mode. The
  // special-species and pair-row counts are set where their tables are read.
  auto& u = data::CUNTHM;
  u.IMODSS = it[59];
  u.IKCONV = it[102];
  if (full) u.NMSESS = 0;
  data::CENGIN.IMWSW = (it[104] == 1 || it[104] == 2) ? it[104] : 1;
  data::CSOL109.ICPXMD = it[45];
  if (full) data::CENGIN.NPAIR = 0;
  r.IPZMOD = it[64];
  // The Pitzer model's entry counts: the sets are read only under its switch.
  data::CUNTHM.NPZBIN = r.IPZMOD > 0 ? it[65] : 0;
  data::CUNTHM.NPZTER = r.IPZMOD > 0 ? it[66] : 0;
  data::PROBQO.MAXMSE = it[75];
  r.NDBKLIN = it[80];
  r.KHOSTNAM = it[118];
  data::CSOL2F.NHELG = it[19];
  data::CSOL2F.NPITAQ = it[33];
  data::CSOL2F.HELGD = it[78];
  data::CSOL2J.NINFLOWUSER = it[114];
  data::CUNTHM.NSCL = it[25];  // solids listed for scaling output
}

// The per-species, per-input-species and per-reaction tables that every count is checked
// against once, right after the control block.
void check_counts(DbsInput& in) {
  const auto& a = data::CSOL2A;
  const auto& j = data::CSOL2J;
  in.require_fit(a.NU, j.VNAME.size(), "NU (species)", "VNAME");
  in.require_fit(a.NI, j.SPNAME.size(), "NI (input species)", "SPNAME");
  in.require_fit(a.NK, j.AKNAME.size(), "NK (reactions)", "AKNAME");
  in.require_fit(a.NA, j.ACTNAM.size(), "NA (activity names)", "ACTNAM");
  in.require_fit(a.NNI, j.IONNAM.size(), "NNI (ion names)", "IONNAM");
  in.require_fit(a.NNL, j.LIQNAM.size(), "NNL (liquid names)", "LIQNAM");
  in.require_fit(a.NS, data::CSOL2B.NSVAL.size(), "NS (entries)", "NSVAL");
  // The derived steps run over NU species and NI input species in these tables.
  const auto& e = data::CSOL2E;
  for (const base::Array<int, 1>* t : std::initializer_list<const base::Array<int, 1>*>{&e.IAQ, &e.IDOT, &e.IION, &e.IPPT, &e.ISOL, &e.IVAP, &e.IINFLO, &e.ISUS,
                        &e.ILT, &e.ICPI, &e.ICPM, &data::CSOL5H.ISPINF})
    in.require_fit(a.NU, t->size(), "NU (species)", "the species class lists");
  in.require_fit(a.NU, data::CSOL2F.ZERM.size(), "NU (species)", "ZERM");
  in.require_fit(a.NI, e.IIN.size(), "NI (input species)", "IIN");
  in.require_fit(a.NI, data::CSOL5H.IINFSP.size(), "NI (input species)", "IINFSP");
  in.require_fit(a.NI, data::CTRA2D.INFBNM.size(), "NI (input species)", "INFBNM");
  in.require_fit(a.NI, data::CTRA2C.INFPNM.size(), "NI (input species)", "INFPNM");
}

// The tables that the material list fills.
void check_material_tables(DbsInput& in) {
  in.set_section("materials");
  const auto& a = data::CSOL2A;
  const auto& h = data::CSOL5H;
  const auto& l = data::CSOL2L;
  for (const base::Array<int, 2>* t : std::initializer_list<const base::Array<int, 2>*>{&a.NCOMP, &a.NICOMP, &l.MATSPX, &l.MATINX})
    if (t->extent(1) < 10) in.fail("the composition tables hold fewer than 10 slots");
  if (a.CROMP.extent(1) < 10 || a.CIROMP.extent(1) < 10)
    in.fail("the composition tables hold fewer than 10 slots");
  in.require_fit(a.NU, l.MATSPX.extent(2), "NU (species)", "MATSPX");
  in.require_fit(a.NI, l.MATINX.extent(2), "NI (input species)", "MATINX");
  in.require_fit(a.NI, h.MATAMT.extent(2), "NI (input species)", "MATAMT");
  const int n = material_count();
  in.require_fit(n, h.MATLST.size(), "material", "MATLST");
  in.require_fit(n, h.MATAMT.extent(1), "material", "MATAMT");
}

void read_header(DbsInput& in, const std::string& line1) {
  in.set_section("header and title");
  if (base::is_blank(std::string_view(line1).substr(0, 4))) return;
  in.read_line();
  const std::string line3 = in.read_line();
  // A count that is not an integer is refused here (DECO would read it as 0).
  const std::string_view field = std::string_view(line3).substr(11, 4);
  in.int_field(field);
  int n = 0, ierr = 0;
  elec::DECO(n, field, 4, ierr);
  auto& title = data::CSOL8B.MODTITLE;
  if (n > 0) in.require_fit(n, title.size(), "title line", "MODTITLE");
  data::CSOLRD.NMODTITLE = n;
  in.read_line();
  for (int i = 1; i <= n; ++i) {
    title(i).clear();
    title(i) = std::string_view(in.read_line());
  }
  in.read_line();
}

void read_control_block(DbsInput& in, double version, bool full) {
  in.set_section("control block");
  ControlBlock& cb = control_block();
  const int count = control_item_count(version);
  if (count == 0)
    in.fail("a file of version " + fmt_fixed(version, 8, 2) +
            " has no defined control block layout (versions above 9.0 and below 9.1)");
  cb.item_count = count;
  in.read_ints(count, 2, [&](long long k, int v) { cb.item[static_cast<std::size_t>(k)] = v; });
  auto& it = cb.item;
  if (version <= 8.01) it[105] = it[106] = 0;
  if (it[104] != 2) it[104] = 1;
  for (int k : {99, 101, 108})
    if (it[static_cast<std::size_t>(k)] <= 0) it[static_cast<std::size_t>(k)] = 12;
  if (it[98] <= 0) it[98] = 10;
  store_items(cb, full);
  elec::EE_INITREADER();
  auto& rd = data::CSOLRD;
  if (data::CSOL127.MSEFRAME == 1) {
    it[79] = 1;
    if (it[112] < 0) {
      it[79] = 0;
      rd.NOTCMSE = true;
    }
    if (version < 9.3) rd.NOTCMSE = true;
  } else {
    it[79] = 0;
  }
  // Item 79's switch: at least 1 has the special species of the mixed-solvent standard-state
  // table take their Gibbs energy from their own heat-capacity path (else from the HKF
  // equations).
  data::CENGIN.IGMSE = it[79];
  // The species-list switch of the mixed-solvent and liquid-density routines: the model's own
  // species.
  data::CUNTHM.IMSELS = 0;
  data::CSOL2A.NKA = data::CSOL2A.NK;
  if (data::CSOL127.MSEFRAME == 1) {
    data::CSOL2F.NHDIR = 1;
    data::CSOL2F.HELGD = 1;
  } else {
    data::CSOL2F.NHDIR = data::CSOL2F.HELGD;
  }
  // The mixed-solvent tables were created for at most as many species as they hold.
  const auto& mse = data::CMSE01.A2;
  if (data::CSOL127.MSEFRAME == 1 && it[75] > 0 && mse.allocated())
    in.require_fit(it[75], mse.size(), "control item 75 (mixed-solvent species)", "the mixed-solvent tables");
  if (it[56] <= 0) it[56] = 5;
  if (it[53] <= 0) it[53] = 300;
  if (it[54] <= 0) it[54] = 300;
  check_counts(in);
}

// Tables sized by problem-size parameters that the model's own counts set (they are often
// empty before a model is read): when the model needs more than they hold, the parameter takes
// the model's count and the module's block is created again, before any of it is filled.
void size_model_tables(DbsInput& in) {
  auto& p = data::PROBQO;
  const auto& a = data::CSOL2A;
  auto grow = [&](int& param, long long need, std::string_view what) {
    if (need > kMaxEntries) in.fail(std::string(what) + " " + std::to_string(need) + " is too large");
    if (need > param) param = static_cast<int>(need);
  };
  // Tables sized by products and squares of the counts: their whole size is checked before the
  // block is created again.
  auto make_room = [&](std::string_view module, std::string_view what) {
    const double bytes = data::block_bytes_needed(module);
    if (bytes > kMaxBlockBytes)
      in.fail(std::string(what) + " needs " + std::to_string(static_cast<long long>(bytes / 1048576.0)) +
              " MB in the tables of module " + std::string(module) + " (at most " +
              std::to_string(static_cast<long long>(kMaxBlockBytes / 1048576.0)) + " MB)");
    data::recreate_block(module);
  };
  if (data::CSOLRD.IPZMOD > 0) {
    const auto& m = data::CSOL2M;
    if (a.NPCAT > m.IPZCAT.size() || a.NPANI > m.IPZANI.size() || a.NPNEU > m.IPZNEU.size()) {
      // The ion-interaction tables are products of these counts: each is at most the number
      // of species.
      in.require_fit(a.NPCAT, a.NU, "NPCAT (cations)", "the species");
      in.require_fit(a.NPANI, a.NU, "NPANI (anions)", "the species");
      in.require_fit(a.NPNEU, a.NU, "NPNEU (neutral species)", "the species");
      grow(p.MAXPCA, a.NPCAT, "NPCAT");
      grow(p.MAXPAN, a.NPANI, "NPANI");
      grow(p.MAXPNE, a.NPNEU, "NPNEU");
      make_room("CSOL2M", "the ion counts NPCAT, NPANI and NPNEU");
    }
    const auto& k = data::CSOL1K;
    if (control_item(65) > k.IPAIDX.extent(2) || control_item(66) > k.IPBIDX.extent(2)) {
      grow(p.MAXK65, control_item(65), "control item 65");
      grow(p.MAXK66, control_item(66), "control item 66");
      make_room("CSOL1K", "control items 65 and 66");
    }
  }
  // Kinetic reactions and biological entries: none at the preset sizes, so a model with them
  // makes room in their modules (the kinetics block, the two biological blocks).
  if (const int nr = data::CSOLRD.NKINR; nr > 0 && nr > data::CSOL5F.KINCOD.size()) {
    grow(p.MAXKIN, nr, "NKINR (kinetic reactions)");
    make_room("CSOL5F", "NKINR (kinetic reactions) " + std::to_string(nr));
    make_room("CSOL117", "NKINR (kinetic reactions) " + std::to_string(nr));
    // The rate-derivative rows of the numerical Jacobian, one per kinetic reaction.
    make_room("CSOL85", "NKINR (kinetic reactions) " + std::to_string(nr));
  }
  // A model with biological entries gets the extents the reactor models use: 36 parameter
  // rows, 25 component rows, 4 coefficient slots (rate row 1 uses slot 1 of the first table,
  // rows 2, 3, 4, 7 the four of the second, rows 5, 6, 8 three of the third), 8 rate rows, and
  // up to 10 inhibitor entries per reaction, each with its concentration slot and up to 9
  // species (the keys) and its three constants.
  if (const int nb = data::CSOLRD.NBIOE;
      nb > 0 && (nb > data::CSOL53.BIOLST.size() || data::CSOL52.BIOPAR.extent(1) < kBioParameterRows)) {
    grow(p.MAXBRX, nb, "NBIOE (biological entries)");
    grow(p.MAXBI6, kBioParameterRows, "biological parameter rows");
    grow(p.MAXBI7, kBioComponentRows, "biological component rows");
    // The three coefficient tables have their own slot extents (the first MAXBI3, the second
    // MAXBI2, the third MAXBI1); each takes the file's four slots.
    grow(p.MAXBI3, kBioSlots, "biological coefficient slots");
    grow(p.MAXBI2, kBioSlots, "biological coefficient slots");
    grow(p.MAXBI1, kBioSlots, "biological coefficient slots");
    grow(p.MAXBIO, kBioRateRows, "biological rate rows");
    grow(p.MAXBI5, kBioInhibitors, "biological inhibitor entries");
    grow(p.MAXBI4, kBioInhibitorKeys, "biological inhibitor keys");
    grow(p.MAXB40, 2, "autotrophic reactions (one- or two-step nitrification)");
    const std::string what = "NBIOE (biological entries) " + std::to_string(nb);
    for (const char* m : {"CSOL52", "CSOL53", "CSOL54", "CSOL75", "CBLK40", "CBLK41", "CSOL85"}) make_room(m, what);
  }
  if (control_item(44) >= 1 && control_item(70) > data::CSOL109.A12.size()) {
    grow(p.MAXSCX, control_item(70) + 1LL, "control item 70");
    make_room("CSOL109", "control item 70");
    // The block comes back with its start values, the diffuse layer among them: the surface
    // model stays the one the control block gave.
    data::CSOL109.ICPXMD = control_item(45);
  }
}

// Settings derived once the databank list is read (full read only).
void derive_after_databanks() {
  ControlBlock& cb = control_block();
  auto& it = cb.item;
  if (it[15] > 0) {
    data::CSOLRD.IORGLIQ = 1;
    cb.solver_switch = 2;
  }
  // Extra equation rows of the model's own: the whole Jacobian by perturbation (the switch
  // EQUIL sets again for every equilibrium calculation of the host modes).
  if (it[21] > 0) data::CENGIN.IPERTJ = 1;
  if (it[10] < 0) {
    cb.lappl_switch = 1;
    it[10] = -it[10];
  }
  data::CSOL2A.NNV = data::CSOL2A.NP;
  cb.vapour_count = data::CSOL2A.NP;
}

// Reads lines until one holds the marker; false at the end of the file.
bool find_marker(DbsInput& in, std::string_view marker, int* counted = nullptr) {
  std::string line;
  while (in.try_read_line(line)) {
    if (counted) ++*counted;
    if (line.find(marker) != std::string::npos) return true;
  }
  return false;
}

// The short re-read: the control block (found by its marker), the expression counts and the
// model counters; nothing else is read or derived. False when the file has no control-block
// marker (the call then ends with the version line read and the old values kept).
bool reread_equation_data(DbsInput& in, double version) {
  in.set_section("control block");
  int counted = 0;
  if (!find_marker(in, "NPAR=MODEL", &counted)) return false;
  // Back to line 1 and on to the line before the marker: the marker line is the control
  // block's first header line.
  elec::FIREW(in.unit());
  DbsInput again(in.unit(), in.file());
  if (version > 6.29) again.set_integer_form(13, 6, 0);
  else again.set_integer_form(16, 4, 1);
  again.set_section("control block");
  again.skip(counted);
  read_control_block(again, version, false);
  again.set_section("expression counts");
  if (!find_marker(again, "NPAR2=EQN")) again.fail_at_end("no expression-count record: no line holds \"NPAR2=EQN\"");
  again.read_line();
  auto& rd = data::CSOLRD;
  again.read_ints(4, 0, [&](long long k, int v) {
    (k == 1 ? rd.NEXEQ : k == 2 ? rd.NEXTRM : k == 3 ? rd.NEXARG : rd.NEXNAM) = v;
  });
  again.set_section("model counters");
  if (!find_marker(again, ":N=KORA ")) again.fail_at_end("no counter record: no line holds \":N=KORA \"");
  again.read_line();
  auto& l = data::CSOL3L;
  again.require_fit(29, l.N.size(), "model counter", "N");
  again.read_ints(30, 0, [&](long long k, int v) {
    if (k <= 29) l.N(k) = v;
    else l.ITER = v;
  });
  if (control_item(15) >= 1) rd.IORGLIQ = 1;
  return true;
}

}  // namespace

ControlBlock& control_block() {
  static ControlBlock cb;
  return cb;
}

const std::string& read_failure() { return g_failure; }
bool model_loaded() { return g_loaded; }
double file_version() { return g_version; }
// The model format this engine reads: the product version of the build identification, read
// as a number.
double engine_version() {
  base::FString<80> date, dbver, pver, pbuild, btime;
  elec::DATEVERS(date.span(), dbver.span(), pver.span(), pbuild.span(), btime.span());
  return std::stod(std::string(pver.trimmed()));
}

VersionLine scan_version_line(std::string_view line) {
  VersionLine r;
  const std::string rec = [&] {
    std::string s(line.substr(0, std::min<std::size_t>(line.size(), 80)));
    s.resize(80, ' ');
    return s;
  }();
  const std::size_t at = base::index(rec, "VERSION");
  if (at == 0) return r;
  r.present = true;
  // Columns I+8 .. I+16, never past column 80.
  auto col = [&](std::size_t c) { return c >= 1 && c <= 80 ? rec[c - 1] : ' '; };
  auto text = [&](std::size_t from, std::size_t to) {
    std::string t;
    for (std::size_t c = from; c <= to; ++c) t.push_back(col(c));
    return t;
  };
  int stops = 0;
  std::size_t second = 0;
  for (std::size_t c = at + 8; c <= at + 16; ++c) {
    const char ch = col(c);
    if (ch == ' ') break;
    if (ch == '.' && ++stops == 2) {
      second = c;
      break;
    }
  }
  std::optional<double> v;
  if (stops == 2) {
    const std::string t = text(at + 8, second - 1);
    v = base::read_real_field(t.substr(0, std::min<std::size_t>(t.size(), 8)), 0);
  } else {
    v = base::read_real_field(text(at + 8, at + 12), 0);
    if (v) *v -= 8.0;
  }
  if (!v || !std::isfinite(*v)) {
    r.readable = false;
    return r;
  }
  // Versions are decimal numbers of a few places: keep them free of the binary rounding of
  // the subtraction, so that 16.01 compares as 8.01.
  r.version = std::round(*v * 1e6) / 1e6;
  return r;
}

int control_item_count(double version) {
  if (version <= 8.01) return 104;
  if (version <= 9.0) return 117;
  if (version >= 9.1) return 123;
  return 0;
}

}  // namespace modelfile

namespace elec {

namespace {

// What the engine keeps between calls and keys on the state (temperature, pressure) or on
// species, reaction and variable numbers belongs to the model it was formed with: a new model
// starts without it.
void forget_previous_model() {
  // The class codes of the variables: the layout of the new model classifies its variables
  // from their names alone.
  modelfile::zero_if_present(data::CSOL5C.NWHA);
  // Standard-state results per species, log K per reaction and the property function's
  // refresh of the interaction parameters and K values (the water and dielectric caches are
  // cleared by every solve).
  modelfile::zero_if_present(data::CSOL146.HKFCT);
  cache::note_cleared();
  modelfile::zero_if_present(data::CGEN17.KCACHE);
  data::CUNTHM.TKVLST = data::CUNTHM.PKVLST = 0.0;
  // So are the ln K values of the K-value window's last refresh outside a solve: they were
  // taken again for the same reaction count, temperature and pressure, whatever model formed
  // them (a set-up run at 25 C after another model's gave that model's constants).
  ++window_model_reads();
  data::CENGIN.U5VALD = 0;
  data::CENGIN.U5XYDN = 0;
  // The excess-enthalpy switch: the residuals turn it on for a model with the variables that
  // need the temperature derivatives of the activity coefficients.
  data::CENGIN.IEXENT = 0;
  // The variables of the vapour mole fractions ("Y" + the stem of each vapour species): the
  // phase fractions of the property functions read them through this list.
  auto& iy = data::CUNTHM.IYVAR;
  const int np = data::CSOL2A.NP;
  if (!iy.allocated() || iy.size() < std::max(np, 1)) {
    iy.reset();
    iy.allocate(std::max({np, data::PROBQO.MAXVAP, 1}));
  }
  iy.fill(0);
  for (int i = 2; i <= np + 1 && i <= data::CSOL2A.NU && data::CSOL2E.IVAP(i) > 0; ++i)
    iy(i - 1) = IVQT(modelfile::vapour_fraction_name(i));
  // The equation-of-state constants of the vapour species are formed again from the new
  // model's critical data.
  modelfile::zero_if_present(data::CSOL20.A3);
  // The aqueous viscosity and diffusivity models gather their species lists from the model at
  // their first call: once more for the new model.
  data::VISCOSD.VISRDY = 0;
  data::DIFFUSD.DIFRDY = 0;
}

}  // namespace

}  // namespace elec

namespace modelfile {

std::string vapour_fraction_name(int I) {
  const int p = I >= 1 && I <= data::CSOL2A.NU ? data::CSOL2E.IVAP(I) : 0;
  if (p <= 0) return {};
  return "Y" + std::string(data::CSOL2J.VNAME(I).view().substr(0, static_cast<std::size_t>(p - 1)));
}

}  // namespace modelfile

namespace elec {

void READDB(int MODE, int& IERR) {
  using namespace modelfile;
  IERR = 0;
  g_failure.clear();
  g_loaded = false;
  g_version = 0.0;

  ControlBlock& cb = control_block();
  set_control_defaults(cb, MODE == 0);
  auto& rd = data::CSOLRD;
  rd.IORGLIQ = 0;
  rd.NOTCMSE = false;
  data::CSOL2J.KEY2ND = 0;
  // Counters of the equation set-up that a new model must not inherit: the preferred balance
  // rows of ALGLIS (found again by the material section) and the count of equation names that
  // NAMEALG built for the previous model (it names the rows again when the count is 0).
  rd.MATROW1 = rd.MATROW2 = 0;
  data::CSOL5C.NALGNM = 0;
  EE_INIT();

  if (MODE == 0) {
    zero_if_present(data::CSOL2G.IMSEC);
    zero_if_present(data::CSOL147.MSEV4);
    zero_if_present(data::CSOL147.MSEV5);
    zero_if_present(data::CMSE16.IMSEA);
    zero_if_present(data::CMSE16.IMSEB);
  }
  release_mixed_solvent_work_tables();

  const int unit = rd.IDBSUN;
  const std::string name(rd.DBSFIL.trimmed());
  const bool own_unit = data::CSERVS.ICMODE != 4 && data::CSERVS.ICMODE != 5;
  if (own_unit) {
    int ierr = 0;
    elec::FIOPEN(unit, rd.DBSFIL.view(), "INP", 1, ierr);
    if (ierr != 0) {
      ERRPRS(38, 0, 0, 0.0, 0.0, rd.DBSFIL.view(), "");
      std::error_code ec;
      const bool dir = std::filesystem::is_directory(name, ec);
      g_failure = (name.empty() ? std::string("(no name)") : name) +
                  (dir ? ": the chemistry-model file is a directory"
                       : ": the chemistry-model file was not found");
      IERR = 1;
      return;
    }
    FIREW(unit);
  }
  UnitCloser closer(unit, own_unit);
  DbsInput in(unit, name);

  try {
    in.set_section("version line");
    const std::string line1 = in.read_line();
    const VersionLine vl = scan_version_line(line1);
    if (vl.present && !vl.readable) in.fail("the version number after VERSION cannot be read");
    const double version = vl.present ? vl.version : 0.0;
    g_version = version;
    const double ev = engine_version();
    if (vl.present) {
      if (version < static_cast<double>(6.99f)) {
        ERRPRS(46, 0, 0, version, 0.0, "", "");
        in.fail("the chemistry model was generated with the older version " + fmt_fixed(version, 6, 2) +
                "; it needs to be generated with the current version");
      }
      if (version > ev) {
        ERRPRS(50, 0, 0, ev, version, name, "");
        in.fail("the file was created with a newer version of the generator (" + fmt_fixed(version, 4, 1) +
                "); this version is " + fmt_fixed(ev, 4, 1));
      }
    }
    if (version > 6.29) in.set_integer_form(13, 6, 0);
    else in.set_integer_form(16, 4, 1);

    if (MODE != 0) {
      if (reread_equation_data(in, version)) g_loaded = true;
      return;
    }

    // Names of an earlier model beyond this model's counts must not stay behind to be found.
    // The reaction names stay: their copy AKNAMEO is taken whole, entries a caller set beyond
    // the model's reactions included.
    // Where they lie in the zeroed area, their pages are handed back rather than written.
    {
      auto& j = data::CSOL2J;
      for (auto* names : {&data::CSOL3B.NAMEV, &j.VNAME, &j.ACTNAM, &j.SPNAME, &j.IONNAM, &j.LIQNAM})
        if (names->allocated()) base::blank_bytes(names->data(), names->bytes());
    }
    read_header(in, line1);
    read_control_block(in, version, true);
    size_model_tables(in);

    ReadContext cx{in, version, ev};
    read_databank_list(cx);
    derive_after_databanks();
    read_ns_entries(cx);
    read_species_names(cx);
    read_text_lists(cx);
    read_name_tables(cx);
    read_compositions(cx);
    check_material_tables(in);
    MATSET();
    read_reactions_ions(cx);
    if (data::CSOL127.MSEFRAME == 1 && control_item(75) > 0) read_mixed_solvent(cx);
    read_coefficient_lists(cx);
    read_lattice_surface(cx);
    read_alloys_masses(cx);
    read_standard_state(cx);
    read_vapour_tables(cx);
    read_solids_reactions(cx);
    read_kinetics_scaling(cx);
    read_biological_tables(cx);
    read_aqueous_transport(cx);
    read_equation_system(cx);
    // The variable names end the file: a line after them means that a section did not end
    // where it must (a count too small, a line inserted). The file's sections are read by count
    // and carry no marker of their own, so a section read short shifts every later one without
    // a word; the lines left over are the only sign of it, and a model read so would compute
    // with tables that are not the model's. Blank lines at the end pass.
    {
      std::string rest;
      while (in.try_read_line(rest))
        if (rest.find_first_not_of(' ') != std::string::npos)
          in.fail("a line after the last section (the variable names): a count or a section of the file is damaged");
    }
    finish_read(cx);
    // The second liquid of the model: control item 15 counts its equilibria (the extended
    // equation columns NK + 1 .. NK + item 15), item 97 the rows of its mutual-solubility
    // table (a table of the mixed-solvent section only).
    data::CSETUP.NTWOL = std::max(0, control_item(15));
    data::CUNTHM.MTWO = control_item(15) > 0 ? 1 : 0;
    // The mixed-solvent model with a second-liquid block carries that liquid in the initial
    // estimate (the distribution form): no control item holds this switch, and with it left at 0
    // the estimate held water and the second liquid as one liquid, which near a water saturation
    // stalled and declared all vapour well past the model's own saturation.
    data::CENGIN.IORGSW = data::CSOL127.MSEFRAME == 1 && data::CUNTHM.MTWO >= 1 ? 1 : 0;
    data::CENGIN.NSOLUB = data::CSOL127.MSEFRAME == 1 && control_item(75) > 0 ? std::max(0, control_item(97)) : 0;
    // The reference enthalpies of the mixed-solvent special species at their matching points.
    if (data::CSOL127.MSEFRAME == 1) elec::HREFAQ();
    elec::FIREW(unit);
    g_loaded = true;
    // A new model: every list built from the previous layout (the flow map first) is stale.
    ++data::CENGIN.LAYSTP;
    zero_if_present(data::CTRA2A.MAPFLO);
    forget_previous_model();
  } catch (const DbsError& e) {
    g_failure = e.what();
    IERR = 1;
  } catch (const base::RuntimeFatal& e) {
    // The storage layer refused (memory short, a size it cannot hold): a refusal of the file,
    // never an error that escapes the reader.
    g_failure = (name.empty() ? std::string("(no name)") : name) + ": " + e.what();
    IERR = 1;
  } catch (const std::bad_alloc&) {
    g_failure = (name.empty() ? std::string("(no name)") : name) + ": not enough memory for the model's tables";
    IERR = 1;
  } catch (const std::length_error&) {
    g_failure = (name.empty() ? std::string("(no name)") : name) + ": the model's tables are too large";
    IERR = 1;
  }
}

}  // namespace elec
