/*
 * Converts quantities between the internal units (kelvin, atmospheres, gram-moles, calories,
 * hours) and the units chosen for input and output. A choice is a small code kept in shared
 * records and read at conversion time, so a changed choice acts from the next call. UNTINE has to
 * run first: it sets the default codes and fills the word table, which UNTVEC searches to turn
 * card words into codes. UNTCNV then picks the direction. One output group also needs MOLMW, which
 * averages molar masses over the current variable values.
 */
#include "services/unitconv.hpp"

#include <array>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/strings.hpp"

namespace elec {

namespace {

// Five blocks of eight, in the order of the unit groups; a word's place in its block is the code
// the switches below test. "BAR" is word 10, so group 2, code 2. Moving a word changes its
// meaning.
constexpr std::array<const char*, 40> kUnitWords = {
    "KELVIN", "CENTIGRADE", "FAHRENHEIT", "RANKINE", "", "", "", "",
    "ATMOSPHERES", "BAR", "PASCALS", "PSIA", "", "", "", "",
    "GMOLES", "LMOLES", "GMS", "LBS", "MOLEFRAC", "", "", "",
    "BTUS", "CALORIES", "JOULES", "PCUS", "", "", "", "",
    "SECONDS", "MINUTES", "HOURS", "DAYS", "", "", "", ""};

[[noreturn]] void stop() { FTNSTOP("untcnv:  "); }

[[noreturn]] void illegal_input(std::string_view what) {
  ERRPRS(16, 0, 0, 0.0, 0.0, base::FString<12>(what).view(), base::C80().view());
  stop();
}

// Molar mass of K1: an input species (K2 1) or a species (K2 2).
double molar_mass(int K1, int K2) {
  // Any K2 other than 2 takes the input-species table.
  const auto& m = K2 == 2 ? data::CSOL2F.AMWSPE : data::CSOL2F.AMWIN;
  if (K1 < 1 || K1 > m.size()) stop();
  return m(K1);
}

// Two look-ups: KV(8, v) gives the position in AV that holds the value of variable v.
double value_of(int v) {
  const auto& s = data::CSOL3L;
  return s.AV(s.KV(8, v));
}

// Converts a rate per hour, not a duration: 7200 per hour is 2 per second, and 1 per hour is 24
// per day.
double time_out(double x) {
  switch (data::CSOL4A.IUNITO(5)) {
    case 1: return x / 3600.0;
    case 2: return x / 60.0;
    case 3: return x;
    case 4: return x * 24.0;
    default: stop();
  }
}

// The inverse of time_out: 2 per second becomes 7200 per hour.
double time_in(double x) {
  switch (data::CSOL4A.IUNITI(5)) {
    case 1: return x * 3600.0;
    case 2: return x * 60.0;
    case 3: return x;
    case 4: return x / 24.0;
    default: stop();
  }
}

double to_output(double X, int IGROUP, int K1, int K2) {
  const auto& u = data::CSOL4A.IUNITO;
  switch (IGROUP) {
    case 1:
      switch (u(1)) {
        case 1: return X;
        case 2: return X - 273.15;
        // 273.15 K gives 491.67 - 459.67 = 32.
        case 3: return 1.8 * X - 459.67;
        case 4: return 1.8 * X;
        default: stop();
      }
    case 2:
      switch (u(2)) {
        case 1: return X;
        case 2: return X / 0.98692;
        case 3: return X / 9.8692e-6;
        case 4: return X / 0.068046;
        default: stop();
      }
    case 3:
      switch (u(3)) {
        case 1: return time_out(X);
        case 2: return time_out(X / 453.59238);
        case 3:
        case 4: {
          // A mass unit needs the molar mass of one species, so K2 must say which table K1 belongs
          // to. Moles become grams first, then pounds for code 4.
          if (K2 != 1 && K2 != 2) stop();
          const double xm = X * molar_mass(K1, K2);
          return time_out(u(3) == 3 ? xm : xm / 453.59238);
        }
        // A fraction of the total in UNTTOT, which must be current; it has no time part, and a
        // zero total gives 0.
        case 5: return NZERO(data::CSERVS.UNTTOT, 0.0) ? X / data::CSERVS.UNTTOT : 0.0;
        default: stop();
      }
    case 4:
      switch (u(4)) {
        case 1: return time_out(X / 251.99579);
        case 2: return time_out(X);
        case 3: return time_out(X / 0.23888);
        case 4: return time_out(X / 453.59238);
        default: stop();
      }
    // time_out is called just for its check: an illegal time code stops the run, while the result
    // is dropped.
    case 5: time_out(X); return 0.0;
    case 6: return (u(3) == 2 || u(3) == 4) ? X / 16.01837 : X;
    // Codes 3 and 5 multiply by the mean molar mass of the solids, code 4 also divides by the
    // factor, code 2 applies the factor alone. Without solids W is 0, and so is the result.
    case 7: {
      const int c = u(3);
      if (c < 1 || c > 5) return X;
      if (c == 1) return X;
      if (c == 2) return X / 16.01837;
      double W = 0.0;
      MOLMW(3, W);
      return c == 4 ? X * W / 16.01837 : X * W;
    }
    case 8: return (u(3) == 2 || u(3) == 4) ? X * 0.035316 : X;
    default: return X;
  }
}

// Only groups 1 to 4 are converted; other groups come back unchanged, also 6 to 8, which to_output
// may scale. An illegal code is reported by quantity name before the stop.
double to_internal(double X, int IGROUP, int K1, int K2) {
  const auto& u = data::CSOL4A.IUNITI;
  switch (IGROUP) {
    case 1:
      switch (u(1)) {
        case 1: return X;
        case 2: return X + 273.15;
        case 3: return (X + 459.67) / 1.8;
        case 4: return X / 1.8;
        default: illegal_input("TEMPERATURE.");
      }
    case 2:
      switch (u(2)) {
        case 1: return X;
        case 2: return X * 0.98692;
        case 3: return X * 9.8692e-6;
        case 4: return X * 0.068046;
        default: illegal_input("PRESSURE.");
      }
    case 3:
      switch (u(3)) {
        case 1: return time_in(X);
        case 2: return time_in(X * 453.59238);
        // K1 = 0 means no species, and the amount stays in grams. Otherwise 36 g per hour at molar
        // mass 18 becomes 2 moles per hour.
        case 3: return time_in(K1 == 0 ? X : X / molar_mass(K1, K2));
        case 4: return time_in(K1 == 0 ? X * 453.59238 : X * 453.59238 / molar_mass(K1, K2));
        // Code 5, "MOLEFRAC", ends here too: it can be chosen for output but not for input.
        default: illegal_input("FLOW.");
      }
    case 4:
      switch (u(4)) {
        case 1: return time_in(X * 251.99579);
        case 2: return time_in(X);
        case 3: return time_in(X * 0.23888);
        case 4: return time_in(X * 453.59238);
        default: illegal_input("ENERGY.");
      }
    default: return X;
  }
}

}  // namespace

void UNTINE() {
  auto& u = data::CSOL4A;
  constexpr std::array<int, 5> kDefaults{2, 1, 1, 2, 3};
  for (int g = 1; g <= 5; ++g) u.IUNITI(g) = u.IUNITO(g) = kDefaults[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= 40; ++k) data::CSOL4B.UNITWD(k) = kUnitWords[static_cast<std::size_t>(k - 1)];
  // Must come last: UNTVEC searches the table just filled and replaces only the defaults whose
  // group the card names.
  if (data::CSERVS.ICMODE == 4 || data::CSERVS.ICMODE == 5) UNTVEC(2);
}

// Words may stand in any order, since the matching word itself tells the group. An unknown word is
// passed over, and of two words for one group the later wins.
void UNTVEC(int IMODE) {
  std::array<int, 5> v{};
  const auto& b = data::CSOL4B;
  for (int j = 2; j <= 6; ++j) {
    const std::string_view w = b.CARDWD(j).sub(1, 3);
    // The first blank word ends the list; the test also keeps blank words from matching the
    // table's empty entries.
    if (base::is_blank(w)) break;
    // Three characters decide. "BAR" matches k = 10, so group index 9 / 8 = 1 and code 10 - 8 = 2.
    for (int k = 1; k <= 40; ++k)
      if (b.UNITWD(k).sub(1, 3) == w) v[static_cast<std::size_t>((k - 1) / 8)] = k - 8 * ((k - 1) / 8);
  }
  auto& target = IMODE == 1 ? data::CSOL4A.IUNITI : data::CSOL4A.IUNITO;
  // 0 marks a group the card did not name, which keeps its earlier choice.
  for (int g = 1; g <= 5; ++g)
    if (v[static_cast<std::size_t>(g - 1)] != 0) target(g) = v[static_cast<std::size_t>(g - 1)];
}

int solid_group(int k) {
  const auto& at = data::CSOL5D.NALOC;
  const auto& link = data::CSOL5C.NIRUP;
  const auto& type = data::CSOL5E.NSOLTY;
  // NALOC gives the species' logarithmic variable, whose link (set by the layout) is its entry
  // in the solid list; the group is that entry's. The variable number itself is no solid entry.
  const int a = k >= 1 && k <= at.size() ? at(k) : 0;
  const int entry = a >= 1 && a <= link.size() ? link(a) : 0;
  const int group = entry >= 1 && entry <= type.size() ? type(entry) : 0;
  // The upper limit lets MOLMW index MSOLGV with any nonzero result.
  return group >= 1 && group <= data::CSOL21.MSOLGV.size() ? group : 0;
}

double UNTCNV(double X, int IDIR, int IGROUP, int K1, int K2) {
  if (IDIR == 1) return to_internal(X, IGROUP, K1, K2);
  if (IDIR == 2) return to_output(X, IGROUP, K1, K2);
  stop();
}

void MOLMW(int IPHASE, double& WM) {
  WM = 0.0;
  const int nu = data::CSOL2A.NU;
  const auto& e = data::CSOL2E;
  const auto& mw = data::CSOL2F.AMWSPE;
  const auto& loc = data::CSOL5D.NVLOC;
  if (IPHASE == 2) {
    if (data::CSOL5G.NVEPTN == 0) return;
    double sum = 0.0;
    // Vapour species must stand together from species 2, as the first zero mark ends the sum. The
    // sum is not divided by a total, so the values count as fractions.
    for (int k = 2; k <= nu && e.IVAP(k) != 0; ++k) sum += value_of(data::CSOL5G.NVAPPT(k - 1)) * mw(k);
    WM = sum;
    return;
  }
  double sum = 0.0, total = 0.0;
  if (IPHASE == 3) {
    if (data::CSOL5L.NSOLNM == 0) return;
    for (int k = 2; k <= nu; ++k) {
      double y = 0.0;
      if (e.IPPT(k) != 0 || e.IDOT(k) != 0) {
        y = value_of(loc(k));
      } else if (e.ISOL(k) != 0) {
        // The amount per unit of the group's solid mass times that mass; a species without a
        // group, or a group whose mass variable the layout did not find, counts 0.
        const int group = solid_group(k);
        const int g = group >= 1 ? data::CSOL21.MSOLGV(group) : 0;
        y = g >= 1 ? value_of(loc(k)) * value_of(g) : 0.0;
      } else {
        continue;
      }
      sum += mw(k) * y;
      total += y;
    }
  } else {
    // Without a liquid total there is no liquid composition to average.
    if (data::CSERVS.IPLIQM < 1) return;
    // t scales both sums and cancels in the quotient, unless it is 0, when the result is 0.
    const double t = value_of(data::CSERVS.IPLIQM);
    for (int k = 1; k <= nu; ++k) {
      // Species 1 counts whatever its marks are.
      if (k > 1 && e.IION(k) + e.IAQ(k) == 0) continue;
      const double y = value_of(loc(k)) * t;
      sum += mw(k) * y;
      total += y;
    }
  }
  // Two moles of 18 and one of 60 give 96 / 3 = 32.
  WM = NZERO(total, 0.0) ? sum / total : 0.0;
}

}  // namespace elec
