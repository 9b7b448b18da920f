// The two-liquid analysis: does a liquid feed, in the species of the mixed-solvent model, split
// into two liquids at T and P? Set-up (feed, applicability, equation set, saturation check,
// first split), a damped Newton iteration in the logarithms of the phase amounts with restarts
// from five further splits, the vapour-formation and distinctness tests, and the results.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "numerics/dense_solvers.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace phases {

TwoLiquidSet two_liquid_set(const std::vector<double>& FEED, const std::vector<double>& YV, const std::vector<int>& VMAP) {
  const auto& a = data::CSOL2A;
  const auto& msesp = data::CMSE16.IMSEA;
  const int nmse = static_cast<int>(FEED.size());
  TwoLiquidSet s;
  std::vector<int> codes;
  std::vector<double> ctot;
  for (int k = 1; k <= nmse; ++k) {
    const double f = FEED[static_cast<std::size_t>(k - 1)];
    if (!(f > 0.0)) continue;
    double amount = f;
    for (std::size_t v = 0; v < VMAP.size(); ++v)
      if (VMAP[v] == k) {
        amount += YV[v];
        break;
      }
    const int i = msesp(k);
    for (int j = 1; j <= 10; ++j) {
      const int code = a.NCOMP(j, i);
      if (code <= 0) continue;
      auto it = std::find(codes.begin(), codes.end(), code);
      if (it == codes.end()) {
        codes.push_back(code);
        ctot.push_back(0.0);
        it = codes.end() - 1;
      }
      ctot[static_cast<std::size_t>(it - codes.begin())] += amount * a.CROMP(j, i);
    }
  }
  const int nc = static_cast<int>(codes.size());
  const int ncol = nmse + nc;
  std::vector<double> fm(static_cast<std::size_t>(nmse * ncol), 0.0);
  base::ArrayRef<double, 2> m(fm.data(), nmse, ncol);
  for (int k = 1; k <= nmse; ++k) {
    const bool present = FEED[static_cast<std::size_t>(k - 1)] > 0.0;
    m(k, k) = present ? -1.0 : 1.0;
    if (!present) continue;
    const int i = msesp(k);
    for (int j = 1; j <= 10; ++j) {
      const int code = a.NCOMP(j, i);
      if (code <= 0) continue;
      const int c = static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin()) + 1;
      m(k, nmse + c) += a.CROMP(j, i);
    }
  }
  // Pivot columns: the components, then the species by increasing feed (first on ties).
  std::vector<int> order;
  for (int c = 1; c <= nc; ++c) order.push_back(nmse + c);
  std::vector<int> byfeed;
  for (int k = 1; k <= nmse; ++k) byfeed.push_back(k);
  std::stable_sort(byfeed.begin(), byfeed.end(), [&](int x, int y) {
    return FEED[static_cast<std::size_t>(x - 1)] < FEED[static_cast<std::size_t>(y - 1)];
  });
  order.insert(order.end(), byfeed.begin(), byfeed.end());
  std::vector<int> used(static_cast<std::size_t>(nmse), 0), piv(static_cast<std::size_t>(ncol), 0);
  if (nmse > 0)
    SIMEQ6(nmse, 0, base::ArrayRef<int, 1>(order.data(), ncol), nmse, ncol, ncol,
           base::ArrayRef<int, 1>(used.data(), nmse), base::ArrayRef<int, 1>(piv.data(), ncol), m);

  // Rows without component entries are relations among the species alone.
  std::vector<std::vector<double>> reactions, zeros;
  for (int r = 1; r <= nmse; ++r) {
    bool free_row = true;
    for (int c = 1; c <= nc && free_row; ++c) free_row = std::fabs(m(r, nmse + c)) <= 0.01;
    if (!free_row) continue;
    std::vector<double> row(static_cast<std::size_t>(nmse), 0.0);
    int n = 0, last = 0;
    for (int k = 1; k <= nmse; ++k)
      if (std::fabs(m(r, k)) > 1e-4) {
        row[static_cast<std::size_t>(k - 1)] = m(r, k);
        ++n;
        last = k;
      }
    if (n >= 2) {
      reactions.push_back(row);
    } else if (n == 1) {
      std::fill(row.begin(), row.end(), 0.0);
      row[static_cast<std::size_t>(last - 1)] = 1.0;
      zeros.push_back(row);
    }
  }
  s.nr = static_cast<int>(reactions.size());
  s.neqr = s.nr + static_cast<int>(zeros.size());
  s.nur.assign(static_cast<std::size_t>(s.neqr * nmse), 0.0);
  base::ArrayRef<double, 2> nur = s.matrix(nmse);
  int r = 0;
  for (const auto* list : {&reactions, &zeros})
    for (const auto& row : *list) {
      ++r;
      for (int k = 1; k <= nmse; ++k) nur(r, k) = row[static_cast<std::size_t>(k - 1)];
    }
  for (int c = 1; c <= nc; ++c)
    if (piv[static_cast<std::size_t>(nmse + c - 1)] > 0) {
      s.codes.push_back(codes[static_cast<std::size_t>(c - 1)]);
      s.ctot.push_back(ctot[static_cast<std::size_t>(c - 1)]);
    }
  return s;
}

