#include "phases/phase_vars.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/case_steps.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec::phases {

bool trace_on(int level) {
  const auto& s = data::CSERVS;
  return s.IPROUE != 0 && s.NMSUPP == 0 && s.ITRACE >= level;
}

void write_lines(const std::vector<std::string>& records) {
  // Each record passes through the first entry of the shared line buffer, so whatever that entry
  // held before is overwritten.
  auto& lb = data::CTRA2K.LINBUF;
  for (const std::string& r : records) {
    lb(1) = r;
    OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
  }
}

void add_lines(std::vector<std::string>& lines, std::string_view fmt, std::initializer_list<base::Arg> args) {
  // One format can give several records, since each "/" starts a new one; each becomes an entry of
  // its own, blank lines included.
  for (std::string& r : base::format_records(fmt, std::vector<base::Arg>(args))) lines.push_back(std::move(r));
}

void inclusion_report(std::string_view phase, std::string_view sum_name, double sum, bool included) {
  std::vector<std::string> lines;
  const std::string head = " ***" + std::string(phase);
  if (included)
    add_lines(lines, "(/,1X,A,1X,G13.5,/)", {head + " SHOULD BE INCLUDED *** " + std::string(sum_name) + "=", sum});
  else
    add_lines(lines, "(/,1X,A,/)", {head + " SHOULD NOT BE INCLUDED ***"});
  write_lines(lines);
}

std::string vapour_base(int K) {
  const std::string_view name = data::CSOL2J.VNAME(K).trimmed();
  // The search takes the first "VAP", so a name that holds it earlier than its end is cut there.
  const std::size_t p = name.find("VAP");
  if (p != std::string_view::npos) return std::string(name.substr(0, p));
  return std::string(base::trim_right(name.substr(0, std::min<std::size_t>(13, name.size()))));
}

namespace {
bool water(const std::string& B) { return B == "H2O"; }
}  // namespace

int activity_var(const std::string& B) { return IVQT(water(B) ? "AH2O" : "A" + B + "AQ"); }
int concentration_var(const std::string& B) { return IVQT(water(B) ? "LH2O" : "L" + B + "AQ"); }
int k_var(const std::string& B) { return IVQT("K" + B + "VAP"); }
int organic_var(const std::string& B) { return IVQT(water(B) ? "XH2OO" : "X" + B + "AQO"); }
int organic_activity_var(const std::string& B) { return IVQT(water(B) ? "AH2OO" : "A" + B + "AQO"); }
// The vapour variables are named from the species' stem ("YH2O", "AYH2O"), as the model names
// them; a name built from the whole species name ("AYH2OVAP") is no variable of any model.
int vapour_var(const std::string& B) { return IVQT("Y" + B); }
int fugacity_var(const std::string& B) { return IVQT("AY" + B); }

namespace {
// The reaction tables as far as they are allocated: entries per reaction and reactions.
std::pair<int, int> reaction_extent() {
  const auto& c = data::CSOL2C;
  const auto& nleft = data::CSOL2F.NLEFT;
  // Without the tables both extents are 0, so the loops of the callers do not run at all.
  if (!c.NREACT.allocated() || !c.CREACT.allocated() || !nleft.allocated()) return {0, 0};
  // The smallest extent is taken, so one pair of indices is valid in every table read with it.
  const int terms = static_cast<int>(std::min(c.NREACT.extent(1), c.CREACT.extent(1)));
  const int nk = std::min({data::CSOL2A.NK, static_cast<int>(c.NREACT.extent(2)), static_cast<int>(c.CREACT.extent(2)),
                           static_cast<int>(nleft.size())});
  return {terms, nk};
}
}  // namespace

int vapour_reaction(const std::string& B) {
  if (const int k = LOOKUPAKNAME("K" + B + "VAP"); k > 0) return k;
  // A model may name the reaction otherwise ("KSTEAM"); its species still say what it is.
  const int vapour = LOOKUPVNAME(B + "VAP");
  const int partner = water(B) ? 1 : LOOKUPVNAME(B + "AQ");
  const auto& c = data::CSOL2C;
  const auto [terms, nk] = reaction_extent();
  // Species 1 is liquid water, so a lookup result of 1 is no vapour species.
  if (vapour <= 1 || partner <= 0) return 0;
  for (int k = 1; k <= nk; ++k) {
    // The same reaction as "K" + B + "VAP": the vapour species alone on the left, the partner
    // alone on the right, each once and with one coefficient (2 H2OVAP = 2 H2O as well).
    int left = 0, right = 0, others = 0;
    double nu_left = 0.0, nu_right = 0.0;
    for (int j = 1; j <= terms; ++j) {
      const int s = c.NREACT(j, k);
      if (s == 0) continue;
      // The first NLEFT(k) slots of a reaction are its left side, the later ones its right side.
      const bool reactant = j <= data::CSOL2F.NLEFT(k);
      // A matching species with a zero or negative coefficient, or on the wrong side, falls
      // through to the others and rules the reaction out.
      if (reactant && s == vapour && c.CREACT(j, k) > 0.0) ++left, nu_left = c.CREACT(j, k);
      else if (!reactant && s == partner && c.CREACT(j, k) > 0.0) ++right, nu_right = c.CREACT(j, k);
      else ++others;
    }
    if (left == 1 && right == 1 && others == 0 && nu_left == nu_right) return k;
  }
  return 0;
}

