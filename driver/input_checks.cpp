#include "driver/input_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "driver/databank.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

constexpr double kIceK = 273.15;          // freezing point of pure water, K
constexpr double kFusionH = 6009.5;       // enthalpy of fusion of ice at 273.15 K, J/mol
constexpr double kGasR = 8.314462618;     // J/(mol K)
constexpr double kWaterTopK = 623.15;     // 350 C: where a model gives water no upper limit
constexpr double kShare = 1e-3;           // share of the ionic equivalents that counts

std::string celsius(double T) {
  return std::string(base::trim(base::fmt_F(T - kIceK, 10, 2))) + " C";
}

// " and 3 more points of the block" for a count of 4.
std::string more(int n) {
  return n > 1 ? " and " + std::to_string(n - 1) + " more point" + (n > 2 ? "s" : "") + " of the block"
               : std::string();
}

// The first point and the number of points that a condition holds for.
struct Hits {
  int first = 0, count = 0;
  void add(int p) {
    if (count++ == 0) first = p;
  }
};

// Whether ion i of point p carries at least kShare of the point's ionic equivalents.
bool significant(int i, int p) {
  const DriverWork& w = dw();
  double total = 0.0;
  for (int k = 1; k <= w.NIONPT(p); ++k)
    if (w.IONCPT(k, p) > 0.0) total += w.IONCPT(k, p) * std::fabs(w.IONZPT(k, p));
  const double own = w.IONCPT(i, p) * std::fabs(w.IONZPT(i, p));
  return own > 0.0 && own >= kShare * total;
}

// The molar masses of the composition record convert mass-based compositions (code 2): one
// that differs from the model's own molar mass of that input species (two written in the
// wrong order, say) converts the masses into other amounts.
void molar_mass_notes(const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  const auto& amw = data::CSOL2F.AMWIN;
  if (w.IPROP == 3 || !amw.allocated() || w.LINECM < 1) return;
  std::string list;
  for (int k = 1; k <= w.NCMP; ++k)
    for (int i = 1; i <= w.NINP && i <= amw.size(); ++i) {
      if (w.INNAMS(i) != w.CMPNMS(k)) continue;
      const double model = amw(i), given = w.CMPMW(k);
      if (model > 0.0 && std::fabs(given - model) > 0.01 * model)
        list += (list.empty() ? "" : ", ") + std::string(base::trim(w.CMPNMS(k).view())) + " " +
                shown_number(given) + " (the model: " + shown_number(model) + ")";
    }
  if (list.empty()) return;
  out.push_back("file \"" + file + "\", line " + std::to_string(w.LINECM) +
                ": the molar masses of the composition record differ by more than 1 % from those of "
                "the chemistry model's input species: " + list +
                "; they stand in the order of the header's names, and a mass-based composition (code "
                "2) is converted with them");
}

// Two numbers of the data file that stand for the same value.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

// Whether points p and q have the same composition.
bool same_composition(int p, int q) {
  const DriverWork& w = dw();
  bool equal = w.ICUPT(p) == w.ICUPT(q);
  for (int k = 1; k <= w.NCMP && equal; ++k) equal = same(w.CPT(p, k), w.CPT(q, k));
  return equal;
}

// Two points at the same temperature and composition: both are fitted and averaged as they
// stand, a copied line counting twice and two differing measurements pulling apart.
void repeated_point_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  for (int p = 2; p <= w.NPT; ++p)
    for (int q = 1; q < p; ++q) {
      if (!same(w.TPT(p), w.TPT(q)) || !same_composition(p, q)) continue;
      std::string value;
      if (w.IPROP != 3 && w.YEXP(p) > 0.0 && w.YEXP(q) > 0.0) {
        if (same(w.YEXP(p), w.YEXP(q)) && w.IFLGPT(p) == w.IFLGPT(q)) {
          value = ", with the same measured value: it counts twice in the fit and in the average deviation";
        } else {
          const double apart = 100.0 * std::fabs(w.YEXP(p) - w.YEXP(q)) / w.YEXP(q);
          value = ", with a measured value " + std::string(base::trim(base::fmt_F(apart, 10, 1))) +
                  " % apart (" + shown_number(w.YEXP(p)) + " against " + shown_number(w.YEXP(q)) +
                  "): both are fitted and averaged as they stand";
        }
      }
      out.push_back(point_text(block, file, p) + " repeats point " + std::to_string(q) + " (line " +
                    std::to_string(w.LINEPT(q)) + "): the same temperature and composition" + value);
      break;
    }
}

