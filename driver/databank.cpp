#include "driver/databank.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/allocation.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

std::string g_dir = ".";

constexpr int kMaxEntries = 10000;  // entries or lines looked at per file

bool comment(const std::string& l) { return !l.empty() && l[0] == ';'; }

std::string name16(const std::string& line, int first) {
  return base::C16(field_text(line, first, first + 15)).str();
}
// A solvent field; a blank one means water.
std::string solvent16(const std::string& line, int first) {
  std::string s = name16(line, first);
  return base::is_blank(s) ? base::C16("H2O").str() : s;
}

[[noreturn]] void limit_error(const TextFile& f, const std::string& what) { f.fail(what); }

// ---- "LIMCON.DAT" ----------------------------------------------------------------------------

struct LimEntry {
  std::size_t name_line;  // 0-based line of the name record
  std::string name, solvent;
  int n = 0;
  double a = 0, c = 0;
  std::vector<double> temps, values;
  std::size_t count_line = 0;  // 0-based line of the count record
  std::size_t temps_line = 0;  // position after the line of the table temperatures
  int m = 0;
  std::vector<int> counts;
  std::vector<std::string> cnames;
};

struct LimFile {
  TextFile file;
  std::vector<LimEntry> entries;
  std::map<std::string, std::vector<std::size_t>> by_name;
  bool have_b = false;
  std::vector<std::array<double, 3>> b;  // B-coefficient fields per entry
  std::vector<std::size_t> checked;        // entries whose lines were checked
  std::vector<std::string> warnings;       // what the run passes over, said once
};

std::optional<LimFile> g_lim;

// Skips comment lines; false at the end of the file.
bool skip_comments(TextFile& f) {
  std::string l;
  while (f.next(l)) {
    if (!comment(l)) {
      f.back();
      return true;
    }
  }
  return false;
}

LimFile& limcon() {
  if (g_lim) return *g_lim;
  LimFile lf;
  lf.file = TextFile::load(run_path("LIMCON.DAT"), "LIMCON.DAT");
  TextFile& f = lf.file;
  f.need("the title line");
  for (int e = 0; e < kMaxEntries; ++e) {
    if (!skip_comments(f)) break;
    LimEntry en;
    std::string rec = f.need("a name record");
    en.name_line = f.position() - 1;
    en.name = name16(rec, 1);
    en.solvent = solvent16(rec, 54);
    if (!skip_comments(f)) break;
    const std::size_t count_line = f.position();
    en.count_line = count_line;
    {
      FreeRead r(f, "the count record (n, a, c) of \"" + std::string(base::trim(en.name)) + "\"");
      en.n = r.get_int();
      en.a = r.get_real();
      en.c = r.get_real();
    }
    if (en.n >= 1) {
      if (en.n > kMaxTabT)
        limit_error(f, "more than " + std::to_string(kMaxTabT) + " table temperatures in one entry");
      {
        FreeRead r(f, "the table temperatures of \"" + std::string(base::trim(en.name)) + "\"", en.n);
        for (int k = 0; k < en.n; ++k) en.temps.push_back(r.get_real());
      }
      en.temps_line = f.position();
      {
        FreeRead r(f, "the table values");
        for (int k = 0; k < en.n; ++k) en.values.push_back(r.get_real());
      }
    } else {
      f.seek(count_line);
      {
        FreeRead r(f, "the count record (n, m) of a composite entry");
        en.n = r.get_int();
        en.m = r.get_int();
      }
      if (en.m > kMaxCnst)
        limit_error(f, "more than " + std::to_string(kMaxCnst) + " constituents in one entry");
      for (int k = 0; k < en.m; ++k) {
        std::string cl = f.need("a constituent line");
        en.counts.push_back(field_int(f, cl, 1, 2, "constituent count"));
        en.cnames.push_back(name16(cl, 3));
      }
    }
    lf.by_name[en.name].push_back(lf.entries.size());
    lf.entries.push_back(std::move(en));
  }
  g_lim = std::move(lf);
  return *g_lim;
}

// The accepted entry for species S and solvent V: the first entry of that name that is
// composite or belongs to V.
const LimEntry* lim_search(LimFile& lf, const std::string& S, const std::string& V,
                           std::size_t* index = nullptr) {
  auto it = lf.by_name.find(S);
  if (it == lf.by_name.end()) return nullptr;
  for (std::size_t k : it->second) {
    const LimEntry& e = lf.entries[k];
    if (e.n <= 0 || e.solvent == V) {
      if (index) *index = k;
      return &e;
    }
  }
  return nullptr;
}

// The interpolation runs a spline over an entry's table: the temperatures of an entry that a
// run takes must increase. Entries the run does not take (species the model lacks, other
// solvents) are not looked at, as a reader that never reads them would not.
void check_increasing(LimFile& lf, const LimEntry& e) {
  for (std::size_t k = 1; k < e.temps.size(); ++k) {
    const double t0 = e.temps[k - 1], t1 = e.temps[k];
    if (t1 > t0) continue;
    lf.file.seek(e.temps_line);
    lf.file.fail("the table temperatures of the entry \"" + std::string(base::trim(e.name)) +
                 "\" (solvent " + std::string(base::trim(e.solvent)) + ", line " +
                 std::to_string(e.name_line + 1) + ") do not increase: " + std::to_string(k + 1) +
                 ". " + shown_number(t1) + " C after " + shown_number(t0) + " C");
  }
}

