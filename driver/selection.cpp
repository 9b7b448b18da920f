/*
 * Runs the console dialogues that settle which species a fit works on. SELSPC sorts the species
 * into a SpeciesChoice; SELPAR and SELPRS then show that choice as a numbered table and store the
 * user's picks in the shared work area. The numbers run through cations, anions and neutral
 * species in that order, and write_table and pick must keep to the same numbering.
 */
#include "driver/selection.hpp"

#include <algorithm>
#include <string>

#include "base/format.hpp"
#include "driver/console.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace elec {

int ask_range(std::string_view what, int lo, int hi, std::string_view complaint) {
  // Only a value in range ends the loop normally, so lo must not exceed hi; pick rules out an
  // empty list before it asks.
  while (true) {
    const int v = con_read_int(what);
    if (v >= lo && v <= hi) return v;
    con_write(complaint);
  }
}

void SELSPC(int IPROP, const Table<double, 1>& SPVEC, SpeciesChoice& S) {
  DriverWork& w = dw();
  con_write(" 0 - Select only significant species; ");
  con_write(" 1 - Select from all nonnegligible species ");
  const int ans = con_read_int("the species selection (0 or 1)");
  // An answer other than 0 counts as 1. For IPROP 3 the limit is then 0, which even a species with
  // amount 0 passes, as only smaller amounts are skipped.
  const double t = ans == 0 ? static_cast<double>(0.0005f) : (IPROP == 3 ? 0.0 : 1e-20);
  S.NCAT = S.NANI = S.NNEU = 0;
  auto add = [&](int& n, Table<base::C16, 1>& list, const base::C16& name, const char* kind) {
    if (n >= list.size())
      throw InputError(std::string("more than 50 ") + kind + " in the speciation");
    list(++n) = name;
  };
  for (int j = 1; j <= w.NSPEC; ++j) {
    const double z = w.SPCHRG(j);
    if (SPVEC(j) < t) continue;
    // Charges within 0.01 of zero count as neutral. Ions are taken whatever their SPTYPE, neutral
    // species only with type 1 or 2.
    if (z > static_cast<double>(0.01f)) add(S.NCAT, S.CATNMS, w.SPNAMS(j), "cations");
    else if (z < -static_cast<double>(0.01f)) add(S.NANI, S.ANINMS, w.SPNAMS(j), "anions");
    else if (w.SPTYPE(j) == 1 || w.SPTYPE(j) == 2)
      add(S.NNEU, S.NEUNMS, w.SPNAMS(j), "neutral species");
  }
}

namespace {

void write_table(const SpeciesChoice& S) {
  con_write(" ");
  con_write(" ");
  con_write(base::format("(9X,'Cations',23X,'Anions')"));
  // Cations and anions share rows as far as both last. With three cations and two anions the
  // anions are numbered 4 and 5 beside cations 1 and 2, and cation 3 gets its own row.
  const int m = std::min(S.NCAT, S.NANI);
  for (int k = 1; k <= m; ++k)
    con_write(base::format("(I3,6X,A16,7X,I2,5X,A16)",
                           {k, S.CATNMS(k).view(), S.NCAT + k, S.ANINMS(k).view()}));
  if (S.NCAT > m) {
    for (int k = m + 1; k <= S.NCAT; ++k)
      con_write(base::format("(I3,6X,A16)", {k, S.CATNMS(k).view()}));
  } else if (S.NANI > m) {
    for (int k = m + 1; k <= S.NANI; ++k)
      con_write(base::format("(31X,I3,5X,A16)", {S.NCAT + k, S.ANINMS(k).view()}));
  }
  if (S.NNEU > 0) {
    con_write(base::format("(9X,'Neutral species ')"));
    for (int k = 1; k <= S.NNEU; ++k)
      con_write(base::format("(I3,6X,A16)", {S.NCAT + S.NANI + k, S.NEUNMS(k).view()}));
  }
}

base::C16 pick(const SpeciesChoice& S, std::string_view what) {
  const int total = S.NCAT + S.NANI + S.NNEU;
  if (total < 1) throw InputError("no species to choose from for " + std::string(what));
  const int n = ask_range(what, 1, total,
                          " Invalid number: choose 1 to" + base::fmt_I(total, 3) + ".");
  // With three cations, two anions and one neutral species, 5 gives the second anion and 6 the
  // neutral one.
  if (n <= S.NCAT) return S.CATNMS(n);
  if (n <= S.NCAT + S.NANI) return S.ANINMS(n - S.NCAT);
  return S.NEUNMS(n - S.NCAT - S.NANI);
}

}  // namespace

void SELPAR(int IPROP, const SpeciesChoice& S) {
  DriverWork& w = dw();
  write_table(S);
  int n = 1;
  // One cation and one anion leave a single pair (1 + 0 is below 2), so the question is skipped
  // and n stays 1.
  const bool ask = IPROP == 3 || ((IPROP == 1 || IPROP == 2) &&
                                  std::max(S.NCAT, S.NANI) + S.NNEU >= 2);
  if (ask) {
    con_write(" ");
    con_write(" How many species pairs will be regressed? ");
    n = ask_range("the number of species pairs", 1, 1 << 30,
                  " Invalid number: at least one pair.");
  }
  // Larger counts are accepted above but cut here to the pairs kMaxPairs allows.
  w.NPAIRS = std::min(n, kMaxPairs);
  for (int i = 1; i <= w.NPAIRS; ++i) {
    con_write(" First species for the pair  " + base::fmt_I(i, 1) + ": ");
    w.PAIRA(i) = pick(S, "the first species of a pair");
    con_write(" Second species for the pair " + base::fmt_I(i, 1) + ": ");
    w.PAIRB(i) = pick(S, "the second species of a pair");
  }
}

void SELPRS(const SpeciesChoice& S) {
  DriverWork& w = dw();
  write_table(S);
  con_write(" How many species will be considered?");
  w.NBSP = ask_range("the number of species", 0, kMaxPairs,
                     " Invalid number: choose 0 to  6.");
  for (int i = 1; i <= w.NBSP; ++i) {
    con_write(" Species " + base::fmt_I(i, 1) + ": ");
    w.BSPNAM(i) = pick(S, "a species");
  }
  con_write(" T-dependence data available? (1=no; 2=yes)");
  // The report prints two B values per species for answer 2 and one for any other.
  w.IBOPT = con_read_int("the temperature-dependence answer");
}

}  // namespace elec