// The freezing point of the point's solution, estimated from its water activity a:
// ln a = -(dHfus / R) (1/Tf - 1/273.15), with the enthalpy of fusion of ice at 273.15 K. The
// water activity is the speciation's activity coefficient of water (rational scale) times the
// mole fraction of water among the point's water, neutral aqueous and ionic species, at the
// point's temperature, which differs little from the one at the freezing point. Without a
// water activity below 1: 273.15 K.
double freezing_point(int p) {
  const DriverWork& w = dw();
  double water = 0.0, total = 0.0;
  for (int i = 1; i <= w.NIONPT(p); ++i) {
    const double c = std::max(w.IONCPT(i, p), 0.0);
    total += c;
    if (w.NSPEC > 0 && w.SPTYPE(1) == 1 && w.IONNMS(i, p) == w.SPNAMS(1)) water += c;
  }
  const double aw = total > 0.0 ? w.GAMWPT(p) * water / total : 0.0;
  if (!(aw > 0.0 && aw < 1.0)) return kIceK;
  return 1.0 / (1.0 / kIceK - kGasR * std::log(aw) / kFusionH);
}

// A point whose solution would be frozen, or outside the temperatures the model's data cover
// (from 0 C to the upper temperature limit the model file gives water, else to 350 C).
void temperature_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  double top = kWaterTopK;
  std::string source = "350 C, where the program takes the water data to end";
  const auto& tmax = data::CSOL18.TMAXSP;
  if (w.NSPEC > 0 && w.SPTYPE(1) == 1 && tmax.allocated() && tmax.size() >= 1 && tmax(1) > kIceK) {
    top = tmax(1);
    source = celsius(top) + ", the upper temperature limit of water in the chemistry model";
  }
  Hits frozen, below, above;
  for (int p = 1; p <= w.NPT; ++p) {
    const double T = w.TPT(p);
    if (T < freezing_point(p) - 0.005) frozen.add(p);
    else if (T < kIceK - 0.005) below.add(p);
    else if (T > top + 0.005) above.add(p);
  }
  if (frozen.count > 0) {
    const int p = frozen.first;
    out.push_back(point_text(block, file, p) + more(frozen.count) + ": at " + celsius(w.TPT(p)) +
                  " the solution lies below its freezing point, about " + celsius(freezing_point(p)) +
                  " (estimated from the water activity of its speciation): it would be frozen, and "
                  "its calculated value is that of a supercooled liquid");
  }
  if (below.count > 0)
    out.push_back(point_text(block, file, below.first) + more(below.count) + ": at " +
                  celsius(w.TPT(below.first)) + " it lies below 0 C, outside the temperatures the "
                  "chemistry model's data cover (0 C to " + source + "): its values are extrapolated");
  if (above.count > 0)
    out.push_back(point_text(block, file, above.first) + more(above.count) + ": at " +
                  celsius(w.TPT(above.first)) + " it lies above " + source +
                  ": its values are extrapolated");
}