// Whether a word reads as a number (a value of a free-form record).
bool numeric_word(const std::string& word) {
  std::string v = word;
  for (char& c : v)
    if (c == 'd' || c == 'D') c = 'e';
  char* end = nullptr;
  std::strtod(v.c_str(), &end);
  return !v.empty() && end == v.c_str() + v.size();
}

// The blank- or comma-separated words of a line.
std::vector<std::string> line_words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The lines of a tabulated entry hold exactly their values: the count record n, a, c, then n
// temperatures and n values. The free-form read takes the first values of a line and drops the
// rest without a word, so a value too many or a second value beside a count of 1 would change
// the entry unseen; they stop the run. Commas separate values as blanks do ("25,50" holds two
// temperatures): a comma between digits is named as a possible decimal comma only where the
// line then holds more values than are read ("50,1" beside a count of 1). Text after the values
// (a remark) is passed over with a warning.
void check_entry_lines(LimFile& lf, const LimEntry& e, std::size_t index) {
  if (e.n < 1) return;
  if (std::find(lf.checked.begin(), lf.checked.end(), index) != lf.checked.end()) return;
  lf.checked.push_back(index);
  const std::string entry = "the entry \"" + std::string(base::trim(e.name)) + "\" (solvent " +
                            std::string(base::trim(e.solvent)) + ", line " +
                            std::to_string(e.name_line + 1) + ")";
  struct Line {
    std::size_t at;
    std::size_t count;
    std::string what;
  };
  const std::string n = std::to_string(e.n);
  const std::vector<Line> lines = {
      {e.count_line, 3, "the count record (n, a, c)"},
      {e.temps_line - 1, static_cast<std::size_t>(e.n), "the " + n + " table temperatures (n = " + n + ")"},
      {e.temps_line, static_cast<std::size_t>(e.n), "the " + n + " table values (n = " + n + ")"}};
  for (const Line& l : lines) {
    if (l.at >= lf.file.line_count()) continue;
    const std::string& text = lf.file.line(l.at);
    lf.file.seek(l.at + 1);
    const std::vector<std::string> words = line_words(text);
    if (words.size() <= l.count) continue;
    bool numbers = true;
    for (std::size_t k = l.count; k < words.size() && numbers; ++k) numbers = numeric_word(words[k]);
    if (numbers)
      lf.file.fail(entry + ": " + l.what + " reads " + quoted(text) + ", which holds " +
                   std::to_string(words.size()) + " values where " + std::to_string(l.count) +
                   (l.count == 1 ? " is" : " are") + " read: the others would be dropped" +
                   (decimal_comma(text) ? "; is a comma there a decimal comma? Numbers take a decimal point, "
                                          "and a comma separates two values"
                                        : ""));
    lf.warnings.push_back("\"LIMCON.DAT\", line " + std::to_string(l.at + 1) + ": " + entry + ": " +
                          l.what + " reads " + quoted(text) + "; the text after its " +
                          std::to_string(l.count) + (l.count == 1 ? " value" : " values") + " is not read");
  }
}

void clear_constituents(DriverWork& w, int j) {
  w.NCNST(j) = 0;
  for (int k = 1; k <= kMaxCnst; ++k) {
    w.NUCNST(k, j) = 0;
    w.CNSNAM(k, j) = base::C16();
  }
}

// WRITTEN: whether TLIM, VLIM, NTLIM and BLIM may hold entries of an earlier reading (else
// they are zero).
void clear_species(DriverWork& w, int j, bool written) {
  if (written || !data::storage_shortcuts().zero_pages)
    for (int l = 1; l <= kMaxSolvTab; ++l) {
      w.NTLIM(j, l) = 0;
      w.BLIM(j, l) = 0.0;
      for (int k = 1; k <= kMaxTabT; ++k) w.TLIM(k, j, l) = w.VLIM(k, j, l) = 0.0;
    }
  w.RLIM(j) = 0.0;
  clear_constituents(w, j);
}

void set_constituents(DriverWork& w, int j, const LimEntry& e) {
  w.NCNST(j) = e.m;
  for (int k = 1; k <= kMaxCnst; ++k) {
    w.NUCNST(k, j) = k <= e.m ? e.counts[static_cast<std::size_t>(k - 1)] : 0;
    w.CNSNAM(k, j) = k <= e.m ? base::C16(e.cnames[static_cast<std::size_t>(k - 1)]) : base::C16();
  }
}