// The model species that is the liquid counterpart of vapour-phase species I: its name up to
// "VAP " followed by "AQ" ("H2OAQ" is water, "H2O"); 0 when there is none.
int liquid_counterpart(int i) {
  const std::string_view name = data::CSOL2J.VNAME(i).view();
  const std::size_t p = name.find("VAP ");
  if (p == std::string_view::npos) return 0;
  std::string base(name.substr(0, p));
  base += "AQ";
  if (base == "H2OAQ") base = "H2O";
  return LOOKUPVNAME(base);
}

}  // namespace phases

namespace {

using Vec = std::vector<double>;
base::ArrayRef<double, 1> ref(Vec& v) { return {v.data(), static_cast<base::idx>(v.size())}; }
base::ArrayRef<int, 1> ref(std::vector<int>& v) { return {v.data(), static_cast<base::idx>(v.size())}; }

// Damping schedule by the iteration number of a pass: relative limit and step factor.
void schedule(int i, double& alpha, double& beta) {
  struct Row {
    int upto;
    float alpha, beta;
  };
  static constexpr Row rows[] = {{4, 0.1f, 0.25f},  {9, 0.15f, 0.3f},  {14, 0.2f, 0.35f}, {19, 0.25f, 0.4f},
                                 {29, 0.4f, 0.5f},  {39, 0.4f, 0.6f},  {49, 0.4f, 0.75f}, {59, 0.5f, 0.8f},
                                 {69, 0.5f, 0.95f}, {79, 0.6f, 0.95f}, {125, 0.75f, 0.95f}};
  for (const Row& r : rows)
    if (i <= r.upto) {
      alpha = r.alpha;
      beta = r.beta;
      return;
    }
  alpha = 0.75f;
  beta = 0.95f;
}

bool abort_requested() { return (data::CENGIN.IABORT & 1) != 0; }

class Analysis {
 public:
  Analysis(int IOPT, double& T, double& P, base::ArrayRef<double, 1> X, int MODE, double VFIX, bool LIQUIDS_ONLY,
           bool CLOSE)
      : iopt_(IOPT), T_(T), P_(P), X_(X), mode_(MODE), vfix_(VFIX), vaptest_(LIQUIDS_ONLY ? 1 : 0),
        end_resid_(CLOSE ? 0.0 : 0.001) {}
  // 0 success, 1 the negative outcome, 2 a silent end (no analysis), -1 abort; the
  // mutual-solubility table is the caller's to restore.
  int run();
  int iterations() const { return total_; }

 private:
  enum class Exit { Collapse, EndOfPass, Abort };
  enum class Start { Go, Negative, Silent, Abort };
  Start set_up();
  int iterate();
  Exit pass();
  void evaluate(int sel, int icol, int hold);
  bool end_of_pass(bool& go_on);
  void retry();
  void choose_reference_ions();
  void reference_ions();
  void results();
  double solub(int col, int e) const { return data::CSOL128A.MSET3(col, e); }
  int entry_species(int e) const {
    const int i = static_cast<int>(std::lround(solub(1, e)));
    return i >= 1 && i <= data::CSOL2A.NU ? data::CMSE16.IMSEB(i) : 0;
  }

  // The amount of model species I as the reading IOPT_ takes it (before any vapour condenses).
  double amount_read(int i) const;

