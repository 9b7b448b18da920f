// FIXFRE: which key variables a calculation type holds at given values and which the solve
// computes (the fixed/free flag pairs NFIX, NFREE).
#include <algorithm>

#include "data/records.hpp"
#include "setup/setup.hpp"

namespace {

enum Key { T = 1, PT = 3, V = 4, PH = 6, ENTHALPY = 7, FENTHY = 9, VOL = 10, FRAC = 11, TOTO = 22 };

// Writes the flag pair of variable v; a variable the model lacks (number 0) is skipped.
void flags(int v, bool fixed) {
  auto& h = data::CSOL3H;
  if (v < 1 || v > h.NFIX.size() || v > h.NFREE.size()) return;
  h.NFIX(v) = fixed ? 1 : 0;
  h.NFREE(v) = fixed ? 0 : 1;
}
int key(int k) { return data::CTRA2A.NIVT(k); }
void fix(int k) { flags(key(k), true); }
void fre(int k) { flags(key(k), false); }

}  // namespace

namespace elec {

void FIXFRE() {
  const int code = data::CTRA2A.IFLASH;
  const bool mode4 = data::CENGIN.NCHEM == 4;

  fix(T);
  fix(PT);
  fre(V);
  fre(PH);
  fre(ENTHALPY);
  fre(TOTO);
  fre(FENTHY);

  switch (code) {
    case 0:
      break;
    case 2:
      fix(V);
      fre(T);
      break;
    case 3:
    case 4:
      fix(PH);
      fre(code == 3 ? PT : T);
      break;
    case 5:
    case 6:
      fix(FENTHY);
      fre(code == 5 ? PT : T);
      break;
    case 7:
    case 8:
      if (mode4) break;
      flags(data::CSETUP.NLIQPT, true);
      fre(code == 7 ? PT : T);
      break;
    case 9:
      if (mode4) break;
      fix(VOL);
      fix(ENTHALPY);
      fre(T);
      fre(PT);
      break;
    case 99: {
      const auto& s = data::CSETUP;
      const int n = std::min<int>(s.NXCHG, static_cast<int>(s.IXCFIX.size()));
      for (int k = 1; k <= n; ++k) {
        flags(s.IXCFIX(k), true);
        flags(s.IXCFRE(k), false);
      }
      break;
    }
    default:  // 1, 10 and above, negative codes
      fix(V);
      fre(PT);
      break;
  }

  // A case that computes an inflow (a given volume, pH or species amount): the solve computes
  // the adjusted inflow itself, and the fraction of the adjusted stream follows from it after
  // the solve. The model's balances read the inflow variable, so that variable is the unknown;
  // the fraction stays at its start.
  if (const setup::AdjustedInflow a = setup::adjusted_inflow(); a.variable > 0) {
    flags(a.variable, false);
    fix(FRAC);
  }
}

}  // namespace elec

namespace setup {

AdjustedInflow adjusted_inflow() {
  const auto& c = data::CTRA2A;
  AdjustedInflow a;
  if (!adjusts_inflow(c.IVOLUM) || !c.FINYVL.allocated() || !c.NIVT.allocated()) return a;
  const int ni = std::min<int>(data::CSOL2A.NI, static_cast<int>(c.FINYVL.size()));
  for (int i = ni; i >= 1; --i)
    if (c.FINYVL(i) != 0.0) {
      a.input = i;
      break;
    }
  if (a.input > 0 && 50 + a.input <= c.NIVT.size()) a.variable = std::max(c.NIVT(50 + a.input), 0);
  if (a.variable == 0) a.input = 0;
  return a;
}

}  // namespace setup