void read_lim_tables(bool ions_only) {
  DriverWork& w = dw();
  LimFile& lf = limcon();
  // A species' rows are written only in its own turn below: those of the species still to come
  // hold what an earlier reading left, if any.
  const bool written = w.LIMSET;
  for (int j = 1; j <= w.NSPEC; ++j) {
    clear_species(w, j, written);
    const int t = w.SPTYPE(j);
    if (ions_only ? t != 3 : (t < 1 || t > 3)) continue;
    for (int l = 1; l <= w.NSOLV; ++l) {
      std::size_t index = 0;
      const LimEntry* e = lim_search(lf, w.SPNAMS(j).str(), w.SOLNMS(l).str(), &index);
      if (!e) {
        if (ions_only) {
          w.NTLIM(j, l) = 0;
          w.BLIM(j, l) = 0.0;
          w.RLIM(j) = 0.0;
          clear_constituents(w, j);
        }
        continue;
      }
      check_increasing(lf, *e);
      check_entry_lines(lf, *e, index);
      const int n = std::max(e->n, 0);
      w.LIMSET = true;
      for (int k = 1; k <= n; ++k) {
        w.TLIM(k, j, l) = e->temps[static_cast<std::size_t>(k - 1)];
        w.VLIM(k, j, l) = e->values[static_cast<std::size_t>(k - 1)];
      }
      w.NTLIM(j, l) = e->n;
      w.BLIM(j, l) = e->a;
      w.RLIM(j) = e->c;
      set_constituents(w, j, *e);
    }
  }
}

}  // namespace

void set_run_dir(std::string dir) { g_dir = std::move(dir); }

std::string run_path(std::string_view name) {
  return (std::filesystem::path(g_dir) / std::string(name)).string();
}

namespace {
struct PairFile;
std::map<int, std::unique_ptr<PairFile>> g_pairs;
std::vector<PairRange> g_ranges;  // the "BINPAR.DAT" sets RDBINP took, in file order
}  // namespace

void GETSOL() {
  DriverWork& w = dw();
  LimFile& lf = limcon();
  w.NSOLV = 0;
  for (int k = 1; k <= kMaxSolv; ++k) w.SOLNMS(k) = base::C16();
  for (const LimEntry& e : lf.entries) {
    if (e.n < 1) continue;
    bool model = false;
    for (int j = 1; j <= w.NSPEC; ++j)
      if ((w.SPTYPE(j) == 1 || w.SPTYPE(j) == 2) && w.SPNAMS(j).str() == e.solvent) model = true;
    if (!model) continue;
    bool listed = false;
    for (int k = 1; k <= w.NSOLV; ++k)
      if (w.SOLNMS(k).str() == e.solvent) listed = true;
    if (listed) continue;
    if (w.NSOLV == kMaxSolv) {
      lf.file.seek(e.name_line + 1);
      lf.file.fail("more than " + std::to_string(kMaxSolv) +
                   " solvents of the model are listed; at most 5 can be used");
    }
    w.SOLNMS(++w.NSOLV) = e.solvent;
  }
}

int lim_entry_line(std::string_view S, std::string_view V) {
  LimFile& lf = limcon();
  const LimEntry* e = lim_search(lf, base::C16(S).str(), base::C16(V).str());
  return e ? static_cast<int>(e->name_line) + 1 : 0;
}

std::string lim_name_record(std::string_view S, std::string_view V) {
  LimFile& lf = limcon();
  const LimEntry* e = lim_search(lf, base::C16(S).str(), base::C16(V).str());
  return e ? lf.file.line(e->name_line) : std::string();
}

std::vector<std::string> lim_file_warnings() {
  std::vector<std::string> out;
  if (g_lim) out.swap(g_lim->warnings);
  return out;
}

int lim_b_blank_line(std::string_view S, std::string_view V) {
  LimFile& lf = limcon();
  const LimEntry* e = lim_search(lf, base::C16(S).str(), base::C16(V).str());
  if (!e || !base::is_blank(field_text(lf.file.line(e->name_line), 21, 50))) return 0;
  return static_cast<int>(e->name_line) + 1;
}

void RDLIMC() { read_lim_tables(false); }
void RDLIMV() { read_lim_tables(true); }

void RDLIMB() {
  DriverWork& w = dw();
  LimFile& lf = limcon();
  if (!lf.have_b) {
    for (const LimEntry& e : lf.entries) {
      lf.file.seek(e.name_line + 1);
      const std::string& rec = lf.file.line(e.name_line);
      std::array<double, 3> b{};
      for (int k = 0; k < 3; ++k)
        b[static_cast<std::size_t>(k)] =
            field_real(lf.file, rec, 21 + 10 * k, 30 + 10 * k, 3, "B-coefficient parameter");
      lf.b.push_back(b);
    }
    lf.have_b = true;
  }
  for (int j = 1; j <= w.NSPEC; ++j) {
    const int t = w.SPTYPE(j);
    if (t < 1 || t > 3) continue;
    for (int l = 1; l <= w.NSOLV; ++l) {
      std::size_t idx = 0;
      const LimEntry* e = lim_search(lf, w.SPNAMS(j).str(), w.SOLNMS(l).str(), &idx);
      if (!e) {
        for (int k = 1; k <= 3; ++k) w.BVLIM(k, j, l) = 0.0;
        clear_constituents(w, j);
        continue;
      }
      for (int k = 1; k <= 3; ++k) w.BVLIM(k, j, l) = lf.b[idx][static_cast<std::size_t>(k - 1)];
      if (e->n >= 1) clear_constituents(w, j);
      else set_constituents(w, j, *e);
    }
  }
}