double vapour_coefficient(const std::string& B, int K) {
  const int vapour = LOOKUPVNAME(B + "VAP");
  const auto& c = data::CSOL2C;
  const auto [terms, nk] = reaction_extent();
  // Callers divide by this result, so the fallback is 1, and a coefficient from the table is
  // returned only when positive.
  if (vapour <= 1 || K < 1 || K > nk) return 1.0;
  for (int j = 1; j <= terms && j <= data::CSOL2F.NLEFT(K); ++j)
    if (c.NREACT(j, K) == vapour && c.CREACT(j, K) > 0.0) return c.CREACT(j, K);
  return 1.0;
}

double vapour_ln_k(const std::string& B, bool* HAS) {
  if (HAS != nullptr) *HAS = true;
  // The K variable holds ln K of the reaction as the model writes it; the checks compare it
  // with the fugacity of one mole of vapour (ln x + ln gamma - ln(y phi P)). A reaction of
  // 2 H2OVAP = 2 H2O holds twice that logarithm: taken whole, pure water at 150 C and 10 atm,
  // above its bubble pressure of 4.69 atm, came back all vapour with status 0 (and with
  // 0.5 H2OVAP = 0.5 H2O, liquid at 4 atm).
  const int k = vapour_reaction(B);
  // The reaction number may be 0 here, when the variable exists but no reaction was recognised;
  // the divisor is then 1 and the value is used whole.
  if (const int iv = k_var(B); iv > 0) return vars::value(iv) / vapour_coefficient(B, k);
  if (k > 0)
    if (const int iv = IVQT(data::CSOL2J.AKNAME(k).view()); iv > 0) return vars::value(iv) / vapour_coefficient(B, k);
  // Zero is also a valid ln K, so only HAS tells a missing constant from K = 1.
  if (HAS != nullptr) *HAS = false;
  return 0.0;
}

bool model_vapour_coefficients(int NP, bool* OWN, double* LNPHI) {
  if (NP < 1) return true;
  std::vector<int> ay(static_cast<std::size_t>(NP), 0);
  // A species without a fugacity variable keeps its place with number 0, so OWN and LNPHI stay in
  // step with the species.
  for (int i = 1; i <= NP; ++i) ay[static_cast<std::size_t>(i - 1)] = fugacity_var(vapour_base(i + 1));
  constant_definitions(ay.data(), NP, OWN, LNPHI);
  return std::all_of(OWN, OWN + NP, [](bool b) { return b; });
}

bool cubic_equation_vapour() {
  const int np = data::CSOL2A.NP;
  if (static_cast<int>(std::lround(data::CENGIN.VAPMOD)) != 4 || np < 1) return false;
  // A plain bool array is needed because std::vector<bool> cannot hand out a bool pointer.
  const auto own = std::make_unique<bool[]>(static_cast<std::size_t>(np));
  std::vector<double> lnphis(static_cast<std::size_t>(np), 0.0);
  return !model_vapour_coefficients(np, own.get(), lnphis.data());
}

int y_var(int I) {
  const int iv = vars::of(data::CUNTHM.IYVAR, I);
  return iv > 0 ? iv : vars::of(data::CSOL5D.NVLOC, I + 1);
}

namespace {
int role(int IV) {
  const auto& kv = data::CSOL3L.KV;
  // A number outside the table gets role 0, so such a variable is neither unknown nor fixed; one
  // answer being false does not make the other true.
  if (IV < 1 || !kv.allocated() || IV > kv.extent(2)) return 0;
  return kv(5, IV);
}
}  // namespace

bool is_unknown(int IV) { return role(IV) == 1; }
bool is_fixed(int IV) { return role(IV) == 2; }

void set_fraction(int IV, double V) {
  if (IV <= 0) return;
  double v = 0.0, lv = -300.0;
  // Negative values and NaN fail this comparison too and are stored as absent. A value of 1e-200
  // passes it, but its logarithm of about -460.5 lies below -300, so it also becomes 0 and -300.
  if (V > 1e-300) {
    const double l = std::log(V);
    if (l >= -300.0) {
      v = V;
      lv = l;
    }
  }
  vars::set(IV, v);
  vars::set(IV + 1, lv);
}

void set_start_fraction(int IV, double Z, bool OFF) {
  if (IV <= 0) return;
  // A species that is switched on keeps at least this trace, unlike in set_fraction, where a tiny
  // value becomes 0.
  double v = 1e-30, lv = -69.0;
  if (OFF) {
    v = 0.0;
    lv = -300.0;
  } else if (Z > 1e-30 && std::log(Z) >= -69.0) {
    v = Z;
    lv = std::log(Z);
  }
  vars::set(IV, v);
  vars::set(IV + 1, lv);
}