  int iopt_;
  double& T_;
  double& P_;
  base::ArrayRef<double, 1> X_;
  int mode_;
  double vfix_;
  int nu_ = 0, np_ = 0, nmse_ = 0, nunk_ = 0;
  double feed_total_ = 0.0, vap_total_ = 0.0, collapse_limit_ = 0.0;
  Vec read_, feed_, yv_, kvap_, n1_, n2_, save1_, save2_, lnk_, lng1_, lng2_, base1_, base2_, held1_, held2_, xw_, work_, phi_,
      lnkv_, g_, f_, fp_, jac_, delta_;
  std::vector<int> vmap_;
  phases::TwoLiquidSet set_;
  int lead_ = 0, lead_entry_ = 0, icat_ = 0, iani_ = 0, no_ions_ = 0;
  int i_ = 0, total_ = 0, trial_ = 0, passflag_ = 2, vaptest_ = 0;
  bool held_ = false;
  double resid_ = 0.0, prev_resid_ = 0.0;
  // The residual sum below which a pass ends; 0 for the close end, where only a Newton step
  // that no longer moves the split ends it.
  double end_resid_ = 0.001;
};

Analysis::Start Analysis::set_up() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  nu_ = a.NU;
  np_ = a.NP;
  nmse_ = data::PROBQO.NMSE;
  if (nmse_ < 1) return Start::Silent;
  // Feed per model species, in the reading the caller asks for.
  read_.assign(static_cast<std::size_t>(nu_), 0.0);
  if (iopt_ == 1) {
    // Inflows by input species: input species "<B>IN" feeds model species "<B>AQ" (water's
    // "H2OAQ" is "H2O"); input species of other names feed none.
    for (int k = 1; k <= a.NI && k <= X_.size(); ++k) {
      const std::string_view name = data::CSOL2J.SPNAME(k).view();
      const std::size_t p = name.find("IN ");
      if (p == std::string_view::npos) continue;
      std::string base(name.substr(0, p));
      base += "AQ";
      if (base == "H2OAQ") base = "H2O";
      const int i = LOOKUPVNAME(base);
      if (i >= 1 && i <= nu_) read_[static_cast<std::size_t>(i - 1)] += X_(k);
    }
  }
  Vec z(static_cast<std::size_t>(nu_), 0.0);
  auto Z = ref(z);
  double liq = 0.0;
  int neutral = 0, largest = 0;
  for (int i = 1; i <= nu_; ++i) {
    const double x = amount_read(i);
    read_[static_cast<std::size_t>(i - 1)] = x;
    if (e.IAQ(i) + e.IION(i) > 0 || i == 1) {
      Z(i) = x;
      liq += x;
    } else if (e.IVAP(i) > 0) {
      Z(i) = x;
      vap_total_ += x;
    } else if (e.IDOT(i) + e.IPPT(i) > 0) {
      Z(i) = x;
    }
    if (e.IAQ(i) > 0 || i == 1) {
      ++neutral;
      if (Z(i) > 0.0 && (largest == 0 || Z(i) > Z(largest))) largest = i;
    }
  }
  feed_total_ = liq + vap_total_;
  // Vapour condensed into the liquid: 5 % of each vapour species with a liquid counterpart.
  if (mode_ != 1 && mode_ != 2 && vap_total_ > 0.0)
    for (int v = 1; v <= np_ && v + 1 <= nu_; ++v) {
      const int c = phases::liquid_counterpart(v + 1);
      if (c < 1) continue;
      Z(c) += (1.0 - 0.95) * Z(v + 1);
      Z(v + 1) *= 0.95;
    }
  if (largest == 0 || neutral < 2 || !(Z(1) > 0.0)) return Start::Silent;

  // Feed per mixed-solvent species and the vapour, scaled to a total of 1.
  const auto& msesp = data::CMSE16.IMSEA;
  feed_.assign(static_cast<std::size_t>(nmse_), 0.0);
  auto FEED = ref(feed_);
  double tot = 0.0;
  for (int k = 1; k <= nmse_; ++k) tot += FEED(k) = Z(msesp(k));
  for (int k = 1; k <= nmse_; ++k) {
    const bool neutral_k = std::fabs(data::CSOL2F.ZERM(msesp(k))) <= 0.001;
    if (tot > 0.0 && FEED(k) / tot < (neutral_k ? 1e-14 : 1e-12)) FEED(k) = 0.0;
  }
  yv_.assign(static_cast<std::size_t>(std::max(np_, 1)), 0.0);
  auto YV = ref(yv_);
  double ysum = 0.0, fsum = 0.0;
  for (int v = 1; v <= np_; ++v) {
    YV(v) = v + 1 <= nu_ ? Z(v + 1) : 0.0;
    if (mode_ == 0 && YV(v) < 1e-14) YV(v) = 0.0;
    ysum += YV(v);
  }
  for (int k = 1; k <= nmse_; ++k) fsum += FEED(k);
  const double scale = 1.0 / (ysum + fsum);
  for (int k = 1; k <= nmse_; ++k) FEED(k) *= scale;
  int npos = 0;
  for (int v = 1; v <= np_; ++v) {
    YV(v) *= scale;
    if (YV(v) > 0.0) ++npos;
  }
  const double yscaled = ysum * scale;
  if (np_ < 1 || npos < 2)
    for (int v = 1; v <= np_; ++v) YV(v) = 0.0;
  // The fixed vapour total in the scaled units of the analysis.
  vfix_ *= scale;
  if (mode_ > 0 && yscaled > 0.0)
    for (int v = 1; v <= np_; ++v) YV(v) *= vfix_ / yscaled;
  choose_reference_ions();
  vmap_.assign(static_cast<std::size_t>(std::max(np_, 1)), 0);
  kvap_.assign(static_cast<std::size_t>(std::max(np_, 1)), 0.0);
  for (int v = 1; v <= np_ && v + 1 <= nu_; ++v) {
    const int c = phases::liquid_counterpart(v + 1);
    vmap_[static_cast<std::size_t>(v - 1)] = c > 0 ? data::CMSE16.IMSEB(c) : 0;
    int idx = 0;
    KORVAL("K" + std::string(data::CSOL2J.VNAME(v + 1).trimmed()), kvap_[static_cast<std::size_t>(v - 1)], idx);
  }