// ---- species-pair files ------------------------------------------------------------------------

namespace {

struct PairFile {
  TextFile file;
  // First line (0-based) of each name-record key among the first 10000 lines.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, std::size_t> first;
};

const char* pair_file_name(int code) {
  return code == 1 ? "BINPAR.DAT" : code == 2 ? "VISPAR.DAT" : "DIFPAR.DAT";
}

PairFile& pair_file(int code) {
  auto it = g_pairs.find(code);
  if (it != g_pairs.end()) return *it->second;
  auto pf = std::make_unique<PairFile>();
  // A run without pair parameters needs the file all the same: an empty one serves.
  const std::string path = run_path(pair_file_name(code));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw InputError("cannot open the file \"" + std::string(pair_file_name(code)) + "\" (" + path +
                     "): the run reads it for the pair parameters; the file may be empty, for a run "
                     "without them");
  pf->file = TextFile::load(path, pair_file_name(code));
  const std::size_t n = std::min<std::size_t>(pf->file.line_count(), kMaxEntries);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& l = pf->file.line(i);
    std::string s1, s2;
    if (code != 3) s1 = solvent16(l, 33), s2 = solvent16(l, 49);
    pf->first.try_emplace({name16(l, 1), name16(l, 17), s1, s2}, i);
  }
  auto& ref = *pf;
  g_pairs[code] = std::move(pf);
  return ref;
}

// The first name record for species (A, B), and solvents (S1, S2) in either order (solvents
// not compared for code 3); npos when none.
std::size_t pair_find(PairFile& pf, int code, const std::string& A, const std::string& B,
                      const std::string& S1, const std::string& S2) {
  std::size_t best = std::string::npos;
  auto look = [&](const std::string& s1, const std::string& s2) {
    auto it = pf.first.find({A, B, s1, s2});
    if (it != pf.first.end()) best = std::min(best, it->second);
  };
  if (code == 3) {
    look("", "");
  } else {
    look(S1, S2);
    look(S2, S1);
  }
  return best;
}

// The parameter record after the name record at line `at`, comment lines passed over.
std::string param_record(PairFile& pf, std::size_t at) {
  pf.file.seek(at + 1);
  std::string l;
  while (true) {
    l = pf.file.need("the parameter record");
    if (!comment(l)) return l;
  }
}

// n and `count(n)` numbers in fields of `width` columns with `dec` implied decimals after
// column 3.
std::vector<double> param_values(PairFile& pf, const std::string& rec, int count, int width,
                                 int dec, int max_fields) {
  if (count > max_fields)
    pf.file.fail("more than " + std::to_string(max_fields) + " numbers on a parameter record");
  std::vector<double> v;
  for (int k = 0; k < count; ++k)
    v.push_back(field_real(pf.file, rec, 4 + width * k, 3 + width * (k + 1), dec, "parameter"));
  return v;
}

std::string canon(const base::C16& s) { return s.str(); }

// Calls f(j, k) for each ordered pair of two different solvents of the work area whose names
// are s1 or s2 (a record names its pair of solvents in either order).
template <class F>
void each_named_solvent_pair(const DriverWork& w, const std::string& s1, const std::string& s2, F f) {
  for (int j = 1; j <= w.NSOLV; ++j) {
    const std::string nj = w.SOLNMS(j).str();
    if (nj != s1 && nj != s2) continue;
    for (int k = 1; k <= w.NSOLV; ++k) {
      const std::string nk = w.SOLNMS(k).str();
      if (k == j || (nk != s1 && nk != s2)) continue;
      f(j, k);
    }
  }
}

}  // namespace