void flash_feed(int (*VAR_OF)(const std::string&), double TOTAL, std::vector<double>& FEED,
                std::vector<int>& LIST) {
  const auto& a = data::CSOL2A;
  const std::size_t n = static_cast<std::size_t>(std::max({a.NI, a.NP, 1}));
  FEED.assign(n, 0.0);
  LIST.assign(n, 0);
  const auto& ivap = data::CSOL2E.IVAP;
  const auto& spname = data::CSOL2J.SPNAME;
  for (int k = 1; k <= a.NU; ++k) {
    if (ivap(k) <= 0) continue;
    const std::string B = vapour_base(k);
    const int iv = VAR_OF(B);
    const double amount = vars::value(iv) * TOTAL;
    const std::string in = B + "IN";
    for (int j = 1; j <= a.NI && j <= spname.size(); ++j) {
      if (spname(j) != in) continue;
      // With a variable value of 0.02 and TOTAL 5, 0.1 is added. Amounts of several vapour species
      // with the same base add up, while LIST keeps the last variable.
      FEED[static_cast<std::size_t>(j - 1)] += amount;
      LIST[static_cast<std::size_t>(j - 1)] = iv;
    }
  }
}

int input_vapour(int I) {
  const auto& spname = data::CSOL2J.SPNAME;
  if (I < 1 || I > spname.size()) return 0;
  const std::string_view input = spname(I).view();
  // The blank after "IN" matters: in "INDENEIN " only the closing "IN" matches, not the one at the
  // front.
  const std::size_t p = input.find("IN ");
  std::string n(base::trim_right(p == std::string_view::npos ? input : input.substr(0, p)));
  n += "VAP";
  const int k = LOOKUPVNAME(n.substr(0, 16));
  return k > 1 ? k : 0;
}

int solid_table_column(int K) {
  const auto& spn = data::CSOL2G.SLDSPN;
  if (K < 1 || !spn.allocated()) return 0;
  for (int p = 1; p <= spn.size(); ++p)
    if (spn(p) == K) return p;
  return 0;
}

namespace {
// Request switch of entry K of the derived-property table; 2 (not requested) when absent.
int request_switch(int K) {
  const auto& sw = data::CSOL114.DPSWIT;
  return sw.allocated() && K <= sw.size() ? sw(K) : 2;
}
}  // namespace

void gas_transport(bool THERMAL_BY_VISCOSITY) {
  const bool viscosity = request_switch(12) < 2;
  // An absent switch reads as 2, which is not below 2, so nothing is computed for it.
  const bool thermal = THERMAL_BY_VISCOSITY ? viscosity : request_switch(13) < 2;
  if (viscosity) {
    vars::set(IVQT("VISGAS"), USER20(67));
    // The species name is cut to 14 characters, so that with "D_" the variable name has at most
    // 16.
    for (int i = 1; i <= data::CSOL2A.NP; ++i)
      vars::set(IVQT("D_" + std::string(data::CSOL2J.VNAME(i + 1).trimmed()).substr(0, 14)), USER21(5, i + 1));
  }
  if (thermal) vars::set(IVQT("THERMGAS"), USER20(68));
}

bool has_var(std::string_view NAME) {
  const int iv = IVQT(NAME);
  const auto& kv = data::CSOL3L.KV;
  return iv >= 1 && kv.allocated() && iv <= kv.extent(2) && kv(8, iv) > 0;
}
double var_value(std::string_view NAME) { return vars::value(IVQT(NAME)); }
void set_var(std::string_view NAME, double V) { vars::set(IVQT(NAME), V); }

void clear_first_liquid_properties() {
  for (const char* n : {"PH", "I", "DENLIQ", "VOLLIQ", "DENMAS"}) set_var(n, 0.0);
}

void feed_enthalpy_from_total() {
  const auto& st = data::CSETUP;
  if (st.NFEPTR <= 0 || st.NENPTR <= 0 || is_fixed(st.NFEPTR)) return;
  const double f = case_steps::feed_fraction();
  if (f == 0.0) return;
  // USER20(32) includes the present feed enthalpy, so its share is taken out before solving for
  // the new one. With f = 0.5, FENTHY = -100 and a sum of -80, the others are -30; a total of -90
  // then gives FENTHY = -120.
  const double others = USER20(32) - f * vars::value(st.NFEPTR);
  vars::set(st.NFEPTR, (vars::value(st.NENPTR) - others) / f);
}

void clear_vapour_variables(int NP) {
  for (int j = 1; j <= NP; ++j) {
    set_fraction(y_var(j), 0.0);
    vars::set(fugacity_var(vapour_base(j + 1)), 0.0);
  }
}

}  // namespace elec::phases