  // Components, reactions and zero species, and the K values of the reactions.
  set_ = phases::two_liquid_set(feed_, yv_, vmap_);
  PRINTEQN(set_.nr, set_.neqr, set_.nc(), set_.matrix(nmse_));
  lnk_.assign(static_cast<std::size_t>(std::max(set_.nr, 1)), 0.0);
  g_.assign(static_cast<std::size_t>(std::max(nu_, 1)), 0.0);
  if (set_.nr > 0) {
    GFREE2(T_, P_, g_.data());
    auto nur = set_.matrix(nmse_);
    for (int r = 1; r <= set_.nr; ++r) {
      double s = 0.0;
      for (int k = 1; k <= nmse_; ++k) s += nur(r, k) * g_[static_cast<std::size_t>(msesp(k) - 1)];
      lnk_[static_cast<std::size_t>(r - 1)] = -s / (1.9872 * T_);
    }
  }

  // Saturation check: the entry whose species exceeds its solubility most leads.
  const int nsol = data::CENGIN.NSOLUB;
  Vec excess(static_cast<std::size_t>(nsol), 0.0);
  for (int en = 1; en <= nsol; ++en) {
    const int k = entry_species(en);
    if (k < 1 || !(solub(2, en) > 0.0)) continue;
    excess[static_cast<std::size_t>(en - 1)] = FEED(k) - solub(2, en) * FEED(1);
    if (lead_entry_ == 0 || excess[static_cast<std::size_t>(en - 1)] > excess[static_cast<std::size_t>(lead_entry_ - 1)])
      lead_entry_ = en;
  }
  if (lead_entry_ == 0) return Start::Negative;
  lead_ = entry_species(lead_entry_);
  if (excess[static_cast<std::size_t>(lead_entry_ - 1)] < 0.0) {
    const double r = (FEED(lead_) - 1e-4) / FEED(1);
    if (!(solub(2, lead_entry_) <= 10.0 * r)) return Start::Negative;
    data::CSOL128A.MSET3(2, lead_entry_) = r;
  }
  if (nsol > 1)
    for (int en = 1; en <= nsol; ++en)
      if (en != lead_entry_ && excess[static_cast<std::size_t>(en - 1)] <= 0.0) data::CSOL128A.MSET3(2, en) = 0.0;

  if (abort_requested()) return Start::Abort;
  // First split: the table's species dissolve in the water of liquid 1, which loses what
  // they carry into liquid 2.
  n1_.assign(static_cast<std::size_t>(nmse_), 0.0);
  n2_.assign(static_cast<std::size_t>(nmse_), 0.0);
  auto N1 = ref(n1_), N2 = ref(n2_);
  std::vector<char> split(static_cast<std::size_t>(nmse_), 0);
  double W = FEED(1), carried = 0.0;
  for (int it = 0; it < 20; ++it) {
    carried = 0.0;
    for (int en = 1; en <= nsol; ++en) {
      const int k = entry_species(en);
      if (k < 1 || !(solub(2, en) > 0.0)) continue;
      const double d = std::min(solub(2, en) * W, 0.99999999 * FEED(k));
      N1(k) = d;
      N2(k) = FEED(k) - d;
      split[static_cast<std::size_t>(k - 1)] = 1;
      carried += (FEED(k) - d) * solub(3, en);
    }
    const double Wn = std::max(1e-6 * FEED(1), FEED(1) - carried);
    W = 0.25 * W + 0.75 * Wn;
    if (std::fabs(W - Wn) / (W > 0.0 ? W : 1.0) <= 0.01) break;
  }
  N1(1) = W;
  N2(1) = carried;
  save1_ = n1_;
  save2_ = n2_;
  const double f = N1(1) / (N1(1) + N2(1));
  for (int k = 2; k <= nmse_; ++k)
    if (!split[static_cast<std::size_t>(k - 1)]) {
      N1(k) = f * FEED(k);
      N2(k) = (1.0 - f) * FEED(k);
    }
  for (int v = 1; v <= np_; ++v) {
    const int k = vmap_[static_cast<std::size_t>(v - 1)];
    if (k < 1 || !(N1(k) > 0.0)) YV(v) = 0.0;
  }
  reference_ions();
  double S1 = 0.0, S2 = 0.0;
  for (int k = 1; k <= nmse_; ++k) {
    S1 += N1(k);
    S2 += N2(k);
  }
  if (S1 < 1e-8 || S2 < 1e-8) return Start::Negative;
  nunk_ = 2 * nmse_ + np_ + (mode_ > 0 ? 1 : 0);
  collapse_limit_ = 0.1 * std::min({S1, S2, 1e-6});
  return Start::Go;
}

