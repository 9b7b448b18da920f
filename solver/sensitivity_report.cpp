// Reports of the sensitivity analysis: the column labels, values and heading (SPSEN3) and the
// rows of the sensitivity or gain matrix with the propagated uncertainties (SPSEN4), to the
// message file, the console and the sensitivity data file "<model>.sen" on unit 17.
//
// Storage used (module data): CSOL4A.NSEN (requests); CSOL22B SENLAB, SENLB2; CSOL22A SENSTD,
// SENVAL, SENKND, OUTCOV, OUTSTD, UNCMAT, GAINMT; CENGIN OUTVAL, OUTNAM, OUTSEN, NOUTSN, NADD;
// CSOL70 the added outputs' names; CSOL8B and CSOLRD.NMODTITLE the title lines.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "numerics/matrix_store.hpp"
#include "services/files.hpp"
#include "services/strings.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

using solver::int_at;

// Turns the solved matrix S of SPSEN2 into tables and stored results. SPSEN3 walks the requests,
// fills the column labels, kinds and input values in CSOL22A and CSOL22B and prints the heading;
// SPSEN4 then scales S row by row, prints it and keeps it in OUTSEN. Where tables are printed,
// SPSEN3 has to run before each SPSEN4, which reads SENLAB and SENVAL and overwrites SENLB2. MODE
// 1 stands for sensitivities and MODE 2 for gains, and the uncertainty tables come with MODE 2. In
// call modes 4 and 5 SPSEN4 stores results without printing them.
constexpr int kSenUnit = 17;

// Kinds stored as natural logarithms, and those among them that carry a one-letter prefix.
bool log_kind(int k) {
  return k == 1 || k == 2 || k == 3 || k == 13 || k == 15 || k == 19 || k == 24 || k == 25 || k == 28 || k == 29;
}
// Has to stay within log_kind: kinds 2, 3, 24 and 29 are logarithms too, but have no letter to
// strip from the name.
bool prefixed_kind(int k) { return k == 1 || k == 13 || k == 15 || k == 19 || k == 25 || k == 28; }

bool to_console() { return data::CSERVS.IPRTRM != 0; }
void file_line(const std::string& s) { solver::log_line(s); }
void console_line(const std::string& s) {
  if (to_console()) WRLINE(s);
}
void both(const std::string& s) {
  file_line(s);
  console_line(s);
}

// The data file: "<model file name>.sen" beside the model file, replaced when the unit is
// opened (once per run).
void data_line(const std::string& s) {
  // The unit stays open between calls, so a later SPSEN3 or SPSEN4 appends to what the run has
  // already written. If the open fails, the line is dropped and the next call tries again.
  auto& u = base::units();
  if (!u.is_open(kSenUnit)) {
    std::filesystem::path p(std::string(data::CSOLRD.DBSFIL.trimmed()));
    if (p.empty()) p = "model";
    p.replace_extension(".sen");
    if (u.open(kSenUnit, p.string(), base::OpenStatus::Replace) != 0) return;
  }
  u.write(kSenUnit, s);
}

// Gives exactly w characters: short text is filled with blanks and longer text is cut, which keeps
// the table columns aligned.
std::string pad(std::string s, std::size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s.substr(0, w);
}
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Name of variable v as a label: without the prefix letter of a prefixed logarithmic kind.
std::string label_of(int v) {
  std::string name(data::CSOL3B.NAMEV(v).view());
  if (prefixed_kind(solver::var_kind(v)) && !name.empty()) name = name.substr(1);
  return pad(name, 16);
}

int elements(int v) { return v >= 1 && v <= data::CSOL3L.N(1) ? std::max(0, data::CSOL3L.KV(7, v)) : 0; }

std::vector<int> requests() {
  std::vector<int> v;
  const auto& nsen = data::CSOL4A.NSEN;
  for (int j = 1; j <= nsen.size() && nsen(j) != 0; ++j) v.push_back(nsen(j));
  return v;
}

// Returns element e (from 1) as it is held in AV, so a logarithmic kind comes back as its
// logarithm. A position outside AV gives 0.
double stored(int v, int e) {
  const auto& l = data::CSOL3L;
  const int p = l.KV(8, v) + e - 1;
  return p >= 1 && p <= l.AV.size() ? l.AV(p) : 0.0;
}

