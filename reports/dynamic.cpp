// Dynamic history and profiles of the engine's dynamic call mode: the history log of the host's
// sections and the diagnostic block after a failed point (DYHIST), the copies of current values
// into the host's profile vector (DYPROF, DYPROF1) and the unit lists of the log (IDYMAP). The
// host data they read (CENGIN IHSSEC, IHSLOG, IHSUNI, HSTIME, NDYUNL/IDYUNL, NPROF, NPRFNM,
// IPRFVR, NSRCV and GRDAT1.PRFNAM) is set by the dynamic host, never by this engine.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "thermo/vars.hpp"

namespace {

// Position (from 1) of the first of the NPROF profile names that begins with PREFIX; 0 when none.
int first_profile(std::string_view prefix) {
  const auto& names = data::GRDAT1.PRFNAM;
  if (!names.allocated()) return 0;
  const int n = std::min<int>(data::CENGIN.NPROF, static_cast<int>(names.size()));
  for (int p = 1; p <= n; ++p)
    if (names(p).view().starts_with(prefix)) return p;
  return 0;
}

// Writes the records to the log unit; false at the first failed write.
bool log(int unit, const std::vector<std::string>& records) {
  for (const std::string& r : records)
    if (base::units().write(unit, r) != 0) return false;
  return true;
}

// The state block of the diagnostic block: temperature, pressure, the FRAC terms and, per inflow,
// its name, its amount and the two parts of its amount as a function of FRAC.
void state_block(int unit) {
  const auto& c = data::CTRA2A;
  std::vector<base::Arg> args = {c.TEMK, c.PATM, c.FRACVL, c.FENXVL, c.FENYVL};
  const int ni = data::CSOL2A.NI;
  const auto& vali = data::CSOL3E.VALI;
  const auto& names = data::CTRA2D.INFBNM;
  std::vector<std::string> short_names;  // reserved whole: the arguments view its entries
  short_names.reserve(static_cast<std::size_t>(std::max(ni, 0)));
  for (int i = 1; i <= ni; ++i) {
    const auto at = [i](const base::Array<double, 1>& a) { return a.allocated() && i <= a.size() ? a(i) : 0.0; };
    short_names.emplace_back(names.allocated() && i <= names.size() ? names(i).view().substr(0, 8) : "");
    args.insert(args.end(), {i, std::string_view(short_names.back()), at(vali), at(c.FINXVL), at(c.FINYVL)});
  }
  const std::string block = ni > 0 ? "100(/,I6,1X,A8,1P,E13.5,2E16.5)" : "";
  const std::string fmt = "('     TEMPERATURE',F12.4,' K','     PRESSURE',F12.4,' ATM',/,/,"
                          "'     FOR  ENTHALPY=FENX+FRAC*FENY  AND','  VALI(I)=FX(I)+FRAC*FY(I)',/,"
                          "'     FRAC',1P,E13.5,'     FENX',E13.5,'     FENY',E13.5,/,20X,"
                          "'VALI             FX              FY'" +
                          (block.empty() ? std::string() : "," + block) + ")";
  log(unit, base::format_records(fmt, args));
}

}  // namespace