namespace {

// Whether NAME is a species of the run's chemistry model.
bool model_species(const DriverWork& w, const std::string& name) {
  for (int j = 1; j <= w.NSPEC; ++j)
    if (canon(w.SPNAMS(j)) == name) return true;
  return false;
}

// The numbers of a parameter record of the file of CODE whose count or form code is n: how
// many, in fields of how many columns with how many implied decimals.
struct RecordLayout {
  int count, width, dec;
};
RecordLayout record_layout(int code, int n) {
  const int count = code == 1 ? n + 2 : code == 2 ? std::abs(n) + 1 : std::abs(n);
  return {count, code == 1 ? 15 : 13, code == 1 ? 8 : 6};
}

// Whether a parameter record of the file of CODE reads in its fixed columns: the count or form
// code in columns 1-3 and its numbers in fields of 15 (BINPAR.DAT) or 13 columns.
bool record_reads(int code, const std::string& rec) {
  const auto n = base::read_int_field(field_text(rec, 1, 3));
  if (!n) return false;
  const auto [count, width, dec] = record_layout(code, static_cast<int>(*n));
  if (count < 0 || count > (code == 1 ? 13 : 10)) return false;
  // A field holds one number: blanks inside it are those of a record written free-form or
  // shifted, whose numbers the fixed columns would join or split.
  auto one_number = [](const std::string& f) { return base::trim(f).find(' ') == std::string_view::npos; };
  if (!one_number(field_text(rec, 1, 3))) return false;
  for (int k = 0; k < count; ++k) {
    const std::string f = field_text(rec, 4 + width * k, 3 + width * (k + 1));
    if (!one_number(f) || !base::read_real_field(f, dec)) return false;
  }
  const std::size_t end = static_cast<std::size_t>(3 + width * count);
  return rec.size() <= end || base::is_blank(rec.substr(end));
}

// The fields of a parameter record (one that reads) holding a number other than 0 without a
// decimal point: the field's implied decimals then place the point ("2" in a field of 6
// implied decimals is 2e-06), as the fixed columns prescribe, which a number written as a whole
// one seldom means. Each as "field k (columns a-b) holds "2", read as 2e-06".
std::vector<std::string> undotted_fields(int code, const std::string& rec) {
  std::vector<std::string> out;
  const auto n = base::read_int_field(field_text(rec, 1, 3));
  if (!n) return out;
  const auto [count, width, dec] = record_layout(code, static_cast<int>(*n));
  for (int k = 0; k < count; ++k) {
    const int first = 4 + width * k, last = 3 + width * (k + 1);
    const std::string f = field_text(rec, first, last);
    const auto v = base::read_real_field(f, dec);
    if (!v || *v == 0.0 || f.find('.') != std::string::npos) continue;
    out.push_back("field " + std::to_string(k + 1) + " (columns " + std::to_string(first) + "-" +
                  std::to_string(last) + ") holds " + quoted(std::string(base::trim(f))) + ", read as " +
                  shown_number(*v));
  }
  return out;
}

}  // namespace

std::vector<std::string> pair_file_warnings(int code) {
  const DriverWork& w = dw();
  PairFile& pf = pair_file(code);
  const std::string file = std::string("\"") + pair_file_name(code) + "\"";
  std::vector<std::string> out;
  // The entries: a name record and the parameter record after it, comment and blank lines
  // passed over.
  const std::size_t n = std::min<std::size_t>(pf.file.line_count(), kMaxEntries);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& l = pf.file.line(i);
    if (comment(l) || base::is_blank(l)) continue;
    // The reader passes over the comment lines after a name record and takes the next line as
    // the parameter record, a blank one too (n = 0: no parameters). The record the user meant
    // is then the one below it, which is checked as well, when it reads as a parameter record.
    // Any other line there is the next entry's name record, which the reader finds as such (it
    // looks the name records up anywhere in the file): the scan goes on from it, where taking
    // it for this entry's record warned three times about an entry stored right.
    std::size_t r = i + 1;
    while (r < pf.file.line_count() && comment(pf.file.line(r))) ++r;
    const std::string where = file + ", line " + std::to_string(i + 1) + ": ";
    const bool blank_record = r < pf.file.line_count() && base::is_blank(pf.file.line(r));
    bool record_below = false;
    if (blank_record) {
      const std::size_t blank = r;
      while (r < pf.file.line_count() && (comment(pf.file.line(r)) || base::is_blank(pf.file.line(r)))) ++r;
      record_below = r < pf.file.line_count() && record_reads(code, pf.file.line(r));
      out.push_back(file + ", line " + std::to_string(blank + 1) + ": the line after the name record (line " +
                    std::to_string(i + 1) + ") is blank and is read as n = 0: the entry sets no parameters" +
                    (record_below ? ", and line " + std::to_string(r + 1) +
                                        " below it is not read as its parameter record; remove the blank line"
                                  : std::string()));
    }
    std::vector<std::string> names = {name16(l, 1), name16(l, 17)};
    if (code != 3) {
      for (int first : {33, 49})
        if (!base::is_blank(name16(l, first))) names.push_back(name16(l, first));
    }
    for (const std::string& name : names)
      if (!model_species(w, name)) {
        out.push_back(where + "the entry names " + quoted(std::string(base::trim_right(name))) +
                      ", which is not a species of the chemistry model (names stand in columns 1-16, 17-32" +
                      (code != 3 ? " and the solvents in 33-48, 49-64" : "") + "): the entry is not used");
        break;
      }
    if (blank_record && !record_below) {
      i = r - 1;
      continue;
    }
    if (r >= pf.file.line_count()) {
      out.push_back(where + "the entry has no parameter record after it: it is not used");
    } else if (!record_reads(code, pf.file.line(r))) {
      out.push_back(file + ", line " + std::to_string(r + 1) + ": the parameter record " +
                    quoted(pf.file.line(r)) + " cannot be read in its fixed columns (the count in columns "
                    "1-3, then one number in each field of " + (code == 1 ? "15" : "13") + " columns)");
    } else {
      const std::string& rec = pf.file.line(r);
      if (code == 1) {
        // The limits stand upper first; written lower first, the range of the sets is empty
        // and every point is evaluated at a limit.
        const int np = static_cast<int>(*base::read_int_field(field_text(rec, 1, 3)));
        const double up = *base::read_real_field(field_text(rec, 4 + 15 * np, 18 + 15 * np), 8);
        const double lo = *base::read_real_field(field_text(rec, 19 + 15 * np, 33 + 15 * np), 8);
        if (np >= 0 && std::fabs(up) > static_cast<double>(0.001f) &&
            std::fabs(lo) > static_cast<double>(0.001f) && up < lo)
          out.push_back(file + ", line " + std::to_string(r + 1) + ": the upper temperature limit " +
                        shown_number(up) + " K lies below the lower limit " + shown_number(lo) +
                        " K (the limits follow the parameters, upper first): no temperature lies "
                        "in the range, and a prediction evaluates the pair terms at a limit");
      }
      const std::vector<std::string> undotted = undotted_fields(code, rec);
      if (!undotted.empty()) {
        std::string list;
        for (std::size_t k = 0; k < undotted.size(); ++k)
          list += (k == 0 ? "" : k + 1 == undotted.size() ? " and " : ", ") + undotted[k];
        out.push_back(file + ", line " + std::to_string(r + 1) + ": a number without a decimal point " +
                      "takes the field's " + (code == 1 ? "8" : "6") + " implied decimals: " + list +
                      "; write the decimal point (\"2.\" for 2)");
      }
    }
    i = r;
  }
  return out;
}

