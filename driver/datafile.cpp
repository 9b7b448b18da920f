#include "driver/datafile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "services/text.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

constexpr int kMaxLines = 10000;

// Header search and header words; false at the end of the data.
bool read_header(TextFile& f, int& NCMP) {
  DriverWork& w = dw();
  base::Array<base::C16, 1> words(20);
  std::string line;
  for (int k = 0;; ++k) {
    if (k >= kMaxLines || !f.next(line)) return false;
    w.LINEHD = f.line_no();
    // The header's names are separated by blanks or tabs.
    std::replace(line.begin(), line.end(), '\t', ' ');
    UTEXT(base::C256(line).view(), words);
    if (w.CMPNMS(1).blank() || words(1) == w.CMPNMS(1)) break;
  }
  // A first word of at most one character (a blank or comment line) ends the data.
  if (base::is_blank(words(1).sub(2, 16))) return false;
  NCMP = 0;
  for (int k = 1; k <= 20; ++k) {
    if (!words(k).blank()) ++NCMP;
    w.CMPNMS(k) = words(k);
  }
  return true;
}


// Temperatures (K) of a point that the solvent and ion models can evaluate: at 0 K and below
// they divide by zero or take logarithms of negative numbers, far above they overflow.
constexpr double kMinTemperature = 200.0;
constexpr double kMaxTemperature = 1000.0;

// Normalises a composition by amounts (code 1) or masses (code 2); returns the stored code.
int normalise(TextFile& f, int code, int ncmp, std::vector<double>& x,
              const std::vector<double>& mw, const std::string& note) {
  // Codes other than 1 and 2 store the values as read, signs included; only a value that is
  // no number at all is refused. Amounts and masses to be normalised must be 0 or more.
  const bool normalised = code == 1 || code == 2;
  for (int k = 0; k < ncmp; ++k) {
    const double v = x[static_cast<std::size_t>(k)];
    if (!std::isfinite(v) || (normalised && v < 0.0))
      f.fail("composition value " + std::to_string(k + 1) + " of the point (" + shown_number(v) +
             ") is not a finite " + (normalised ? "amount of 0 or more" : "number") + note);
  }
  if (!normalised) return code;
  double s = 0.0;
  for (int k = 0; k < ncmp; ++k) {
    if (code == 2) {
      if (mw[static_cast<std::size_t>(k)] == 0.0)
        f.fail("a molar mass of 0 cannot convert a mass-based composition");
      s += x[static_cast<std::size_t>(k)] / mw[static_cast<std::size_t>(k)];
    } else {
      s += x[static_cast<std::size_t>(k)];
    }
  }
  if (!std::isfinite(s)) f.fail("the composition of the point is too large to be summed");
  if (s == 0.0) f.fail("the composition of the point sums to zero" + note);
  for (int k = 0; k < ncmp; ++k) {
    double& v = x[static_cast<std::size_t>(k)];
    v = (code == 2 ? v / mw[static_cast<std::size_t>(k)] : v) / s;
  }
  return 3;
}

// Point loop shared by both layouts. `nd` diffusivities per point (0 for the standard block).
void read_points(TextFile& f, int ncmp, int nd, const std::vector<double>& mw) {
  DriverWork& w = dw();
  const float small = 1e-35f;
  w.NPT = 0;
  std::string line;
  for (int pass = 0; pass < kMaxLines; ++pass) {
    if (!f.next(line))
      throw InputError("file \"" + f.name() + "\": end of file after line " +
                       std::to_string(f.line_no()) +
                       "; expected a point line or the block's end line (a line of zeros)");
    if (!line.empty() && line[0] == ';') continue;
    f.back();
    std::vector<double> x(static_cast<std::size_t>(ncmp)), d(static_cast<std::size_t>(nd));
    double T = 0.0, y = 0.0;
    int itemp = 0, icomp = 0, iflag = 0;
    const int first_line = f.line_no() + 1;
    {
      FreeRead r(f, "a point line (T, " + std::to_string(ncmp) + " composition values, " +
                        (nd > 0 ? std::to_string(nd) + " diffusivities" : std::string("the property")) +
                        " and three codes)", ncmp + (nd > 0 ? nd : 1) + 4);
      T = r.get_real();
      for (double& v : x) v = r.get_real();
      if (nd > 0) for (double& v : d) v = r.get_real();
      else y = r.get_real();
      itemp = r.get_int();
      icomp = r.get_int();
      iflag = r.get_int();
      r.finish();
    }
    const double x1 = ncmp > 0 ? x[0] : 0.0;
    if (nd == 0) {
      if (T < small && x1 < small && y < small) return;
    } else {
      if (std::fabs(T) < small && std::fabs(x1) < small && std::fabs(d[0]) < small) return;
    }
    if (w.NPT >= kMaxPoints)
      f.fail("more than " + std::to_string(kMaxPoints) + " points in one block");
    const int p = ++w.NPT;
    w.LINEPT(p) = first_line;
    if (itemp == 1) T += 273.15;
    // Decimal commas read as separators: the values are then shifted, and the check that
    // fails names the commas and quotes the line.
    std::string commas;
    for (int l = first_line; l <= f.line_no(); ++l) {
      const std::string& text = f.line(static_cast<std::size_t>(l - 1));
      if (decimal_comma(text)) {
        commas = "; line " + std::to_string(l) + " reads " + quoted(text) +
                 ", with decimal commas: numbers take a decimal point, and a comma separates two values";
        break;
      }
    }
    if (!(T >= kMinTemperature && T <= kMaxTemperature))
      f.fail("the temperature of the point (" + shown_number(T) + " K) is outside " +
             shown_number(kMinTemperature) + " to " + shown_number(kMaxTemperature) +
             " K, where the property models are evaluated" + commas);
    const int code = normalise(f, icomp, ncmp, x, mw, commas);
    w.TPT(p) = T;
    for (int k = 1; k <= ncmp; ++k) w.CPT(p, k) = x[static_cast<std::size_t>(k - 1)];
    w.ICUPT(p) = code;
    if (nd == 0) {
      w.YEXP(p) = y;
      w.IFLGPT(p) = iflag;
    } else {
      const double factor = diffusivity_factor(iflag);
      for (int e = 1; e <= nd; ++e) w.DEXP(p, e) = d[static_cast<std::size_t>(e - 1)] * factor;
      w.IDIFPT(p) = iflag;
    }
  }
  // A block without an end line within 10000 lines stops the run with the line reached: going
  // on to search for a header would read the rest of the file as points of no block.
  throw InputError("file \"" + f.name() + "\": no end line (a line of zeros) within " +
                   std::to_string(kMaxLines) + " lines of a block, at line " +
                   std::to_string(f.line_no()));
}