namespace elec {

int IDYMAP(int KIND, int I) {
  const auto& e = data::CENGIN;
  if (KIND < 1 || KIND > 5 || I < 1 || I > e.NDYUNL(KIND)) return 0;
  const auto& l = e.IDYUNL;
  if (!l.allocated() || I > l.extent(1) || KIND > l.extent(2)) return 0;
  return l(I, KIND);
}

void DYHIST() {
  auto& e = data::CENGIN;
  const int unit = e.IHSLOG;
  const int unit_no = IDYMAP(1, e.IHSUNI);
  if (e.IHSTFL < 1) {
    std::vector<std::string> r;
    switch (e.IHSSEC) {
      case 0:
        r = base::format_records("(/,/,' ** IN THE CASE OF ABNORMAL TERMINATION, THE LAST',' LISTED ENTRY INDICATES',/,"
                                 "'    THE LOCATION OF THE FAILURE.',/)",
                                 {});
        break;
      case 1: r = {" ---- BEGIN PELMORAX INITIALIZATION SECTION"}; break;
      case 2: r = {" ---- BEGIN PELMORAX SETUP SECTION"}; break;
      case 3: r = {" ---- BEGIN PELMORAX STARTUP SECTION"}; break;
      case 4: r = base::format_records("(' --------- STARTUP UNIT',I7)", {unit_no}); break;
      case 5: r = base::format_records("(' ---- BEGIN PELMORAX TIME STEP SECTION, TIME=',1P,E12.5)", {e.HSTIME}); break;
      case 6: r = base::format_records("(' --------- COMPUTE UNIT',I7)", {unit_no}); break;
      case 7: r = base::format_records("(' --------- OUTPUT UNIT',I7)", {unit_no}); break;
      case 10: r = {" ---- BEGIN COMPLETION SECTION"}; break;
      default: break;
    }
    log(unit, r);
    return;
  }
  e.IHSTFL = 0;
  const auto& c = data::CTRA2A;
  std::vector<std::string> r =
      base::format_records("(/,/,' ***  UNIT',I7,' EQUILIBRIUM COMPUTATION DID NOT CONVERGE.')", {unit_no});
  if (c.IFLASH == 0)
    for (std::string& l : base::format_records(
             "(/,'   EQUILIBRIUM TYPE:',I3,'  --  TEMPERATURE AND PRESSURE FIXED, ENTHALPY UNKNOWN')", {0}))
      r.push_back(std::move(l));
  else if (c.IFLASH == 6)
    for (std::string& l : base::format_records(
             "(/,'   EQUILIBRIUM TYPE:',I3,'  --  PRESSURE AND ENTHALPY FIXED, TEMPERATURE UNKNOWN')", {6}))
      r.push_back(std::move(l));
  if (c.IVOLUM == 0)
    r.push_back(base::format("('   COMPUTATION TYPE:',I3,'  --  VOLUME FIXED, FRAC UNKNOWN')", {0}));
  else if (c.IVOLUM == 1)
    r.push_back(base::format("('   COMPUTATION TYPE:',I3,'  --  FRAC FIXED, VOLUME UNKOWN')", {1}));
  // A failed write ends the diagnostic block early; the variable dump and the closing line
  // are written all the same.
  if (log(unit, r)) state_block(unit);
  VARPRI(unit);
  base::units().write(unit, " ");
}

void DYPROF(int IFLAG, base::ArrayRef<double, 1> PROF) {
  const auto& e = data::CENGIN;
  if (IFLAG == 0 || e.NPROF <= 0) return;
  const int room = static_cast<int>(PROF.size());
  const int nvar = e.IPRFVR.allocated() ? static_cast<int>(e.IPRFVR.size()) : 0;
  for (int p = 1; p <= std::min(e.NPROF, room); ++p) {
    const int v = p <= nvar ? e.IPRFVR(p) : 0;
    if (v > 0) PROF(p) = vars::value(v);
  }
  if (e.NPRFNM <= 0) return;
  const int q = first_profile("AC_");
  const int nu = data::CSOL2A.NU;
  if (q - 1 < 1 || nu < 1) return;
  const auto& vname = data::CSOL2J.VNAME;
  // Positions past the host's vector are left alone.
  for (int s = 1; s <= nu && q - 1 + s <= room; ++s) {
    if (!vname.allocated() || s > vname.size()) break;
    const std::string_view n = vname(s).view();
    const std::string stem(n.substr(0, std::min(n.find(' '), n.size())));
    int iv = 0;
    const double a = vars::by_name("A" + stem, iv);
    if (iv > 0) PROF(q - 1 + s) = std::exp(a);
  }
}

void DYPROF1(int IFLAG, base::ArrayRef<double, 1> DEST, base::ArrayRef<double, 1> SRC) {
  const auto& e = data::CENGIN;
  if (IFLAG == 0 || e.NPROF <= 0 || e.NPRFNM <= 0) return;
  const int q = first_profile("SC_");
  if (q - 1 < 1 || e.NSRCV <= 0) return;
  const int n = std::min({e.NSRCV, static_cast<int>(SRC.size()), static_cast<int>(DEST.size()) - (q - 1)});
  for (int k = 1; k <= n; ++k) DEST(q - 1 + k) = SRC(k);
}

}  // namespace elec