bool pair_entry_missing(int code, std::string_view A, std::string_view B) {
  const DriverWork& w = dw();
  PairFile& pf = pair_file(code);
  bool any = false;
  for (std::size_t i = 0; i < pf.file.line_count() && !any; ++i)
    any = !comment(pf.file.line(i)) && !base::is_blank(pf.file.line(i));
  if (!any) return false;
  const std::string a = base::C16(A).str(), b = base::C16(B).str();
  for (int s = 1; s <= w.NSOLV; ++s)
    for (int t = 1; t <= w.NSOLV; ++t) {
      const std::string Ss = canon(w.SOLNMS(s)), St = canon(w.SOLNMS(t));
      if (pair_find(pf, code, a, b, Ss, St) != std::string::npos) return false;
      if (pair_find(pf, code, b, a, Ss, St) != std::string::npos) return false;
    }
  return true;
}

void RDBINP() {
  DriverWork& w = dw();
  w.BINTAB.resize(kMaxLiq, kMaxLiq, kMaxSolv, kMaxSolv, 15);
  w.TMAXB = 1000.0;
  w.TMINB = -1000.0;
  g_ranges.clear();
  PairFile& pf = pair_file(1);
  for (int i = 1; i <= w.NSELSP; ++i)
    for (int j = 1; j <= w.NSELSP; ++j)
      for (int a = 1; a <= w.NSOLV; ++a)
        for (int b = 1; b <= w.NSOLV; ++b) {
          const std::size_t at = pair_find(pf, 1, canon(w.SELNMS(i)), canon(w.SELNMS(j)),
                                           canon(w.SOLNMS(a)), canon(w.SOLNMS(b)));
          if (at == std::string::npos) continue;
          const std::string rec = param_record(pf, at);
          const int n = field_int(pf.file, rec, 1, 3, "number of parameters");
          if (n > 11) pf.file.fail("more than 11 parameters in one set");
          const auto v = param_values(pf, rec, std::max(n + 2, 0), 15, 8, 13);
          for (int s = 0; s < 2; ++s) {
            const int x = s == 0 ? a : b, y = s == 0 ? b : a;
            w.BINTAB(i, j, x, y, 1) = n;
            for (std::size_t k = 0; k < v.size(); ++k)
              w.BINTAB(i, j, x, y, static_cast<int>(k) + 2) = v[k];
          }
          if (n + 2 >= 2) {
            const double up = v[static_cast<std::size_t>(n)], lo = v[static_cast<std::size_t>(n + 1)];
            const int line = static_cast<int>(at) + 1;
            if (std::none_of(g_ranges.begin(), g_ranges.end(), [&](const PairRange& r) { return r.line == line; }))
              g_ranges.push_back({std::string(base::trim(w.SELNMS(i).view())),
                                  std::string(base::trim(w.SELNMS(j).view())), line, up, lo});
            if (std::fabs(up) > static_cast<double>(0.001f) && up < w.TMAXB) w.TMAXB = up;
            if (std::fabs(lo) > static_cast<double>(0.001f) && lo > w.TMINB) w.TMINB = lo;
          }
        }
}

