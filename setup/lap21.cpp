// LAP21: unknown or fixed code of the key variables for the calculation type of the case.
#include <algorithm>
#include <cstdlib>

#include "data/records.hpp"
#include "setup/setup.hpp"

namespace {

// Places of the key variables in NIVT.
enum Key { T = 1, PT = 3, V = 4, PH = 6, ENTHALPY = 7, FENTHY = 9, VOL = 10, FRAC = 11, QTFR = 18,
           TOTO = 22, LIQMOL = 31 };

constexpr int kFree = 1;
constexpr int kFixed = 2;

// Code of variable v; a variable number of 0 (the model lacks it) is passed over.
void set(int v, int code) {
  auto& kv = data::CSOL3L.KV;
  if (v > 0 && v <= kv.extent(2)) kv(5, v) = code;
}
int key(Key k) { return data::CTRA2A.NIVT(k); }
void held(Key k) { set(key(k), kFixed); }
void unknown(Key k) { set(key(k), kFree); }

// The vapour amount is given: the estimate takes its value and the vapour phase takes part.
void vapour_given() {
  auto& s = data::CSETUP;
  const int v = key(V);
  if (v <= 0) return;
  if (v <= data::CSOL3H.FIXVAL.size()) s.VAPOR = data::CSOL3H.FIXVAL(v);
  s.VELIM = 0.0;
}

// Which table of calculation types applies: the stand-alone and host set-ups', or that of
// call mode 4.
enum class Table { Standard, CallMode4 };

void key_statuses(double& TARGET, Table table) {
  auto& s = data::CSETUP;
  const auto& c = data::CTRA2A;

  // 1. Base setting.
  held(T);
  held(PT);
  unknown(PH);
  unknown(ENTHALPY);
  unknown(LIQMOL);
  unknown(V);
  unknown(TOTO);
  unknown(FENTHY);
  // A case that computes an inflow frees its variable (step 4); around such a case every inflow
  // variable is given again, so none stays computed from the case before.
  if (setup::adjusts_inflow(c.IVOLUM) || setup::adjusts_inflow(s.LIVOLM))
    for (int i = 1; i <= data::CSOL2A.NI && 50 + i <= c.NIVT.size(); ++i) set(c.NIVT(50 + i), kFixed);

  // 2. By calculation type. Call mode 4 knows the codes 0 to 8: 7 is its exchange list, which
  //    FLLAP applies itself, 8 gives the water amount, and every other code counts as 1.
  int flash = c.IFLASH;
  if (table == Table::CallMode4) {
    if (flash == 7) flash = 0;
    else if (flash < 0 || flash > 8) flash = 1;
  }
  switch (flash) {
    case 8:
      if (table == Table::CallMode4) {
        set(s.NH2PTR, kFixed);
        unknown(T);
        break;
      }
      [[fallthrough]];
    case 7:
      set(s.NLIQPT, kFixed);
      unknown(c.IFLASH == 7 ? PT : T);
      break;
    case 0:
      break;
    case 2:
      held(V);
      unknown(T);
      vapour_given();
      break;
    case 3:
    case 4:
      held(PH);
      unknown(c.IFLASH == 3 ? PT : T);
      TARGET = c.FIXVAR;
      break;
    case 5:
    case 6:
      held(FENTHY);
      unknown(c.IFLASH == 5 ? PT : T);
      break;
    case 9:
      held(VOL);
      held(ENTHALPY);
      unknown(T);
      unknown(PT);
      break;
    case 99:
      for (int k = 1; k <= std::min<int>(s.NXCHG, static_cast<int>(s.IXCFIX.size())); ++k) {
        set(s.IXCFIX(k), kFixed);
        set(s.IXCFRE(k), kFree);
      }
      break;
    default:  // 1, every code above 9 and every negative code
      held(V);
      unknown(PT);
      vapour_given();
      break;
  }

  // 3. A change of the inflow code or of the heat-transfer switch asks for a full layout.
  if ((c.IVOLUM != s.LIVOLM || s.NQTFSW != s.LQTFSW) && s.ISETU > 0) s.ISETU = 0;
  s.LIVOLM = c.IVOLUM;
  s.LQTFSW = s.NQTFSW;

  // 4. By inflow code: "VOL" and "FRAC". The model's balances read the inflow variables: a
  //    case that computes an inflow (codes 0, 6 and 7) frees the variable of the adjusted inflow
  //    and holds the fraction of the adjusted stream at its start (the point's solve derives it
  //    from the inflow found); "FRAC" is the unknown only where no inflow variable is adjusted.
  const auto inflow_or_fraction = [] {
    if (const setup::AdjustedInflow a = setup::adjusted_inflow(); a.variable > 0) {
      set(a.variable, kFree);
      held(FRAC);
    } else {
      unknown(FRAC);
    }
  };
  // "VOL" stays given with code 1 when the estimate fixed it, and always when the calculation
  // type gives the volume (9): a start from saved values skips the estimate, and "VOL" left
  // free there would leave the system one equation short.
  const int vol = key(VOL);
  const auto& nfix = data::CSOL3H.NFIX;
  const bool vol_held = (vol > 0 && vol <= nfix.size() && nfix(vol) == 1) || flash == 9;
  if (c.IVOLUM == 0 || c.IVOLUM > 7) {
    held(VOL);
    inflow_or_fraction();
  } else if (c.IVOLUM == 1) {
    if (!vol_held) {
      unknown(VOL);
      held(FRAC);
    }
  } else if (c.IVOLUM == 6) {
    unknown(VOL);
    inflow_or_fraction();
    held(PH);
    TARGET = c.FIXVAR;
  } else if (c.IVOLUM == 7) {
    unknown(VOL);
    inflow_or_fraction();
  }

  // 5. Species variables are unknowns; with inflow code 7 one species amount is given. The
  //    species blocks exist once LAP17 has laid out the table (NIVTL set).
  const int nu = data::CSOL2A.NU;
  if (nu >= 1 && s.NIVTL > 0) {
    for (int j = 1; j <= nu; ++j) {
      set(std::abs(c.NIVT(s.NIVTL + j)), kFree);
      set(std::abs(c.NIVT(s.NIVTO + j)), kFree);
    }
    if (c.IVOLUM == 7 && c.NFIXVA >= 1 && c.NFIXVA <= nu) set(std::abs(c.NIVT(s.NIVTL + c.NFIXVA)), kFixed);
  }

  // 6. Heat transferred.
  if (key(QTFR) > 0) {
    if (s.NQTFSW != 0) {
      held(T);
      unknown(QTFR);
    } else {
      held(QTFR);
    }
  }
}

}  // namespace

namespace elec {
void LAP21(double& TARGET) { key_statuses(TARGET, Table::Standard); }
}  // namespace elec

namespace setup {
void host_key_statuses(double& TARGET) { key_statuses(TARGET, Table::CallMode4); }
}  // namespace setup