double Analysis::amount_read(int i) const {
  const auto& e = data::CSOL2E;
  switch (iopt_) {
    case 1:
      return read_[static_cast<std::size_t>(i - 1)];
    case 2: {
      // The current solution: a phase species' fraction times its phase amount; a species of
      // the solid classes carries its amount itself.
      const double v = vars::value(vars::of(data::CSOL5D.IVS, i));
      if (e.IAQ(i) + e.IION(i) > 0 || i == 1) return v * vars::value(data::CSETUP.NLIQPT);
      if (e.IVAP(i) > 0) return v * vars::value(data::CSETUP.NVPTR);
      return e.IDOT(i) + e.IPPT(i) > 0 ? v : 0.0;
    }
    default:
      return i <= X_.size() ? X_(i) : 0.0;
  }
}

// The reference ions: the cation and the anion of the largest feed (first on ties), chosen
// among the species the feed holds. An ion without feed (none given, or dropped as a trace)
// cannot anchor the charge balance of the liquids: taken as reference, it let the other ions
// into the two liquids without a counter-ion, and the split put the whole cation feed into
// one liquid. Without a fed cation or a fed anion the analysis takes no ions: their feed is
// left out here, before the component totals, so that no balance asks for an amount that the
// liquids are never given.
void Analysis::choose_reference_ions() {
  const auto& msesp = data::CMSE16.IMSEA;
  icat_ = iani_ = 0;
  double fc = 0.0, fa = 0.0;
  for (int k = 1; k <= nmse_; ++k) {
    const double z = data::CSOL2F.ZERM(msesp(k)), f = feed_[static_cast<std::size_t>(k - 1)];
    if (!(f > 0.0)) continue;
    if (z > 0.001 && (icat_ == 0 || f > fc)) {
      icat_ = k;
      fc = f;
    }
    if (z < -0.001 && (iani_ == 0 || f > fa)) {
      iani_ = k;
      fa = f;
    }
  }
  if (icat_ != 0 && iani_ != 0) return;
  no_ions_ = 1;
  for (int k = 1; k <= nmse_; ++k)
    if (data::CSOL2E.IION(msesp(k)) > 0) feed_[static_cast<std::size_t>(k - 1)] = 0.0;
}

// Without reference ions the ions stay at 0 in both liquids, at every iteration.
void Analysis::reference_ions() {
  const auto& msesp = data::CMSE16.IMSEA;
  if (no_ions_)
    for (int k = 1; k <= nmse_; ++k)
      if (data::CSOL2E.IION(msesp(k)) > 0) n1_[static_cast<std::size_t>(k - 1)] = n2_[static_cast<std::size_t>(k - 1)] = 0.0;
}

void Analysis::evaluate(int sel, int icol, int hold) {
  CHK2OBJ(sel, T_, P_, 0, 0, 0, ref(feed_), ref(n1_), ref(n2_), ref(yv_), icat_, iani_, ref(xw_), ref(fp_), ref(lng1_),
          ref(lng2_), ref(work_), ref(phi_), ref(lnkv_), ref(vmap_), passflag_, ref(save1_), ref(save2_), 0, mode_, vfix_,
          nunk_, 0, set_.nc(), ref(set_.codes), ref(set_.ctot), set_.neqr, set_.nr, set_.matrix(nmse_), ref(g_),
          ref(lnk_), icol, hold);
}