// The input variable of every column (the requests' elements in order).
std::vector<int> column_variables() {
  // The order has to match the columns of S, which SPSEN2 numbers by the same walk over requests
  // and elements. The list is not cut to the report size, so callers bound their column index
  // themselves.
  std::vector<int> cols;
  for (const int v : requests())
    for (int e = 1; e <= elements(v); ++e) cols.push_back(v);
  return cols;
}

// The row label of the uncertainty tables: its first 10 characters in a field of 11 after one
// blank, so that the label starts in column 3 as in the output-value table.
std::string row_label(const std::string& label) { return "  " + pad(label, 10); }

// t / v, 0 when v is 0.
double ratio(double t, double v) { return v != 0.0 ? t / v : 0.0; }

}  // namespace

// Each call rewrites the column tables and, outside call modes 4 and 5, writes the data file
// header again. MODE changes only the heading text.
void SPSEN3(int MODE) {
  const auto& l = data::CSOL3L;
  auto& s22 = data::CSOL22A;
  auto& lab = data::CSOL22B;
  const int mode = data::CSERVS.ICMODE;
  // 1. Columns.
  int k = 0;
  for (const int v : requests())
    for (int e = 1; e <= elements(v); ++e) {
      // The break leaves only the element loop, but k no longer grows, so later requests stop here
      // as well and k stays within both tables.
      if (k + 1 > lab.SENLAB.size() || k + 1 > s22.SENVAL.size()) break;
      ++k;
      lab.SENLAB(k) = label_of(v);
      // The remainder keeps the subscript to three digits: element 12 gives (12) and element 1003
      // gives (3). One-element variables get an empty text.
      lab.SENLB2(k) = l.KV(7, v) >= 2 ? "(" + std::to_string(e % 1000) + ")" : "";
      const int kind = solver::var_kind(v);
      s22.SENKND(k) = kind;
      // Reports show the physical input, so logarithmic kinds are exponentiated: a stored 0 is
      // shown as 1.
      s22.SENVAL(k) = log_kind(kind) ? std::exp(stored(v, e)) : stored(v, e);
    }
  // 2. The data file's header.
  if (mode != 4 && mode != 5) {
    const int nm = std::clamp(data::CSOLRD.NMODTITLE, 0, static_cast<int>(data::CSOL8B.MODTITLE.size()));
    data_line(" MODT LINES" + base::fmt_I(nm, 4));
    for (int i = 1; i <= nm; ++i) data_line(std::string(data::CSOL8B.MODTITLE(i).view()));
    // The case title: the lines the present case's input gave (earlier cases' lines stay in
    // the table beyond them).
    const int nt = std::clamp(data::CENGIN.NRNTIT, 0, static_cast<int>(data::CSOL8B.RNTITL.size()));
    data_line(" ELET LINES" + base::fmt_I(nt, 4));
    for (int i = 1; i <= nt; ++i) data_line(std::string(data::CSOL8B.RNTITL(i).view()));
    data_line(" TEMP " + base::fmt_E(solver::variable_value(data::CSETUP.NTPTR), 20, 6, 1));
    data_line(" VARIABLES " + base::fmt_I(k, 4));
    for (int c = 1; c <= k; ++c) {
      std::string name = trim(lab.SENLAB(c).view());
      const std::string element(lab.SENLB2(c).view());
      if (trim(element.substr(0, std::min<std::size_t>(4, element.size()))) != "") name += trim(element);
      data_line(" " + pad(name, 20) + "  " + base::fmt_E(s22.SENVAL(c), 20, 6, 1) + base::fmt_I(s22.SENKND(c), 4));
    }
  }
  // 3. Heading.
  if (MODE == 1) {
    file_line("");
    file_line("");
    file_line("   RESULTS/SENSITIVITY MATRIX");
    file_line(" " + std::string(26, '-'));
    file_line("");
    console_line("");
    console_line("");
    console_line("Results/Sensitivity Matrix");
  } else {
    file_line("");
    file_line("");
    file_line("   RESULTS/GAIN MATRIX=% CHANGE(U)/1% CHANGE(I)");
    file_line(" ");
    file_line("");
    console_line("");
    console_line("");
    console_line("Results/Gain Matrix=% Change(U)/1% Change(I)");
  }
  // 4. Column labels, four to a block.
  for (int b = 1; b <= (k - 1) / 4 + 1 && k > 0; ++b) {
    // Six columns make (6-1)/4+1 = 2 blocks, 1 to 4 and 5 to 6. The k > 0 test is needed because
    // the same formula gives one block for k = 0.
    std::string names(14, ' '), elems(14, ' ');
    for (int c = 4 * b - 3; c <= std::min(4 * b, k); ++c) {
      // A label takes 2 + 12 = 14 characters, the width SPSEN4 gives each value.
      names += "  " + pad(std::string(lab.SENLAB(c).view()), 12);
      elems += "  " + pad(std::string(lab.SENLB2(c).view()), 12);
    }
    both(names);
    both(elems);
  }
}