// Names of an entity line: blank-separated words of the first 120 columns.
std::vector<std::string> entity_names(TextFile& f, const std::string& line) {
  std::string c = base::FString<120>(line).str();
  std::vector<std::string> names;
  int s = c[0] != ' ' ? 1 : 0;
  for (int I = 1; I <= 118; ++I) {
    if (c[static_cast<std::size_t>(I - 1)] == ' ' && c[static_cast<std::size_t>(I)] != ' ') s = I + 1;
    if (s > 0 && c[static_cast<std::size_t>(I)] != ' ' && c[static_cast<std::size_t>(I + 1)] == ' ') {
      if (names.size() == static_cast<std::size_t>(kMaxEntComp))
        f.fail("more than " + std::to_string(kMaxEntComp) + " names on an entity line");
      names.push_back(base::C16(c.substr(static_cast<std::size_t>(s - 1),
                                         static_cast<std::size_t>(I + 1 - s + 1)))
                          .str());
      s = 0;
    }
  }
  return names;
}

}  // namespace

double diffusivity_factor(int code) {
  return code == 1 ? static_cast<double>(1e-9f) : code == 2 ? static_cast<double>(1e-5f) : 1.0;
}

void RDDATB(TextFile& f, int& NCMP, int& IEND) {
  IEND = 0;
  if (!read_header(f, NCMP)) {
    IEND = 1;
    return;
  }
  std::vector<double> mw(static_cast<std::size_t>(NCMP));
  const int record_line = f.line_no() + 1;
  {
    FreeRead r(f, "the composition record (" + std::to_string(NCMP) + " integers and " +
                      std::to_string(NCMP) + " molar masses)", 2 * NCMP);
    for (int k = 0; k < NCMP; ++k) r.get_int();
    for (double& m : mw) m = r.get_real();
  }
  DriverWork& w = dw();
  w.LINECM = record_line;
  for (int k = 1; k <= NCMP; ++k) w.CMPMW(k) = mw[static_cast<std::size_t>(k - 1)];
  read_points(f, NCMP, 0, mw);
}

void RDDIFB(TextFile& f, int& NCMP, int& IEND) {
  DriverWork& w = dw();
  IEND = 0;
  if (!read_header(f, NCMP)) {
    IEND = 1;
    return;
  }
  std::vector<double> mw(static_cast<std::size_t>(NCMP));
  {
    FreeRead r(f, "the molar-mass record (" + std::to_string(NCMP) + " molar masses)", NCMP);
    for (double& m : mw) m = r.get_real();
  }
  {
    FreeRead r(f, "the number of diffusing entities");
    w.NENT = r.get_int();
  }
  if (w.NENT < 1 || w.NENT > kMaxEnt)
    f.fail("the number of diffusing entities must be 1 to " + std::to_string(kMaxEnt));
  for (int e = 1; e <= w.NENT; ++e) {
    const std::string line = f.need("an entity line");
    w.LINENT(e) = f.line_no();
    const auto names = entity_names(f, line);
    w.NENTC(e) = static_cast<int>(names.size());
    for (int m = 1; m <= w.NENTC(e); ++m) w.ENTNAM(m, e) = names[static_cast<std::size_t>(m - 1)];
    if (names.empty()) {
      f.need("the coefficient record of an entity");
    } else {
      {
        FreeRead r(f, "the coefficients of an entity");
        for (int m = 1; m <= w.NENTC(e); ++m) w.ENTCOF(m, e) = r.get_int();
      }
      // A species counts in its entity's diffusivity with its coefficient: with 0 it adds
      // nothing, and an entity of such species alone gets the floor value of 1e-12 m2/s.
      for (int m = 1; m <= w.NENTC(e); ++m)
        if (w.ENTCOF(m, e) == 0)
          f.fail("the coefficient of \"" + std::string(base::trim(w.ENTNAM(m, e).view())) +
                 "\" in diffusing entity " + std::to_string(e) + " (line " +
                 std::to_string(w.LINENT(e)) +
                 ") is 0: the species would add nothing to the entity's diffusivity; give each "
                 "name of the entity line a coefficient other than 0 (1 for an entity of one "
                 "species)");
    }
  }
  read_points(f, NCMP, w.NENT, mw);
}

}  // namespace elec