// One pass of the Newton iteration from the current point, up to its end or a collapse.
Analysis::Exit Analysis::pass() {
  auto N1 = ref(n1_), N2 = ref(n2_), YV = ref(yv_), FEED = ref(feed_), F = ref(f_), FP = ref(fp_), D = ref(delta_);
  const int n = nunk_;
  base::ArrayRef<double, 2> J(jac_.data(), n, n + 1);
  for (;;) {
    ++i_;
    ++total_;
    if (abort_requested()) return Exit::Abort;
    reference_ions();
    if (i_ > 125) return Exit::Collapse;
    if (i_ >= 94 && passflag_ > 0) {
      passflag_ = 0;
      i_ = 1;
    }
    const int m = i_ % 15;
    const int hold = ((m == 12 || m == 13 || m == 14) && prev_resid_ >= 1.0) ? 1 : 0;
    evaluate(0, 0, hold);
    f_ = fp_;
    base1_ = lng1_;
    base2_ = lng2_;
    if (hold == 1) {
      held1_ = lng1_;
      held2_ = lng2_;
      held_ = true;
    }
    resid_ = 0.0;
    for (int r = 1; r <= n; ++r) resid_ += std::fabs(F(r));
    prev_resid_ = resid_;
    if (resid_ < end_resid_) return Exit::EndOfPass;

    // Forward-difference Jacobian, one evaluation per unknown.
    std::fill(jac_.begin(), jac_.end(), 0.0);
    auto column = [&](int c, double h, bool zero_rows_only) {
      for (int r = 1; r <= n; ++r) {
        const double d = FP(r) - F(r);
        if (!zero_rows_only) J(r, c) = d / h;
        else if (r > nmse_ + set_.nr && r <= nmse_ + set_.neqr && std::fabs(d) > 1e-8) J(r, c) = d / h;
      }
    };
    auto restore = [&] {
      lng1_ = base1_;
      lng2_ = base2_;
    };
    for (int liquid = 1; liquid <= 2; ++liquid) {
      auto Nl = liquid == 1 ? N1 : N2;
      for (int k = 1; k <= nmse_; ++k) {
        const int c = (liquid - 1) * nmse_ + k;
        if (abort_requested()) return Exit::Abort;
        const double keep = Nl(k);
        restore();
        if (FEED(k) > 0.0 && keep > 0.0) {
          const double ln = std::log(keep);
          double h = static_cast<double>(0.002f) * ln;
          if (std::fabs(h) < 0.002) h = -0.002;
          Nl(k) = std::exp(ln + h);
          evaluate(liquid, k, hold);
          column(c, h, false);
        } else if (FEED(k) > 0.0) {
          J(c, c) = 1.0;  // a species held at zero (an ion without a counter-ion)
        } else {
          Nl(k) = 1e-4;
          evaluate(liquid, k, hold);
          column(c, 1e-4, true);
          J(c, c) = 1.0;
        }
        Nl(k) = keep;
      }
    }
    for (int v = 1; v <= np_; ++v) {
      const int c = 2 * nmse_ + v;
      const int k = vmap_[static_cast<std::size_t>(v - 1)];
      if (k > 0 && FEED(k) > 0.0 && YV(v) > 0.0) {
        if (abort_requested()) return Exit::Abort;
        restore();
        const double keep = YV(v), ln = std::log(keep);
        double h = 0.001 * ln;
        if (std::fabs(h) < 1e-4) h = 1e-4;
        YV(v) = std::exp(ln + h);
        evaluate(3, 0, hold);
        column(c, h, false);
        YV(v) = keep;
      } else {
        J(c, c) = 1.0;
      }
    }
    if (mode_ > 0) {
      if (abort_requested()) return Exit::Abort;
      restore();
      double& x = mode_ == 1 ? P_ : T_;
      const double keep = x, h = mode_ == 1 ? 0.1 * P_ : static_cast<double>(0.01f);
      x += h;
      evaluate(0, 0, hold);
      column(n, h, false);
      x = keep;
    }
    restore();
    for (int r = 1; r <= n; ++r) J(r, n + 1) = F(r);
    std::fill(delta_.begin(), delta_.end(), 0.0);
    SIMEQ1(n, n, D, J);
    // A singular Newton matrix: the point counts as collapsed.
    if (J(1, 1) == 1e35) return Exit::Collapse;

    double alpha = 0.0, beta = 0.0;
    schedule(i_, alpha, beta);
    double measure = 0.0, lambda = beta;
    auto amounts = [&](auto&& fn) {
      for (int k = 1; k <= nmse_; ++k) fn(N1(k), D(k), true);
      for (int k = 1; k <= nmse_; ++k) fn(N2(k), D(nmse_ + k), true);
      for (int v = 1; v <= np_; ++v) fn(YV(v), D(2 * nmse_ + v), false);
    };
    amounts([&](double u, double d, bool) {
      if (u > 0.0) measure += std::fabs(1.0 - u) >= 0.01 ? std::fabs(d) / std::fabs(std::log(u)) : std::fabs(d);
    });
    if (mode_ > 0) measure += std::fabs(D(n));
    if (measure <= 1e-8) return resid_ < 0.01 ? Exit::EndOfPass : Exit::Collapse;
    amounts([&](double u, double d, bool liquid) {
      if (!(u > 0.0)) return;
      if (std::fabs(1.0 - u) > 0.01) {
        const double lu = std::fabs(std::log(u));
        if (std::fabs(d) > alpha * lu) lambda = std::min(lambda, alpha * lu / std::fabs(d));
      }
      if (liquid && std::fabs(d) > 5.0) lambda = std::min(lambda, 5.0 / std::fabs(d));
    });
    amounts([&](double& u, double d, bool) {
      if (!(u > 0.0)) return;
      if (u > 1e100) {
        u = 1e100;
        return;
      }
      const double next = std::exp(std::log(u) - lambda * d);
      u = next > 0.0 ? next : u / 2.0;
    });
    double S1 = 0.0, S2 = 0.0, Vt = 0.0;
    for (int k = 1; k <= nmse_; ++k) {
      S1 += N1(k);
      S2 += N2(k);
    }
    for (int v = 1; v <= np_; ++v) Vt += YV(v);
    if (mode_ == 1) {
      const double next = P_ - lambda * D(n);
      P_ = next > 0.0 ? next : P_ / 2.0;
    } else if (mode_ == 2) {
      T_ -= std::clamp(lambda * D(n), -20.0, 20.0);
    } else if (Vt < 1e-6) {
      for (int v = 1; v <= np_; ++v) YV(v) = 0.0;
    }
    if (S1 < collapse_limit_ || S2 < collapse_limit_) return Exit::Collapse;
  }
}