void RDVISP() {
  DriverWork& w = dw();
  w.VISTAB.resize(kMaxSolv, kMaxSolv, kMaxLiq, kMaxLiq, 9);
  PairFile& pf = pair_file(2);
  for (int j1 = 1; j1 <= w.NSPEC; ++j1) {
    if (w.SPTYPE(j1) != 2 && w.SPTYPE(j1) != 3) continue;
    for (int j2 = j1; j2 <= w.NSPEC; ++j2) {
      if (w.SPTYPE(j2) != 2 && w.SPTYPE(j2) != 3) continue;
      for (int a = 1; a <= w.NSOLV; ++a)
        for (int b = 1; b <= w.NSOLV; ++b) {
          const std::string A = canon(w.SPNAMS(j1)), B = canon(w.SPNAMS(j2));
          const std::string Sa = canon(w.SOLNMS(a)), Sb = canon(w.SOLNMS(b));
          const std::size_t at = std::min(pair_find(pf, 2, A, B, Sa, Sb), pair_find(pf, 2, B, A, Sa, Sb));
          if (at == std::string::npos) continue;
          const std::string rec = param_record(pf, at);
          const int n = field_int(pf.file, rec, 1, 3, "form code");
          if (std::abs(n) > 7) pf.file.fail("a form code of magnitude above 7");
          if (j2 > kMaxLiq)
            pf.file.fail("a species pair beyond the 50th model species cannot be stored");
          const auto v = param_values(pf, rec, std::abs(n) + 1, 13, 6, 10);
          for (int s = 0; s < 2; ++s) {
            const int x = s == 0 ? a : b, y = s == 0 ? b : a;
            w.VISTAB(x, y, j1, j2, 1) = n;
            for (std::size_t k = 0; k < v.size(); ++k)
              w.VISTAB(x, y, j1, j2, static_cast<int>(k) + 2) = v[k];
          }
        }
    }
  }
}

void RDDIFP() {
  DriverWork& w = dw();
  PairFile& pf = pair_file(3);
  std::vector<int> liq;
  for (int j = 1; j <= w.NSPEC; ++j)
    if (w.SPTYPE(j) >= 1 && w.SPTYPE(j) <= 3) liq.push_back(j);
  if (static_cast<int>(liq.size()) > kMaxLiq)
    throw InputError("the model has more than 50 water, neutral aqueous and ionic species");
  for (std::size_t k1 = 0; k1 < liq.size(); ++k1)
    for (std::size_t k2 = 0; k2 < liq.size(); ++k2) {
      const int p1 = static_cast<int>(k1) + 1, p2 = static_cast<int>(k2) + 1;
      for (int m = 1; m <= 4; ++m) w.DPAR(m, p1, p2) = 0.0;
      const std::size_t at =
          pair_find(pf, 3, canon(w.SPNAMS(liq[k1])), canon(w.SPNAMS(liq[k2])), "", "");
      if (at == std::string::npos) continue;
      const std::string rec = param_record(pf, at);
      const int n = field_int(pf.file, rec, 1, 3, "form code");
      if (std::abs(n) > 3)
        pf.file.fail("the parameter record " + quoted(rec) + " has the form code " + std::to_string(n) +
                     " in columns 1-3, of magnitude above 3 (the code in columns 1-3, then one number in "
                     "each field of 13 columns)");
      const auto v = param_values(pf, rec, std::abs(n), 13, 6, 10);
      w.DPAR(1, p1, p2) = n;
      for (std::size_t k = 0; k < v.size(); ++k) w.DPAR(static_cast<int>(k) + 2, p1, p2) = v[k];
    }
}

namespace {
// The name record RDPARF takes for the pair (A, B) and the solvents (S1, S2); npos when none.
std::size_t parf_find(PairFile& pf, int code, std::string_view A, std::string_view B,
                      std::string_view S1, std::string_view S2) {
  const std::string a = base::C16(A).str(), b = base::C16(B).str();
  const std::string s1 = base::C16(S1).str(), s2 = base::C16(S2).str();
  std::size_t at = pair_find(pf, code, a, b, s1, s2);
  if (code == 2) at = std::min(at, pair_find(pf, 2, b, a, s1, s2));
  return at;
}
}  // namespace

