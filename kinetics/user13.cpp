// Built-in function 13, the rate of a kinetic reaction (mode 1) and the biological rate table
// (mode 2).
//
// Mode 1, general rate law of reaction K: forward and reverse log rate constants from a fixed
// constant, the reaction's equilibrium constant ("KEQ" + K) or an Arrhenius law; the
// concentration terms of its species added to the direction they feed; a pH term; the rate
// converted by the liquid (and solid) volume. KINTYP, KFOR, KREV, RFOR, RREV keep the last
// evaluation for the report. Rate-law type 4 hands the reaction to the user rate library.
//
// A logarithm that cannot be formed (a non-positive argument, a missing variable) counts as the
// floor of its kind: -100 for a rate constant, the lower log bound for a concentration or pH
// term, so that no rate is ever NaN.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/species.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/table_access.hpp"
#include "kinetics/user_kinetics.h"
#include "kinetics/user_library.hpp"
#include "phases/phase_vars.hpp"
#include "services/fatal.hpp"
#include "services/host.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kNoConstant = -100.0;  // log of a rate constant that cannot be formed
constexpr double kLogCap = 300.0;       // logarithms are capped here before exponentiation

double log_floor() { return data::PROBQO.XLNMIN; }
double log_or_floor(double x) { return x > 0.0 ? std::log(x) : log_floor(); }
double val(int iv) { return vars::value(iv); }

using kinetics::at;
bool member(const base::Array<int, 1>& marker, int s) { return at(marker, s) > 0; }

// The "KEQ" variables of the kinetic reactions, located once per layout. The name carries every
// digit of the reaction number ("KEQ7", "KEQ100").
void locate_keq() {
  auto& c = data::CENGIN;
  const int nk = std::max(0, data::CSOLRD.NKINR);
  c.KEQLOC.reset();
  c.KEQLOC.allocate(std::max(nk, 1));
  c.KEQLOC.fill(0);
  for (int k = 1; k <= nk; ++k) c.KEQLOC(k) = IVQT("KEQ" + std::to_string(k));
  c.KEQSTP = c.LAYSTP;
}

int keq_var(int K) {
  const auto& c = data::CENGIN;
  if (c.KEQSTP != c.LAYSTP || !c.KEQLOC.allocated() || c.KEQLOC.size() < data::CSOLRD.NKINR) locate_keq();
  return at(data::CENGIN.KEQLOC, K);
}

// The reaction's equilibrium constant: true with its logarithm when the variable exists and its
// value is positive.
bool keq_log(int K, double& lnk) {
  const double v = val(keq_var(K));
  if (!(v > 0.0)) return false;
  lnk = std::log(v);
  return true;
}

// Log of a rate constant from its switch C (> 0 the constant itself) or Arrhenius factors A, B
// at temperature T; the equilibrium-constant branch (C < -0.5) is the caller's.
double arrhenius_log(double C, double A, double B, double T) {
  if (C > 0.0) return std::log(C);
  if (!(A > 0.0) || !(T > 0.0)) return kNoConstant;
  return std::log(A) - B / T;
}

double report_exp(double x) { return std::exp(std::min(x, 700.0)); }

void trace(std::string_view fmt, std::initializer_list<base::Arg> args) {
  std::vector<std::string> lines;
  phases::add_lines(lines, fmt, args);
  phases::write_lines(lines);
}

void check_reaction(int K) {
  const int nk = data::CSOLRD.NKINR;
  if (K < 1 || K > nk || !data::CSOL5F.KINPAR.allocated() || K > data::CSOL5F.KINPAR.extent(2))
    FTNSTOP("user13:  built-in function 13 names kinetic reaction K=" + std::to_string(K) +
            ", outside 1 to " + std::to_string(nk));
}

