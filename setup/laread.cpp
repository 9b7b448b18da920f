// Water-analysis lines of the case section ("LAB " name value unit, or "LAB BALANCE" with
// the ions that balance the analysis).
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "services/names.hpp"
#include "services/text.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"

namespace {

using base::C16;

// An error of a "LAB " line: the lines go to the message file and, written straight to the
// terminal, to the console.
void lab_error(const std::vector<std::string>& lines) {
  elec::caseio::message_lines(lines);
  if (data::CSERVS.IPRTRM != 0)
    for (const std::string& l : lines) base::units().write(6, l);
}

void unrecognizable(std::string_view line) {
  lab_error({"", "", " *** ERROR: THE FOLLOWING LAB LINE IS UNRECOGNIZABLE:",
             "            " + std::string(line.substr(0, 60))});
}

void not_in_model(std::string_view what, const C16& name) {
  lab_error({"", "", " *** ERROR: A SPECIES WAS INCLUDED IN THE " + std::string(what) + " THAT",
             "            WAS NOT INCLUDED IN THE MODEL: " + name.str(), ""});
}

}  // namespace

namespace elec {

void LAREAD(std::span<char> LINE, int LENGTH, int& IERR) {
  IERR = 1;
  auto& e = data::CENGIN;
  const std::string line = caseio::line80(std::string_view(LINE.data(), std::min<std::size_t>(LINE.size(), LENGTH)));
  base::Array<C16, 1> w;
  w.allocate(40);
  SPEXTR(line, w.ref());
  const int cls = ENDCHK(w(2).view());
  auto& bal = e.IBALIO;
  if (cls == 0) {
    if (w(2).view().substr(0, 4) != "BALA") return unrecognizable(line);
    if (!w(3).blank() && w(4) == w(3)) {
      if (const int s = LOOKUPVNAME(w(3).view()); s > 0) {
        // One species that balances both ways must carry a charge: a neutral one leaves the
        // balance without an ion to adjust.
        if (data::CSOL2F.ZERM(s) == 0.0) return not_in_model("LAB BALANCE LINE", w(3));
        bal(1) = s;
        bal(2) = s;
        IERR = 0;
        return;
      }
    }
    for (int k = 3; k <= 4; ++k) {
      if (w(k).blank()) break;
      if (w(k) == "CATION") {
        bal(1) = -1;
      } else if (w(k) == "ANION") {
        bal(2) = -1;
      } else {
        const int s = LOOKUPVNAME(w(k).view());
        if (s == 0) return not_in_model("LAB BALANCE LINE", w(k));
        const double z = data::CSOL2F.ZERM(s);
        if (z > 0.0) bal(1) = s;
        else if (z < 0.0) bal(2) = s;
      }
    }
    IERR = 0;
    return;
  }
  double value = 0.0;
  int ierr = 0;
  SYC2R(w(3).view(), value, ierr);
  if (ierr != 0) return unrecognizable(line);
  if (cls == 2 || cls == 3) {
    const int s = LOOKUPVNAME(w(2).view());
    if (s == 0) return not_in_model("LAB DATA INPUT", w(2));
    ++e.NLABSP;
    const std::string_view unit = w(4).view().substr(0, 4);
    if (w(4).blank() || unit == "PPM " || unit == "MGL ") {
      value /= 1000.0 * data::CSOL2F.AMWSPE(s);
    } else if (unit != "MOLA" && unit != "GMOL") {
      lab_error({"", "", " *** ERROR: THE SPECIES: " + w(2).str(),
                 "            WAS ENTERED WITH UNRECOGNIZABLE UNITS: " + w(4).str(), ""});
      return;
    }
    e.ANLVAL(s) = value;
    IERR = 0;
    return;
  }
  // Water is analysis value number 1; every other class has no analysis value.
  if (w(2) == "H2O") {
    e.ANLVAL(1) = value;
    IERR = 0;
    return;
  }
  unrecognizable(line);
}

}  // namespace elec
