// The alloy entry: the molar Gibbs energy of an alloy solid relative to the elements at
// 298.15 K, and the element activities and Gibbs energies for the species columns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "alloys/alloys.hpp"
#include "services/fatal.hpp"

namespace elec {

namespace {

constexpr double kTref = 298.15;
constexpr double kCalorie = 4.184;
constexpr double kRcal = 1.987173;

// Per alloy type 1-6: element count, alloy model, phase used and element names.
struct TypeRow {
  int nel, model, phase;
  const char* names[6];
};
constexpr TypeRow kTypes[6] = {
    {2, 1, 1, {"CUELPPT", "NIELPPT", "", "", "", ""}},
    {3, 2, 1, {"FEELPPT", "CELPPT", "MNELPPT", "", "", ""}},
    {5, 3, 1, {"FEELPPT", "CRELPPT", "NIELPPT", "MOELPPT", "CELPPT", ""}},
    {5, 3, 2, {"FEELPPT", "CRELPPT", "NIELPPT", "MOELPPT", "CELPPT", ""}},
    {6, 4, 1, {"FEELPPT", "CRELPPT", "NIELPPT", "MOELPPT", "CELPPT", "N2AQ"}},
    {6, 4, 2, {"FEELPPT", "CRELPPT", "NIELPPT", "MOELPPT", "CELPPT", "N2AQ"}}};
// Reference phase of element positions 1-6 (Fe, Cr, Ni, Mo, C, N) in the stainless models.
constexpr int kRefPhase[6] = {1, 1, 2, 1, 2, 2};
// Model position of name-row entry i for the iron-carbon-manganese alloy, whose own order is
// Fe, Mn, C.
constexpr int kFeCMnPosition[3] = {1, 3, 2};

// The 298.15 K element energies depend only on the model and the composition: the last few
// are kept, keyed by both.
struct RefEntry {
  int model = 0;
  std::array<double, 6> x{};
  std::array<double, 12> gref{};
};
std::array<RefEntry, 8> ref_cache;
std::size_t ref_next = 0;

void reference_energies(int model, base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                        base::ArrayRef<double, 2> GREF, base::ArrayRef<double, 1> GPH, int nel,
                        base::ArrayRef<C20, 1> names) {
  std::array<double, 6> x{};
  std::copy(XEL.begin(), XEL.end(), x.begin());
  for (const RefEntry& e : ref_cache)
    if (e.model == model && std::memcmp(e.x.data(), x.data(), sizeof x) == 0) {
      std::copy(e.gref.begin(), e.gref.end(), GREF.data());
      return;
    }
  ORNLMOD(XEL, ACTEL, GREF, GPH, 100000.0, kTref, model, nel, names, 20, 2);
  RefEntry& e = ref_cache[ref_next];
  ref_next = (ref_next + 1) % ref_cache.size();
  e.model = model;
  e.x = x;
  std::copy(GREF.data(), GREF.data() + 12, e.gref.begin());
}

}  // namespace

std::string alloy_composition_fault(int ITYPE, const double* X) {
  if (ITYPE < 1 || ITYPE > 6) return "alloy type " + std::to_string(ITYPE) + " is not one of 1 to 6";
  const int nel = kTypes[ITYPE - 1].nel;
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(X[i]) || X[i] < 0.0)
      return "element fraction " + std::to_string(i + 1) + " is " + std::to_string(X[i]) + ", not a fraction";
    if (i < nel) sum += X[i];
  }
  if (std::fabs(sum - 1.0) > 1e-6)
    return "its " + std::to_string(nel) + " element fractions sum to " + std::to_string(sum) + ", not 1";
  if (ITYPE == 2 && X[2] > 0.75)
    return "carbon fraction " + std::to_string(X[2]) + " above 0.75, beyond the iron-carbon-manganese model";
  // The iron-carbon-manganese potentials step manganese and carbon up by 1e-4 of their value
  // with iron the balance: the iron must cover the step. Carbon-free manganese up to the pure
  // metal needs none (its step is capped at 1, and a fraction above 0.9999999999 is taken
  // there, which leaves the iron the carbon step from 0 to 1e-10 needs).
  if (ITYPE == 2 && !FECMN_STEPS_KEEP_IRON(X))
    return "iron fraction " + std::to_string(X[0]) +
           " too small for the iron-carbon-manganese model, whose difference steps would leave no iron";
  if (ITYPE >= 3 && X[4] + X[5] >= 1.0)
    return "carbon and nitrogen fill the whole alloy, which leaves no metal";
  return {};
}