double general_rate(int K, int ITYPE) {
  auto& f = data::CSOL5F;
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  f.KINTYP(K) = ITYPE;
  const bool tr = phases::trace_on(4);
  const double T = val(st.NTPTR);

  bool fromkeq = false;
  double lnk = 0.0;
  double lkf;
  if (const double c = f.KINPAR(3, K); c < -0.5) {
    fromkeq = keq_log(K, lnk);
    lkf = fromkeq ? lnk : kNoConstant;
  } else {
    lkf = arrhenius_log(c, f.KINPAR(1, K), f.KINPAR(2, K), T);
  }
  double lkr;
  if (const double c = f.KINPAR(6, K); c < -0.5) {
    lkr = keq_log(K, lnk) ? lkf - lnk : kNoConstant;
  } else {
    lkr = arrhenius_log(c, f.KINPAR(4, K), f.KINPAR(5, K), T);
  }
  if (fromkeq) lkf += lkr;
  f.KFOR(K) = report_exp(lkf);
  f.KREV(K) = report_exp(lkr);
  if (tr) trace("(/,A,1PE13.5,A,1PE13.5)", {"  USER13, KFOR=", lkf, "  KREV=", lkr});

  double lf = lkf, lr = lkr;
  bool mf = false;
  const int nu = data::CSOL2A.NU;
  const int terms = std::min<int>(20, static_cast<int>(std::min(f.KINCOF.extent(1), f.KINSPC.extent(1))));
  for (int i = 1; i <= terms; ++i) {
    const double coef = f.KINCOF(i, K);
    if (coef == 0.0) break;
    const int n = f.KINSPC(i, K);
    const double ord = f.KINPAR(6 + i, K);
    double term = 0.0;
    if (n >= 1 && n <= nu) {
      if (n == 1 || member(e.IAQ, n) || member(e.IION, n) || member(e.ISOL, n) || member(e.IVAP, n)) {
        term = (species::lng(n) + species::lnx(n)) * ord;
      } else if (member(e.IDOT, n) || member(e.IPPT, n)) {
        const double x = species::lnx(n);
        const double total = val(st.NLIQPT) + val(st.NSMLPT);
        term = (x > 0.0 && total > 0.0) ? ord * std::log(x / total) : log_floor();
        mf = true;
      }
    }
    if (tr)
      trace("(A,I4,A,I5,A,1PE13.5,A,1PE13.5)", {"   I=", i, "  NSTOIC=", n, "  CSTOIC=", coef, "     TERM=", term});
    if (coef < 0.0 && lf > kNoConstant) lf += term;
    if (coef > 0.0 && lr > kNoConstant) lr += term;
  }
  if (tr) trace("(A,1PE13.5,A,1PE13.5)", {"    KFOR=", lf, "  KREV=", lr});

  const double phf = at(f.KINPR2, 1, K), phr = at(f.KINPR2, 2, K);
  if (phf != 0.0) lf += phf * log_or_floor(val(st.NPHPT));
  else if (phr != 0.0) lr += phr * log_or_floor(val(st.NPHPT));

  lf = std::min(lf, kLogCap);
  lr = std::min(lr, kLogCap);
  const double rf = std::exp(lf), rr = std::exp(lr);
  double rate = lf > log_floor() ? rf : 0.0;
  if (lr > log_floor()) rate -= rr;
  double volume = val(st.NVLQPT);
  if (mf) volume += val(st.NVSLPT);
  const double factor = volume / 1000.0;
  rate *= factor;
  f.RFOR(K) = rf * factor;
  f.RREV(K) = rr * factor;
  if (tr) trace("(A,1PE13.5)", {"    USER13=", rate});
  return rate;
}

bool model_has(const base::Array<int, 1>& marker) {
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (member(marker, s)) return true;
  return false;
}