// A predicted conductivity outside the temperature range of a "BINPAR.DAT" set takes its pair
// terms at a limit of the range all sets share.
void pair_range_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 1 || w.MODE == 1) return;
  const double small = static_cast<double>(0.001f);
  for (const PairRange& r : pair_ranges()) {
    const bool has_up = std::fabs(r.up) > small, has_lo = std::fabs(r.lo) > small;
    if (!has_up && !has_lo) continue;
    Hits h;
    for (int p = 1; p <= w.NPT; ++p) {
      const double T = w.TPT(p);
      if ((has_up && T > r.up) || (has_lo && T < r.lo)) h.add(p);
    }
    if (h.count == 0) continue;
    const double T = w.TPT(h.first);
    const double at = T < w.TMINB ? w.TMINB : w.TMAXB;
    out.push_back(point_text(block, file, h.first) + more(h.count) + " at " + celsius(T) +
                  (h.count > 1 ? " lie" : " lies") + " outside the temperatures of the \"BINPAR.DAT\" set (" +
                  r.a + ", " + r.b + ") (line " + std::to_string(r.line) + ": upper limit " +
                  (has_up ? shown_number(r.up) + " K" : std::string("none")) + ", lower limit " +
                  (has_lo ? shown_number(r.lo) + " K" : std::string("none")) +
                  "): the pair terms of the point are evaluated at " + shown_number(at) + " K");
  }
}

// A viscosity run takes each ion's B coefficient from the fields b1, b2, b3 (columns 21-50) of
// its "LIMCON.DAT" name record: blank fields read as 0, so the ion adds no B term.
void b_coefficient_notes(int block, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 2) return;
  std::vector<std::string> seen;
  for (int p = 1; p <= w.NPT; ++p)
    for (int i = 1; i <= w.NIONPT(p); ++i) {
      if (std::fabs(w.IONZPT(i, p)) < 0.01 || !significant(i, p)) continue;
      const std::string name(base::trim(w.IONNMS(i, p).view()));
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      for (int l = 1; l <= w.NSOLV; ++l) {
        const int line = lim_b_blank_line(w.IONNMS(i, p).view(), w.SOLNMS(l).view());
        if (line == 0) continue;
        out.push_back("\"LIMCON.DAT\", line " + std::to_string(line) + ": the ion \"" + name +
                      "\" has no B coefficient (columns 21-50, b1, b2 and b3, are blank): at the points "
                      "of block " + std::to_string(block) + " its B coefficient in " +
                      std::string(base::trim(w.SOLNMS(l).view())) + " is taken as 0");
      }
    }
}

// A calculated value more than a factor of 10 from the measured one: most often the measured
// values or the compositions are written in other units than the run reads them in.
void plausibility_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 1 && w.IPROP != 2) return;
  Hits h;
  for (int p = 1; p <= w.NPT; ++p) {
    const double y = w.YEXP(p);
    const double c = w.IPROP == 2 && w.IFLGPT(p) == 1 ? w.YCAL2(p) : w.YCAL(p);
    if (!(y > 1e-35) || !(c > 0.0) || !std::isfinite(c)) continue;
    if (c > 10.0 * y || c < 0.1 * y) h.add(p);
  }
  if (h.count == 0) return;
  const int p = h.first;
  const double y = w.YEXP(p);
  const double c = w.IPROP == 2 && w.IFLGPT(p) == 1 ? w.YCAL2(p) : w.YCAL(p);
  const std::string units =
      w.IPROP == 1 ? "conductivities are read in S/cm (1 mS/cm = 0.001 S/cm)"
                   : "a viscosity is read as relative to water with point flag 0 and in mPa s with flag 1";
  out.push_back(point_text(block, file, p) + more(h.count) + ": the calculated value " + shown_number(c) +
                " lies more than a factor of 10 from the measured " + shown_number(y) +
                ": are the measured values or the compositions in other units than the run reads? (" +
                units + "; with composition code 1 every value, water included, is an amount in mol, "
                "with code 2 a mass)");
}