// Retry t: a new start with less water in liquid 1.
void Analysis::retry() {
  auto N1 = ref(n1_), N2 = ref(n2_), FEED = ref(feed_), S1v = ref(save1_);
  const double W = FEED(1) * (1.0 - trial_ / 6.0);
  std::fill(save1_.begin(), save1_.end(), 0.0);
  std::fill(save2_.begin(), save2_.end(), 0.0);
  const double d = std::min(solub(2, lead_entry_) * W, 0.99999999 * FEED(lead_));
  const double carried = (FEED(lead_) - d) * solub(3, lead_entry_);
  S1v(lead_) = d;
  S1v(1) = W;
  for (int k = 1; k <= nmse_; ++k) {
    if (S1v(k) > 0.0) {
      N1(k) = S1v(k);
      N2(k) = FEED(k) - S1v(k);
    } else if (k >= 2) {
      const double f = W / (W + carried);
      N1(k) = f * FEED(k);
      N2(k) = (1.0 - f) * FEED(k);
    }
  }
  for (int k = 1; k <= nmse_; ++k)
    S1v(k) = std::fabs(data::CSOL2F.ZERM(data::CMSE16.IMSEA(k))) < 0.01 ? N1(k) : 0.0;
  reference_ions();
  i_ = 0;
  passflag_ = 1;
}

// The rules at the end of a pass: GO_ON when the iteration continues from the current point;
// the result true on success.
bool Analysis::end_of_pass(bool& go_on) {
  go_on = false;
  auto N1 = ref(n1_), N2 = ref(n2_), YV = ref(yv_);
  if (passflag_ > 0) {
    passflag_ = 0;
    i_ = 0;
    go_on = true;
    return false;
  }
  if (resid_ > 0.002) return false;
  double S1 = 0.0, S2 = 0.0, Vt = 0.0;
  for (int k = 1; k <= nmse_; ++k) {
    S1 += N1(k);
    S2 += N2(k);
  }
  for (int v = 1; v <= np_; ++v) Vt += YV(v);
  if (vaptest_ == 0 && Vt == 0.0) {
    // Would the two liquids boil? The implied vapour fractions from the held coefficients
    // (the latest ones when none were held).
    const Vec& g1 = held_ ? held1_ : lng1_;
    const Vec& g2 = held_ ? held2_ : lng2_;
    Vec ev(static_cast<std::size_t>(np_), 0.0);
    double E = 0.0;
    for (int v = 1; v <= np_; ++v) {
      const int k = vmap_[static_cast<std::size_t>(v - 1)];
      if (k < 1 || !(N1(k) > 0.0) || !(N2(k) > 0.0)) continue;
      const std::size_t u = static_cast<std::size_t>(k - 1);
      const double act = 0.5 * ((std::log(N1(k) / S1) + g1[u]) + (std::log(N2(k) / S2) + g2[u]));
      E += ev[static_cast<std::size_t>(v - 1)] = std::exp(act - kvap_[static_cast<std::size_t>(v - 1)] - std::log(P_));
    }
    if (E > 1.05) {
      for (int v = 1; v <= np_; ++v) YV(v) = ev[static_cast<std::size_t>(v - 1)] / E * 1e-4;
      vaptest_ = 1;
      i_ = 11;
      go_on = true;
      return false;
    }
  }
  const double w1 = N1(1) / S1, w2 = N2(1) / S2;
  if (static_cast<float>(std::fabs(w1 - w2)) < 0.01f) {
    if (trial_ > 4) return false;
    // One liquid twice: a collapse.
    ++trial_;
    if (trial_ < 6) {
      retry();
      go_on = true;
    }
    return false;
  }
  return true;
}

int Analysis::iterate() {
  const auto arrays = [&](Vec& v, int n) { v.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0); };
  arrays(lng1_, nmse_);
  arrays(lng2_, nmse_);
  arrays(xw_, nmse_);
  arrays(work_, nmse_);
  arrays(phi_, np_);
  arrays(lnkv_, np_);
  for (int v = 1; v <= np_; ++v) lnkv_[static_cast<std::size_t>(v - 1)] = kvap_[static_cast<std::size_t>(v - 1)];
  arrays(f_, nunk_);
  arrays(fp_, nunk_);
  arrays(delta_, nunk_);
  jac_.assign(static_cast<std::size_t>(nunk_ * (nunk_ + 1)), 0.0);
  for (;;) {
    const Exit x = pass();
    if (x == Exit::Abort) return -1;
    if (x == Exit::Collapse) {
      ++trial_;
      if (trial_ < 6) {
        retry();
        continue;
      }
    }
    bool go_on = false;
    if (end_of_pass(go_on)) return 0;
    if (!go_on) return 1;
  }
}