// S is stored by rows with NC values per row, regular unknowns first and the added outputs after
// them. W only sets a minimum size for the row buffer G.
void SPSEN4(int NC, base::ArrayRef<double, 1> S, int W, int MODE) {
  const auto& l = data::CSOL3L;
  auto& s22 = data::CSOL22A;
  auto& lab = data::CSOL22B;
  auto& en = data::CENGIN;
  const int mode = data::CSERVS.ICMODE;
  const int maxunk = data::PROBQO.MAXUNK;
  // Columns beyond the size of SENVAL are not reported. NC itself remains the row stride of S, so
  // it must not be replaced by nc in s_at.
  const int nc = std::max(0, std::min(NC, static_cast<int>(s22.SENVAL.size())));
  std::vector<double> G(static_cast<std::size_t>(std::max(W, nc)), 0.0);
  // OUTCOV is summed into below, so without this reset a gain call would add to the terms left by
  // the sensitivity call before it.
  if (s22.OUTCOV.allocated()) s22.OUTCOV.fill(0.0);
  if (s22.OUTSTD.allocated()) s22.OUTSTD.fill(0.0);
  if (s22.UNCMAT.allocated()) F_RMATRIXZERO_2(s22.HA1, s22.UNCMAT);
  // 2. Output rows: every value of every unknown that the reduced system keeps.
  struct Row {
    int var, element;
  };
  std::vector<Row> rows;
  const auto& unrev = data::CSOL64.IMARK2;
  // Row r of this list is read from row r of S, so its order must be that of the reduced system.
  // The added outputs are read from row R + k, so R must also equal the number of regular rows. A
  // variable with no elements still gets one row.
  for (int i = 1; i <= l.N(1); ++i) {
    if (l.KV(5, i) != 1 || int_at(unrev, int_at(data::CSOL5C.NUNK, i)) == 0) continue;
    for (int e = 1; e <= std::max(1, l.KV(7, i)); ++e) rows.push_back({i, e});
  }
  const int R = std::min(static_cast<int>(rows.size()), maxunk);
  if (!en.OUTVAL.allocated() || en.OUTVAL.size() < maxunk) {
    if (en.OUTVAL.allocated()) en.OUTVAL.deallocate();
    en.OUTVAL.allocate(maxunk);
  }
  const int nadd = (mode == 4 || mode == 5) ? en.NADD : 0;
  const int kept = R + nadd;
  if (!en.OUTNAM.allocated() || en.OUTNAM.size() < kept) {
    if (en.OUTNAM.allocated()) en.OUTNAM.deallocate();
    en.OUTNAM.allocate(std::max(1, kept));
  }
  // Storage is replaced only when it is too small, so it may be larger than this call needs;
  // NOUTSN tells how many rows are filled. The first index is the input column and the second the
  // output.
  if (!en.OUTSEN.allocated() || en.OUTSEN.extent(1) < std::max(1, nc) || en.OUTSEN.extent(2) < kept) {
    if (en.OUTSEN.allocated()) en.OUTSEN.deallocate();
    en.OUTSEN.allocate(std::max(1, nc), std::max(1, kept));
  }
  // Counting restarts on each call, so the gains of a MODE 2 call replace the sensitivities of an
  // earlier MODE 1 call in OUTSEN.
  en.NOUTSN = 0;
  std::vector<std::string> label(static_cast<std::size_t>(R));
  int m = 0;
  for (int r = 0; r < R; ++r) {
    const int i = rows[static_cast<std::size_t>(r)].var;
    std::string name = label_of(i);
    // For example, FNACLY becomes NACLIN. A trimmed name that fills all 16 characters is left as
    // it is.
    const std::string t = trim(name);
    // The feed variable of a species is labelled with its input species' name.
    if (t.size() < 16 && t.size() >= 2 && t.front() == 'F' && t.back() == 'Y') name = pad(t.substr(1, t.size() - 2) + "IN", 16);
    label[static_cast<std::size_t>(r)] = name;
    // SENLB2 is reused here for one name per output variable, which destroys the element texts
    // from SPSEN3. They must have been printed by then, and the next SPSEN3 fills them again.
    if (rows[static_cast<std::size_t>(r)].element == 1 && m + 1 <= lab.SENLB2.size()) lab.SENLB2(++m) = name;
  }
  // 3. Output values; their lines in the data file.
  const bool data_file = mode != 4 && mode != 5;
  if (data_file) data_line(" UNKNOWNS" + base::fmt_I(R, 4));
  for (int r = 0; r < R; ++r) {
    const auto [i, e] = rows[static_cast<std::size_t>(r)];
    const int kind = solver::var_kind(i);
    const double x = stored(i, e);
    // A logarithm of -300 or below is reported as exactly 0 instead of a vanishingly small number.
    const double value = prefixed_kind(kind) ? (x <= -300.0 ? 0.0 : std::exp(x)) : x;
    en.OUTVAL(r + 1) = value;
    if (!data_file) continue;
    const std::string lead = " " + pad(label[static_cast<std::size_t>(r)], 16);
    if (l.KV(7, i) >= 2) data_line(lead + base::fmt_I(e, 6) + base::fmt_E(value, 20, 6, 1) + base::fmt_I(kind, 4));
    else data_line(lead + std::string(6, ' ') + base::fmt_E(value, 20, 6, 1) + base::fmt_I(kind, 4));
  }
  // 4. Rows.
  const auto cols = column_variables();
  // The request gives one standard deviation per slot: every column of the slot takes it.
  std::vector<double> sd_col(static_cast<std::size_t>(nc), 0.0);
  {
    // Requests of 1 and 3 elements with deviations 0.1 and 0.2 give the columns 0.1, 0.2, 0.2,
    // 0.2.
    int c = 0;
    const auto req = requests();
    for (std::size_t j = 0; j < req.size(); ++j)
      for (int e = 1; e <= elements(req[j]) && c < nc; ++e)
        sd_col[static_cast<std::size_t>(c++)] = solver::table_at(s22.SENSTD, static_cast<int>(j) + 1);
  }
  auto std_of = [&](int c) { return sd_col[static_cast<std::size_t>(c - 1)]; };
  // One column with a deviation is enough to turn on both the variance terms and the final tables;
  // columns without one then contribute 0.
  bool with_std = false;
  for (int c = 1; c <= nc; ++c) with_std = with_std || NZERO(std_of(c), 0.0);
  // For a gain, SPSEN2 has multiplied the derivative by the stored input x. When x is a logarithm,
  // dividing by it takes that factor out again, because a change in a logarithm is already a
  // relative change.
  auto column_factor = [&](int c, double g) {
    const int v = cols[static_cast<std::size_t>(c - 1)];
    if (!log_kind(solver::var_kind(v))) return g;
    const double x = stored(v, 1);
    return NDZERO(x, 0.0) ? g / x : 0.0;
  };
  auto s_at = [&](int r, int c) {
    // With NC = 3, row 2 column 1 is element (2-1)*3+1 = 4. A position outside S reads as 0.
    const long long k = static_cast<long long>(r - 1) * NC + c;
    return k >= 1 && k <= S.size() ? S(static_cast<int>(k)) : 0.0;
  };
  for (int r = 1; r <= R; ++r) {
    const int i = rows[static_cast<std::size_t>(r - 1)].var;
    ++en.NOUTSN;
    en.OUTNAM(en.NOUTSN) = data::CSOL3B.NAMEV(i);
    for (int c = 1; c <= nc && c <= static_cast<int>(cols.size()); ++c) {
      double g = s_at(r, c);
      // For the gain of a one-element unknown this undoes the division by its stored logarithm u
      // in SPSEN2. With derivative 0.5, input x = -2 and u = -4, the gain arrives as 0.25, becomes
      // -1 here and 0.5 after column_factor.
      if (prefixed_kind(solver::var_kind(i))) g *= stored(i, 1);
      g = column_factor(c, g);
      G[static_cast<std::size_t>(c - 1)] = g;
      en.OUTSEN(c, en.NOUTSN) = g;
    }
    if (data_file) {
      const std::string name = pad(label[static_cast<std::size_t>(r - 1)], 12);
      std::string line = " " + name;
      std::string console = line;
      for (int c = 1; c <= nc; ++c) {
        const double g = G[static_cast<std::size_t>(c - 1)];
        // Four values go on a line. A continuation line starts empty, and the padding to 13 sets
        // its values under those of the first line, whose name already takes 13 characters.
        if ((c - 1) % 4 == 0) {
          if (c > 1) {
            file_line(line);
            console_line(console);
            line = console = "";
          }
          line = pad(line, 13);
          console = pad(console, 13);
        }
        if (MODE == 1) {
          line += base::fmt_E(g, 14, 6, 1);
          console += base::fmt_E(g, 14, 6, c <= 4 ? 1 : 0);
        } else {
          line += base::fmt_F(g, 10, 5) + "    ";
          console += base::fmt_F(g, 10, 5) + "    ";
        }
      }
      file_line(line);
      console_line(console);
      std::string d = " ";
      for (int c = 1; c <= nc; ++c) {
        d += base::fmt_E(G[static_cast<std::size_t>(c - 1)], 14, 6, 1);
        // The data file takes five values per line. The c < nc test avoids a blank last line when
        // nc is a multiple of five.
        if (c % 5 == 0 && c < nc) {
          data_line(d);
          d = " ";
        }
      }
      data_line(d);
    }
    if (data_file && with_std && r <= s22.OUTCOV.size()) {
      for (int c = 1; c <= nc; ++c) {
        const double g = G[static_cast<std::size_t>(c - 1)];
        // In a gain call this is the gain times the input's coefficient of variation: gain 0.5,
        // deviation 0.1 and input 2 give t = 0.025. Summing the squares treats the inputs as
        // independent. OUTCOV holds the sum of squares until the root is taken in the output
        // table.
        const double t = ratio(g * std_of(c), s22.SENVAL(c));
        F_RMATRIXSETVALUE_2(s22.HA1, s22.UNCMAT, r, c, t);
        s22.OUTCOV(r) += t * t;
        F_RMATRIXSETVALUE_2(s22.HA2, s22.GAINMT, r, c, g);
      }
    }
  }
  // 5. The added outputs (call modes 4 and 5).
  for (int k = 1; k <= nadd; ++k) {
    ++en.NOUTSN;
    en.OUTNAM(en.NOUTSN) = data::CSOL70.ADDNAM(k);
    // Added outputs get the input scaling only, with no factor for their own kind, and are stored
    // without being printed.
    for (int c = 1; c <= nc && c <= static_cast<int>(cols.size()); ++c)
      en.OUTSEN(c, en.NOUTSN) = column_factor(c, s_at(R + k, c));
  }
  // 6. Uncertainty report.
  if (MODE != 2 || !data_file || !with_std) return;
  auto t_at = [&](int r, int c) { return F_RMATRIXGETVALUE_2(s22.HA1, s22.UNCMAT, r, c); };
  const std::string page(1, '\f');
  both(page);
  for (int c1 = 1; c1 <= nc; c1 += 5) {
    const int c2 = std::min(nc, c1 + 4);
    both("");
    both("");
    std::string h = " GAIN VAR   ";
    for (int c = c1; c <= c2; ++c) h += "  " + pad(std::string(lab.SENLAB(c).view()), c - c1 < 4 ? 12 : 10);
    both(h);
    std::string sd = "  STD DEV ", iv = "  INPUT VAL", cv = "  COV Input";
    for (int c = c1; c <= c2; ++c) {
      sd += base::fmt_E(std_of(c), 14, 4, 1);
      // The first field is 13 wide because this lead text is one character longer than that of the
      // deviation line: 11 + 13 = 10 + 14, so the columns line up.
      iv += base::fmt_E(s22.SENVAL(c), c == c1 ? 13 : 14, 4, 1);
      cv += base::fmt_E(ratio(std_of(c), s22.SENVAL(c)), c == c1 ? 13 : 14, 4, 1);
    }
    both(sd);
    both(iv);
    both(cv);
    both("");
    both(" UNKNOWN " + std::string(14, ' ') + "(GAIN*STD DEV/INPUT VALUE)**2");
    for (int r = 1; r <= R; ++r) {
      std::string line = row_label(label[r - 1]);
      for (int c = c1; c <= c2; ++c) line += base::fmt_E(t_at(r, c) * t_at(r, c), c == c1 ? 12 : 14, 4, 1);
      both(line);
    }
  }
  both(page);
  file_line("                 OUTPUT       OUTPUT");
  file_line(" UNKNOWN         VALUE        STD DEV");
  console_line("                 Output       Output");
  console_line(" Unknown         Value        Std Dev");
  for (int r = 1; r <= R; ++r) {
    // OUTCOV changes meaning here from a sum of squares to a coefficient of variation, so this
    // step may run only once per filling. A sum of 0.0004 gives 0.02, and an output value of 5
    // then has a deviation of 0.1.
    s22.OUTCOV(r) = std::sqrt(s22.OUTCOV(r));
    s22.OUTSTD(r) = s22.OUTCOV(r) * en.OUTVAL(r);
    both("  " + pad(label[r - 1], 12) + base::fmt_E(en.OUTVAL(r), 12, 4, 1) + base::fmt_E(s22.OUTSTD(r), 14, 4, 1));
  }
  // Rows by decreasing coefficient of variation.
  std::vector<double> q(static_cast<std::size_t>(R));
  std::vector<int> order(static_cast<std::size_t>(R));
  for (int r = 1; r <= R; ++r) {
    double sum = 0.0;
    for (int c = 1; c <= nc; ++c) sum += t_at(r, c) * t_at(r, c);
    q[static_cast<std::size_t>(r - 1)] = std::sqrt(sum);
    order[static_cast<std::size_t>(r - 1)] = r;
  }
  // Exchange sort, largest first. Both arrays are swapped together so that order[k] remains the
  // row number belonging to q[k]; labels and terms are still looked up by that row number.
  for (int i = 0; i + 1 < R; ++i)
    for (int j = i + 1; j < R; ++j)
      if (q[static_cast<std::size_t>(j)] > q[static_cast<std::size_t>(i)]) {
        std::swap(q[static_cast<std::size_t>(i)], q[static_cast<std::size_t>(j)]);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
      }
  for (int c1 = 1; c1 <= nc; c1 += 5) {
    const int c2 = std::min(nc, c1 + 4);
    both("");
    both("");
    // The four lead texts are each 23 characters long, matching the 12 of the row label plus the
    // 11 of the COV value, so the input columns start at the same place.
    std::string h = " Variable" + std::string(14, ' ');
    std::string sd = " Std Dev" + std::string(15, ' '), iv = " Input Value" + std::string(11, ' '),
                cv = " COV Input" + std::string(13, ' ');
    for (int c = c1; c <= c2; ++c) {
      h += " " + pad(std::string(lab.SENLAB(c).view()), 10);
      sd += base::fmt_G(std_of(c), 11, 4, 1);
      iv += base::fmt_G(s22.SENVAL(c), 11, 4, 1);
      cv += base::fmt_G(ratio(std_of(c), s22.SENVAL(c)), 11, 4, 1);
    }
    both(h);
    both(sd);
    both(iv);
    both(cv);
    both(std::string(13, ' ') + "COV Output" + " " + "----------- Fraction of Output " + "COV Squared ------------");
    std::string rule = " ----------  ";
    // Six rules cover the COV Output column and up to five inputs, even when the last block has
    // fewer.
    for (int k = 0; k < 6; ++k) rule += "---------- ";
    both(rule);
    for (int k = 0; k < R; ++k) {
      const int r = order[static_cast<std::size_t>(k)];
      // The sum runs over all reported columns, not just this block's, so a row's fractions add up
      // to 1 across the blocks. Terms of 0.0003 and 0.0001 print as 0.75 and 0.25.
      double sum = 0.0;
      for (int c = 1; c <= nc; ++c) sum += t_at(r, c) * t_at(r, c);
      std::string line = row_label(label[r - 1]) + base::fmt_G(q[static_cast<std::size_t>(k)], 11, 4, 1);
      // An output whose terms are all 0 has no fractions: 0 is printed.
      for (int c = c1; c <= c2; ++c) line += base::fmt_F(ratio(t_at(r, c) * t_at(r, c), sum), 11, 4);
      both(line);
    }
  }
}

}  // namespace elec