// The temperature trend of the measured viscosities of one composition tells their kind apart
// without the model's parameters (which a fit may bend towards values of the wrong kind): a
// relative viscosity changes little with temperature, an absolute one as the solvent's
// viscosity does (by a factor of 2.8 for water from 20 to 80 C). Two points of the same
// composition and flag whose solvent viscosities differ by more than 20 % are compared.
void viscosity_trend_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  auto solvent = [&](int p) { return w.YCAL2(p) / w.YCAL(p); };
  auto usable = [&](int p) {
    return w.YEXP(p) > 1e-35 && w.YCAL(p) > 0.0 && w.YCAL2(p) > 0.0 && std::isfinite(solvent(p)) &&
           (w.IFLGPT(p) == 0 || w.IFLGPT(p) == 1);
  };
  for (int p = 1; p <= w.NPT; ++p)
    for (int q = p + 1; q <= w.NPT; ++q) {
      if (!usable(p) || !usable(q) || w.IFLGPT(p) != w.IFLGPT(q) || !same_composition(p, q)) continue;
      const double water = std::log(solvent(p) / solvent(q)), measured = std::log(w.YEXP(p) / w.YEXP(q));
      if (std::fabs(water) < std::log(1.2)) continue;
      const int flag = w.IFLGPT(p);
      const bool other = flag == 0 ? std::fabs(measured - water) < 0.3 * std::fabs(water)
                                   : std::fabs(measured) < 0.3 * std::fabs(water);
      if (!other) continue;
      out.push_back(point_text(block, file, p) + " and point " + std::to_string(q) + " (line " +
                    std::to_string(w.LINEPT(q)) + "), of the same composition at " + celsius(w.TPT(p)) + " and " +
                    celsius(w.TPT(q)) + ": their measured values " + shown_number(w.YEXP(p)) + " and " +
                    shown_number(w.YEXP(q)) + " stand in the ratio " + shown_number(std::exp(measured)) +
                    ", the solvent's viscosities in the ratio " + shown_number(std::exp(water)) +
                    (flag == 0 ? ": they follow the solvent's viscosity as absolute viscosities do, while they are read "
                                 "as relative ones (point flag 0): are they absolute viscosities in mPa s (point flag 1)?"
                               : ": they change little with temperature as relative viscosities do, while they are read "
                                 "as absolute ones in mPa s (point flag 1): are they relative viscosities (point flag 0)?"));
      return;
    }
}

// A viscosity read as the other kind than its point flag says: a relative viscosity given
// with the flag of an absolute one (mPa s), or the reverse. Near 20 C, where water's viscosity
// is about 1 mPa s, the two read alike; away from it the value is compared with the calculated
// relative and absolute viscosities of the point, whose ratio is the solvent's viscosity
// there. A point far from the kind its flag says and close to the other is named.
void viscosity_kind_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 2) return;
  Hits h;
  for (int p = 1; p <= w.NPT; ++p) {
    const double y = w.YEXP(p), rel = w.YCAL(p), abs = w.YCAL2(p);
    const int flag = w.IFLGPT(p);
    if (!(y > 1e-35) || !(rel > 0.0) || !(abs > 0.0) || !std::isfinite(rel) || !std::isfinite(abs)) continue;
    if (flag != 0 && flag != 1) continue;
    const double given = std::fabs((flag == 0 ? rel : abs) / y - 1.0);
    const double other = std::fabs((flag == 0 ? abs : rel) / y - 1.0);
    if (given > 0.2 && other < 0.5 * given) h.add(p);
  }
  if (h.count == 0) {
    viscosity_trend_notes(block, file, out);
    return;
  }
  const int p = h.first, flag = w.IFLGPT(p);
  const double y = w.YEXP(p), rel = w.YCAL(p), abs = w.YCAL2(p);
  const double given = (flag == 0 ? rel : abs) / y - 1.0, other = (flag == 0 ? abs : rel) / y - 1.0;
  auto percent = [](double d) { return std::string(base::trim(base::fmt_F(100.0 * std::fabs(d), 10, 1))) + " %"; };
  const std::string as_given = flag == 0 ? "relative viscosity " + shown_number(rel)
                                         : "absolute viscosity " + shown_number(abs) + " mPa s";
  const std::string as_other = flag == 0 ? "absolute viscosity " + shown_number(abs) + " mPa s"
                                         : "relative viscosity " + shown_number(rel);
  out.push_back(point_text(block, file, p) + more(h.count) + ": the measured " + shown_number(y) +
                (flag == 0 ? " is read as a relative viscosity (point flag 0)" : " is read as an absolute viscosity in mPa s (point flag 1)") +
                ", and the calculated " + as_given + " lies " + percent(given) + (given > 0.0 ? " above" : " below") +
                " it, but the calculated " + as_other + " within " + percent(other) + " of it: is it " +
                (flag == 0 ? "an absolute viscosity (point flag 1)?" : "a relative viscosity (point flag 0)?") +
                " (the solvent's viscosity at " + celsius(w.TPT(p)) + " is " + shown_number(abs / rel) + " mPa s)");
}