void Analysis::results() {
  const auto& e = data::CSOL2E;
  const auto& msesp = data::CMSE16.IMSEA;
  auto N1 = ref(n1_), N2 = ref(n2_), YV = ref(yv_), FEED = ref(feed_);
  double S1 = 0.0, S2 = 0.0, Vt = 0.0;
  for (int k = 1; k <= nmse_; ++k) {
    S1 += N1(k);
    S2 += N2(k);
  }
  for (int v = 1; v <= np_; ++v) Vt += YV(v);
  const bool first_aqueous = N1(1) / S1 > N2(1) / S2;
  auto AQ = first_aqueous ? N1 : N2;
  auto OR = first_aqueous ? N2 : N1;
  const double saq = first_aqueous ? S1 : S2, sor = first_aqueous ? S2 : S1;
  // The amounts return in the units of the amounts read: the caller's amounts (IOPT 3), its
  // inflows (IOPT 1) or the moles of the current solution (IOPT 2).
  const double scale = feed_total_;
  for (int k = 1; k <= nmse_; ++k) {
    const int i = msesp(k);
    if (!(e.IION(i) > 0 || e.IAQ(i) > 0 || i == 1)) continue;
    if (no_ions_ && e.IION(i) > 0) {
      X_(i) = X_(nu_ + i) = 0.0;
    } else if (FEED(k) > 0.0) {
      X_(i) = AQ(k) * scale;
      X_(nu_ + i) = OR(k) * scale;
    } else {
      const double x = amount_read(i), o = x * sor / (saq + sor);
      X_(nu_ + i) = o;
      X_(i) = x - o;
    }
  }
  for (int i = 2; i <= nu_; ++i) {
    if (e.IVAP(i) <= 0) continue;
    const int v = i - 1;
    const double x = amount_read(i);
    if (!(Vt > 0.0)) X_(i) = 0.0;
    else if (v <= np_ && YV(v) > 0.0) X_(i) = YV(v) * scale;
    else X_(i) = x > 0.0 ? 0.99 * x : 0.0;
  }
  if (!phases::report_on()) return;
  std::vector<std::string> lines;
  phases::add_lines(lines, "(/,A)", {"    TWO LIQUID PHASE ANALYSIS"});
  phases::add_lines(lines, "(/,6X,A)", {"SPECIES NAME         AQU GMOLES/HR     ORG GMOLES/HR    VAP GMOLES/HR"});
  for (int i = 1; i <= nu_; ++i) {
    if (!(e.IION(i) > 0 || e.IAQ(i) > 0 || i == 1)) continue;
    if (!(X_(i) > 0.0) && !(X_(nu_ + i) > 0.0)) continue;
    double vap = 0.0;
    if (Vt > 0.0)
      for (int v = 1; v <= np_ && v + 1 <= nu_; ++v)
        if (phases::liquid_counterpart(v + 1) == i) vap = X_(v + 1);
    phases::add_lines(lines, "(I5,1X,A,3G18.6)", {i, base::fmt_A(data::CSOL2J.VNAME(i).view(), 16), X_(i), X_(nu_ + i), vap});
  }
  phases::add_lines(lines, "(/,A,G14.6)", {"  AQUEOUS MOLES= ", saq * scale});
  phases::add_lines(lines, "(A,G14.6)", {"  VAPOR   MOLES= ", Vt * scale});
  phases::add_lines(lines, "(A,G14.6)", {"  ORGANIC MOLES= ", sor * scale});
  phases::write_lines(lines);
}

int Analysis::run() {
  switch (set_up()) {
    case Start::Go: break;
    case Start::Negative: return 1;
    case Start::Silent: return 2;
    case Start::Abort: return -1;
  }
  const int r = iterate();
  if (r == 0) results();
  return r;
}

}  // namespace

void CHK2LIQ1(int IOPT, double& T, double& P, base::ArrayRef<double, 1> X, int MODE, double VFIX, int& IERR,
              bool LIQUIDS_ONLY, bool CLOSE) {
  IERR = 1;
  const int nsol = data::CENGIN.NSOLUB;
  if (nsol < 1) return;
  if (IOPT < 1 || IOPT > 3) return;
  auto& table = data::CSOL128A.MSET3;
  Vec copy(static_cast<std::size_t>(3 * nsol));
  for (int e = 1; e <= nsol; ++e)
    for (int c = 1; c <= 3; ++c) copy[static_cast<std::size_t>(3 * (e - 1) + c - 1)] = table(c, e);
  Analysis an(IOPT, T, P, X, MODE, VFIX, LIQUIDS_ONLY, CLOSE);
  const int r = an.run();
  for (int e = 1; e <= nsol; ++e)
    for (int c = 1; c <= 3; ++c) table(c, e) = copy[static_cast<std::size_t>(3 * (e - 1) + c - 1)];
  if (r < 0) {
    data::CENGIN.NERR = 54;
    return;
  }
  if (r == 0) IERR = 0;
  if (r <= 1 && phases::report_on()) {
    std::vector<std::string> lines;
    if (r != 0) phases::add_lines(lines, "(/,A)", {"TWO LIQUID PHASE ANALYSIS DOES NOT PREDICT A SECOND LIQUID"});
    phases::add_lines(lines, "(A,I6,/)", {"  NUMBER OF ITERATION= ", an.iterations()});
    phases::write_lines(lines);
  }
}

}  // namespace elec