double user_rate(int K) {
  auto& f = data::CSOL5F;
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  f.KINTYP(K) = 4;
  // Without the routine the rate is 0: nothing is gathered. A host that runs the engine in its
  // own work directory (host switch 1) keeps the user routine out.
  if (LOADUSERDLL(1) != 0 || IS_ASPEN() || IS_GPROMS() || IS_PROII() || IS_IDEAS() || IS_UNISIM() || IS_HYSYS() ||
      IS_MERIDOX() || data::CSERVS.IHOSTL == 1)
    return 0.0;
  auto* routine = reinterpret_cast<user_kinetics_fn*>(user_library_routine(1));
  if (routine == nullptr) return 0.0;
  const int nu = data::CSOL2A.NU;
  constexpr int NT = USER_KINETICS_TERMS, NL = USER_KINETICS_NAMELEN;
  char names[NT * NL];
  std::fill(std::begin(names), std::end(names), ' ');
  int iaq[NT] = {}, iion[NT] = {}, isol[NT] = {}, ivap[NT] = {}, idot[NT] = {}, ippt[NT] = {};
  double coef[NT] = {}, lnx[NT] = {}, lng[NT] = {}, xorg[NT] = {}, link29[NT] = {}, diff[NT] = {};
  const bool solids = model_has(e.IDOT) || model_has(e.IPPT);
  const bool vapour = model_has(e.IVAP);
  const double vapmol = vapour ? val(st.NVPTR) : 0.0;
  const double tc = val(st.NTPTR) - 273.15, patm = val(st.NPTPTR);

  // Vapour diffusivities and the gas viscosity, only with vapour present.
  std::vector<double> vapdiff;
  double visgas = 0.0;
  if (vapmol > 0.0 && nu >= 1) {
    std::vector<double> x(static_cast<std::size_t>(nu));
    for (int s = 1; s <= nu; ++s) x[static_cast<std::size_t>(s - 1)] = species::x(s);
    std::vector<double> out(static_cast<std::size_t>(nu) + 1, 0.0);
    int n = 1, ierr = 0;
    EQPROP(29, tc, patm, x.data(), n, out.data(), ierr);
    visgas = out[0];
    std::fill(out.begin(), out.end(), 0.0);
    n = nu;
    EQPROP(31, tc, patm, x.data(), n, out.data(), ierr);
    vapdiff.assign(static_cast<std::size_t>(nu) + 1, 0.0);
    int v = 0;
    for (int s = 1; s <= nu; ++s)
      if (member(e.IVAP, s)) vapdiff[static_cast<std::size_t>(s)] = out[static_cast<std::size_t>(v++)];
  }

  int nterms = 0;
  const int terms = std::min<int>(NT, static_cast<int>(std::min(f.KINCOF.extent(1), f.KINSPC.extent(1))));
  for (int i = 1; i <= terms; ++i) {
    const int n = f.KINSPC(i, K);
    if (n <= 0 || n > nu) continue;
    const int t = nterms++;
    const std::string name(data::CSOL2J.VNAME(n).view());
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), NL), names + t * NL);
    iaq[t] = at(e.IAQ, n);
    iion[t] = at(e.IION, n);
    isol[t] = at(e.ISOL, n);
    ivap[t] = at(e.IVAP, n);
    idot[t] = at(e.IDOT, n);
    ippt[t] = at(e.IPPT, n);
    coef[t] = f.KINCOF(i, K);
    lnx[t] = species::lnx(n);
    lng[t] = (idot[t] > 0 || ippt[t] > 0) ? 0.0 : species::lng(n);
    xorg[t] = species::x2(n);
    link29[t] = species::lng2(n);
    if (iaq[t] > 0 || iion[t] > 0) {
      std::string trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
      diff[t] = val(IVQT("D_" + trimmed.substr(0, 14)));
    } else if (ivap[t] > 0 && !vapdiff.empty()) {
      diff[t] = vapdiff[static_cast<std::size_t>(n)];
    }
  }

  const double ph = val(st.NPHPT);
  // An equilibrium constant that is not positive (or a reaction without its KEQ variable) is
  // passed as 0, the value the rate forms treat as "no constant": a zero or negative K would
  // otherwise enter them as a divisor or under a logarithm.
  double keq = val(keq_var(K));
  if (!(keq > 0.0)) keq = 0.0;
  const double liqmol = val(st.NLIQPT);
  const double solmol = solids ? val(st.NSMLPT) : 0.0;
  const double toto = val(st.NTOPT);
  const double volliq = val(st.NVLQPT);
  const double volsol = solids ? val(st.NVSLPT) : 0.0;
  const double volvap = vapour ? val(st.NVVPTR) : 0.0;
  const double visabs = val(st.NVABPT);
  const double tstep_in = val(st.NTSPTR);
  double rate = 0.0, tstep = tstep_in;
  routine(&tc, &patm, &ph, &K, &nterms, names, NL, &keq, iaq, iion, isol, ivap, idot, ippt, coef, lnx, lng, xorg,
          link29, &liqmol, &solmol, &vapmol, &toto, &volliq, &volsol, &volvap, diff, &visabs, &visgas, &rate, &tstep);
  if (!std::isfinite(rate) || !std::isfinite(tstep)) {
    if (phases::trace_on(0))
      trace("(A,I5,A)", {" *** WARNING: THE USER RATE ROUTINE GAVE A NON-FINITE RESULT FOR KINETIC REACTION", K,
                         "; RATE 0 USED, TIME STEP KEPT."});
    rate = 0.0;
  } else if (std::abs(tstep - tstep_in) > 1e-8 && st.NTSPTR > 0) {
    vars::set(st.NTSPTR, tstep);
  }
  if (phases::trace_on(4)) trace("(A,1PE13.5)", {"    USER13=", rate});
  return rate;
}

// Mode 2: row J of biological reaction I from the rate table, rebuilt at I = J = 1.
double biological_rate(int I, int J) {
  auto& rates = data::CSOL75.A1;
  if (!rates.allocated()) return 0.0;
  const auto& c = data::CENGIN;
  if (I == 1 && J == 1) {
    rates.fill(0.0);
    const int ni = std::max(0, data::CSOL2A.NI);
    base::Array<double, 1> inflows(std::max(ni, 1));
    inflows.fill(0.0);
    for (int j = 1; j <= ni; ++j) inflows(j) = val(at(data::CSOL5B.NINPTR, j));
    if (!IS_ASPEN()) {
      if (c.TINC != 0.0) BIOTM1(2, inflows.ref(), rates.ref());
      else BIORM1(2, inflows.ref(), rates.ref());
    }
  }
  const double r = at(rates, J, I);
  return c.TINC != 0.0 ? r * c.DT : r;
}

}  // namespace

double USER13(int I, int J, int L) {
  if (I == 1) {
    check_reaction(J);
    return L == 4 ? user_rate(J) : general_rate(J, L);
  }
  if (I == 2) return biological_rate(J, L);
  return 0.0;
}

}  // namespace elec