// The B coefficient b1 + b2 exp(b3 (T - 273.15 K)) of an ion that the block's points take from
// "LIMCON.DAT", far outside the size of ion B coefficients (about -0.1 to 1 L/mol) at a
// temperature of the block: most often b3 written with the wrong sign, whose exponential then
// grows with temperature.
void b_size_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 2) return;
  constexpr double kLow = -0.5, kHigh = 2.0;  // L/mol
  struct Worst {
    int j = 0, l = 0, p = 0, count = 0;
    double B = 0.0;
  };
  std::vector<Worst> found;
  for (int p = 1; p <= w.NPT; ++p)
    for (int i = 1; i <= w.NIONPT(p); ++i) {
      if (std::fabs(w.IONZPT(i, p)) < 0.01 || !significant(i, p)) continue;
      const int j = model_species_index(w.IONNMS(i, p));
      if (j == 0) continue;
      for (int l = 1; l <= w.NSOLV; ++l) {
        const double B = w.VBCPT(i, p, l);
        if (!std::isfinite(B) || (B >= kLow && B <= kHigh)) continue;
        auto it = std::find_if(found.begin(), found.end(), [&](const Worst& f) { return f.j == j && f.l == l; });
        if (it == found.end()) {
          found.push_back({j, l, p, 0, B});
          it = found.end() - 1;
        }
        ++it->count;
        if (std::fabs(B) > std::fabs(it->B)) it->p = p, it->B = B;
      }
    }
  for (const Worst& f : found) {
    const std::string name(base::trim(w.SPNAMS(f.j).view())), solvent(base::trim(w.SOLNMS(f.l).view()));
    const double b1 = w.BVLIM(1, f.j, f.l), b2 = w.BVLIM(2, f.j, f.l), b3 = w.BVLIM(3, f.j, f.l);
    const int line = lim_entry_line(w.SPNAMS(f.j).view(), w.SOLNMS(f.l).view());
    out.push_back("\"LIMCON.DAT\", line " + std::to_string(line) + ": the B coefficient of \"" + name + "\" in " +
                  solvent + ", b1 + b2 exp(b3 (T - 273.15 K)) with b1 = " + shown_number(b1) + ", b2 = " +
                  shown_number(b2) + " and b3 = " + shown_number(b3) + ", reaches " + shown_number(f.B) +
                  " L/mol at " + celsius(w.TPT(f.p)) + " (" + point_text(block, file, f.p) +
                  (f.count > 1 ? ", one of " + std::to_string(f.count) + " points of the block beyond it" : std::string()) +
                  "), far outside the B coefficients of ions (about -0.1 to 1 L/mol)" +
                  (b3 > 0.0 && b2 != 0.0 ? ": b3 is positive, so that b2 exp(b3 (T - 273.15 K)) grows with temperature; "
                                           "B coefficients change slowly with it, and the fit's form takes b3 = -0.023"
                                         : std::string()));
  }
}