int pair_entry_line(int code, std::string_view A, std::string_view B, std::string_view S1,
                    std::string_view S2) {
  if (code < 1 || code > 3) return 0;
  const std::size_t at = parf_find(pair_file(code), code, A, B, S1, S2);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void RDPARF(int IPROP, std::string_view A, std::string_view B, std::string_view S1,
            std::string_view S2, base::ArrayRef<double, 1> P, int& NOTFND) {
  if (IPROP < 1 || IPROP > 3) return;
  PairFile& pf = pair_file(IPROP);
  NOTFND = 1;
  const std::size_t at = parf_find(pf, IPROP, A, B, S1, S2);
  if (at == std::string::npos) return;
  const std::string rec = param_record(pf, at);
  const int n = field_int(pf.file, rec, 1, 3, "number of parameters");
  const int width = IPROP == 1 ? 15 : 13, dec = IPROP == 1 ? 8 : 6;
  if (n > P.size()) pf.file.fail("more parameters than the parameter vector holds");
  const auto v = param_values(pf, rec, std::max(n, 0), width, dec, 12);
  for (std::size_t k = 0; k < v.size(); ++k) P(static_cast<base::idx>(k) + 1) = v[k];
  NOTFND = 0;
}

// ---- solvent files ----------------------------------------------------------------------------

void RDVPUR() {
  DriverWork& w = dw();
  for (int j = 1; j <= w.NSOLV; ++j) {
    for (int k = 1; k <= 4; ++k) w.VPDEN(j, k) = 0.0;
    for (int k = 1; k <= 2; ++k) w.VPEPS(j, k) = 0.0;
    for (int k = 1; k <= 5; ++k) w.VPVIS(j, k) = 0.0;
  }
  TextFile f = TextFile::load(run_path("VPURE.DAT"), "VPURE.DAT");
  f.need("the title line");
  for (int e = 0; e < kMaxEntries; ++e) {
    std::string rec;
    if (!f.next(rec)) break;
    const std::string name = name16(rec, 1);
    double d[4], ab[2], c[5];
    int form = 0;
    {
      FreeRead r(f, "the density and dielectric coefficients of \"" + std::string(base::trim(name)) + "\"");
      for (double& x : d) x = r.get_real();
      for (double& x : ab) x = r.get_real();
    }
    // A file cut short within an entry is refused: its last entry would be dropped unseen.
    {
      FreeRead r(f, "the viscosity record of \"" + std::string(base::trim(name)) + "\"", 6);
      form = r.get_int();
      for (double& x : c) x = r.get_real();
    }
    {
      FreeRead r(f, "record 4 of a solvent entry");
      for (int k = 0; k < 5; ++k) r.get_real();
    }
    {
      FreeRead r(f, "record 5 of a solvent entry");
      for (int k = 0; k < 5; ++k) r.get_real();
      r.get_int();
      r.get_real();
    }
    for (int j = 1; j <= w.NSOLV; ++j) {
      if (w.SOLNMS(j).str() != name) continue;
      for (int k = 1; k <= 4; ++k) w.VPDEN(j, k) = d[k - 1];
      for (int k = 1; k <= 2; ++k) w.VPEPS(j, k) = ab[k - 1];
      for (int k = 1; k <= 5; ++k) w.VPVIS(j, k) = c[k - 1];
      w.VPFORM(j) = form;
    }
  }
}

void RDVSOL() {
  DriverWork& w = dw();
  w.VSOLP.fill(0.0);
  w.VSOLG.fill(0.0);
  const std::string path = run_path("VISSOL.DAT");
  if (!std::filesystem::exists(path)) std::ofstream(path).flush();
  TextFile f = TextFile::load(path, "VISSOL.DAT");
  std::string title;
  if (!f.next(title)) return;  // an empty file holds no entries
  for (int e = 0; e < kMaxEntries; ++e) {
    std::string rec;
    if (!f.next(rec)) break;
    const std::string s1 = name16(rec, 1), s2 = name16(rec, 17);
    double q[3], r3[3];
    {
      FreeRead r(f, "the mixing coefficients of a solvent pair");
      try {
        for (double& x : q) x = r.get_real();
        for (double& x : r3) x = r.get_real();
      } catch (const EndOfFile&) {
        break;
      }
    }
    each_named_solvent_pair(w, s1, s2, [&](int j, int k) {
      for (int m = 1; m <= 3; ++m) {
        w.VSOLP(j, k, m) = w.VSOLP(k, j, m) = q[m - 1];
        w.VSOLG(j, k, m) = w.VSOLG(k, j, m) = r3[m - 1];
      }
    });
  }
}

void RDCONP() {
  DriverWork& w = dw();
  data::clear_bytes(w.CPARP.data(), static_cast<std::size_t>(w.CPARP.size()) * sizeof(double));
  data::clear_bytes(w.CPARG.data(), static_cast<std::size_t>(w.CPARG.size()) * sizeof(double));
  TextFile f = TextFile::load(run_path("CONPAR.DAT"), "CONPAR.DAT");
  for (int e = 0; e < kMaxEntries; ++e) {
    std::string rec;
    if (!f.next(rec)) break;
    const std::string s1 = name16(rec, 1), s2 = name16(rec, 17), sp = name16(rec, 33);
    double p[4];
    {
      FreeRead r(f, "the mixing coefficients p0, g0, p1, g1");
      try {
        for (double& x : p) x = r.get_real();
      } catch (const EndOfFile&) {
        break;
      }
    }
    for (int i = 1; i <= w.NSELSP; ++i) {
      if (w.SELNMS(i).str() != sp) continue;
      each_named_solvent_pair(w, s1, s2, [&](int j, int k) {
        for (const auto& [x, y] : {std::pair{j, k}, std::pair{k, j}}) {
          w.CPARP(x, y, i, 1) = p[0];
          w.CPARG(x, y, i, 1) = p[1];
          w.CPARP(x, y, i, 2) = p[2];
          w.CPARG(x, y, i, 2) = p[3];
        }
      });
    }
  }
}

const std::vector<PairRange>& pair_ranges() { return g_ranges; }

void reset_databanks() {
  g_lim.reset();
  g_pairs.clear();
  g_ranges.clear();
}

}  // namespace elec