void ORNLMOD(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
             base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double /*PIGN*/, double TK,
             int MODEL, int NEL, base::ArrayRef<C20, 1> PHNAME, int LEN, int NPH) {
  double p = 101325.0;
  if (MODEL == 1) DODA_CU(XEL, ACTEL, GEL, GPH, TK, p, NEL, NPH, PHNAME, LEN);
  if (MODEL == 2) DODA_FECMN(XEL, ACTEL, GEL, GPH, TK, p, NEL, NPH, PHNAME, LEN);
  if (MODEL == 3) DODA_SS316(XEL, ACTEL, GEL, GPH, TK, p, NEL, NPH, PHNAME, LEN);
  if (MODEL == 4) DODA_DUPLEX(XEL, ACTEL, GEL, GPH, TK, p, NEL, NPH, PHNAME, LEN);
}

void ALLOYT(int IMODE, int ITYPE, base::ArrayRef<const double, 1> XEL, int NSP,
            base::ArrayRef<const base::C16, 1> SPNAMES, double TC, base::ArrayRef<double, 2> ACTCOL,
            base::ArrayRef<double, 2> GCOL, const std::string& /*TEXT80*/, double& GALLOY, int ICALC) {
  if (ITYPE < 1 || ITYPE > 6)
    FTNSTOP("alloyt:  alloy type " + std::to_string(ITYPE) + " is not one of 1 to 6");
  if ((IMODE == 1 || IMODE == 2) && ICALC != 1)
    FTNSTOP("alloyt:  mode " + std::to_string(IMODE) +
            " needs the alloy model evaluated (ICALC 1), its activities are not computed otherwise");
  const TypeRow& row = kTypes[ITYPE - 1];
  const int nel = row.nel, model = row.model, p = row.phase;

  // Work on a copy of the fractions: the caller's are never changed.
  std::array<double, 6> xw{};
  std::copy(XEL.begin(), XEL.begin() + std::min<base::idx>(6, XEL.size()), xw.begin());
  const base::ArrayRef<const double, 1> x(xw.data(), 6);
  std::array<double, 12> actel{}, gref{}, gel{};
  std::array<double, 6> gph{};
  static std::array<C20, 2> names;
  base::ArrayRef<double, 2> ACTEL(actel.data(), 2, 6), GREF(gref.data(), 2, 6), GEL(gel.data(), 2, 6);
  base::ArrayRef<double, 1> GPH(gph.data(), 6);
  base::ArrayRef<C20, 1> PHNAME(names.data(), 2);

  const double T = TC + 273.15;
  if (ICALC == 1) {
    reference_energies(model, x, ACTEL, GREF, GPH, nel, PHNAME);
    ORNLMOD(x, ACTEL, GEL, GPH, 100000.0, T, model, nel, PHNAME, 20, 2);
    for (int i = 1; i <= nel; ++i)
      for (int j = 1; j <= 2; ++j)
        GEL(j, i) -= model >= 3 ? GREF(kRefPhase[i - 1], i) : GREF(j, i);
  }

  if (IMODE == 0 || IMODE == 2) {
    const int rows = static_cast<int>(std::min<base::idx>(100, ACTCOL.extent(1)));
    for (int i = 1; i <= nel; ++i) {
      const int m = model == 2 ? kFeCMnPosition[i - 1] : i;
      for (int j = 1; j <= NSP; ++j) {
        if (!(SPNAMES(j) == row.names[i - 1])) continue;
        for (int k = 1; k <= rows; ++k) {
          if (ICALC == 1) {
            ACTCOL(k, j) = ACTEL(p, m);
            GCOL(k, j) = GEL(p, m) / kCalorie;
          } else {
            ACTCOL(k, j) = x(m);
          }
        }
      }
    }
  }

  if (IMODE == 1 || IMODE == 2) {
    GALLOY = 0.0;
    for (int i = 1; i <= nel; ++i) {
      GALLOY += x(i) * GEL(p, i) / kCalorie;
      if (x(i) > 1e-35) GALLOY += kRcal * T * x(i) * std::log(ACTEL(p, i));
    }
  }
}

}  // namespace elec