// A calculated relative viscosity far below 1: aqueous salt solutions lie above about 0.8 (a
// few salts lower water's viscosity a little). Such a value comes from a negative B term or
// pair term; the ion with the most negative B coefficient at the point is named.
void low_viscosity_notes(int block, const std::string& file, std::vector<std::string>& out) {
  const DriverWork& w = dw();
  if (w.IPROP != 2) return;
  Hits h;
  for (int p = 1; p <= w.NPT; ++p)
    if (std::isfinite(w.YCAL(p)) && w.YCAL(p) < 0.7) h.add(p);
  if (h.count == 0) return;
  const int p = h.first;
  int ion = 0, solvent = 0;
  double lowest = 0.0;
  for (int i = 1; i <= w.NIONPT(p); ++i) {
    if (std::fabs(w.IONZPT(i, p)) < 0.01 || !(w.IONCPT(i, p) > 0.0)) continue;
    for (int l = 1; l <= w.NSOLV; ++l)
      if (w.VBCPT(i, p, l) < lowest) lowest = w.VBCPT(i, p, l), ion = i, solvent = l;
  }
  std::string cause;
  if (ion > 0) {
    const int line = lim_entry_line(w.IONNMS(ion, p).view(), w.SOLNMS(solvent).view());
    cause = ": the B coefficient of \"" + std::string(base::trim(w.IONNMS(ion, p).view())) + "\" in " +
            std::string(base::trim(w.SOLNMS(solvent).view())) + " there is " + shown_number(lowest) +
            " L/mol (\"LIMCON.DAT\", line " + std::to_string(line) + ")";
  } else {
    cause = ": no ion has a negative B coefficient there; the pair terms of \"VISPAR.DAT\" lower it";
  }
  out.push_back(point_text(block, file, p) + more(h.count) + ": the calculated relative viscosity " +
                shown_number(w.YCAL(p)) + " lies far below 1, where no aqueous salt solution lies" + cause);
}

}  // namespace

int model_species_index(const base::C16& name) {
  const DriverWork& w = dw();
  for (int j = 1; j <= w.NSPEC; ++j)
    if (w.SPNAMS(j) == name) return j;
  return 0;
}

std::string point_text(int block, const std::string& file, int p) {
  return "point " + std::to_string(p) + " of block " + std::to_string(block) + " (line " +
         std::to_string(dw().LINEPT(p)) + " of \"" + visible(base::trim(file)) + "\")";
}

std::vector<std::pair<std::string, std::string>> significant_pairs() {
  const DriverWork& w = dw();
  std::vector<std::pair<std::string, std::string>> out;
  for (int p = 1; p <= w.NPT; ++p)
    for (int i = 1; i <= w.NIONPT(p); ++i) {
      if (!(w.IONZPT(i, p) > 0.01) || !significant(i, p)) continue;
      for (int k = 1; k <= w.NIONPT(p); ++k) {
        if (!(w.IONZPT(k, p) < -0.01) || !significant(k, p)) continue;
        const std::pair pair{std::string(base::trim(w.IONNMS(i, p).view())),
                             std::string(base::trim(w.IONNMS(k, p).view()))};
        if (std::find(out.begin(), out.end(), pair) == out.end()) out.push_back(pair);
      }
    }
  return out;
}

std::vector<std::string> block_input_notes(int block, const std::string& file) {
  std::vector<std::string> out;
  molar_mass_notes(file, out);
  repeated_point_notes(block, file, out);
  temperature_notes(block, file, out);
  pair_range_notes(block, file, out);
  b_coefficient_notes(block, out);
  plausibility_notes(block, file, out);
  viscosity_kind_notes(block, file, out);
  b_size_notes(block, file, out);
  low_viscosity_notes(block, file, out);
  return out;
}

}  // namespace elec
