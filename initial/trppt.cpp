// Trial precipitates: the table of the model's solid-dissolution equations (TRPPT1) and the
// first amounts of the solids that the current estimate oversaturates (TRPPT2).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "initial/message_line.hpp"
#include "initial/molal_k.hpp"
#include "services/names_generation.hpp"
#include "numerics/kept_storage.hpp"
#include "numerics/kernels.hpp"
#include "phases/phase_vars.hpp"

namespace elec {

namespace {

// Estimates which solids should precipitate and how much of each. TRPPT1 turns the model's
// dissolution equations into a table with one column per trial: reaction, solid, dissolved species
// and signed coefficients. TRPPT2 reads that table, so it must run after TRPPT1; it compares the
// estimated concentrations with each reaction's K, adds an amount to PPTAMT for strongly
// oversaturated solids, and then removes competitors that share a cation or a group. Amounts are
// added to what PPTAMT already holds, since it is not cleared here.
constexpr double kWaterMol = 55.508250191225926;
constexpr int kMaxTerms = 100;  // variables of one equation
constexpr int kMaxList = 30;    // product and reactant lists
// Sets the table layout: species numbers fill rows 5 to 9 of KVEC and their coefficients rows 1 to
// 5 of CVEC, so a change here needs both arrays to have the rows.
constexpr int kMaxDissolved = 5;

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Input species named by the stem followed by "IN"; a stem with "." is cut at its first "."
// and searched again. 0 when none.
int input_species_of(std::string stem) {
  const auto& a = data::CSOL2A;
  for (;;) {
    const std::string_view st = trim(stem);
    for (int i = 1; i <= a.NI; ++i) {
      const std::string_view n = trim(data::CSOL2J.SPNAME(i).view());
      if (n.size() == st.size() + 2 && n.substr(0, st.size()) == st) return i;
    }
    const auto dot = stem.find('.');
    if (dot == std::string::npos) return 0;
    // The cut leaves no dot behind, so the search runs at most twice: NACL.2W is tried whole, then
    // as NACL.
    stem.resize(dot);
  }
}

}  // namespace

void TRPPT1() {
  const auto& a = data::CSOL2A;
  const auto& l = data::CSOL3L;
  const auto& names = data::CSOL3B.NAMEV;
  const auto& kterm = data::CSOL3M.NZPAIR;
  const auto& cterm = data::CSOL5C.TRPVAL;
  const auto& kind = data::CENGIN.KVKIND;
  auto& kvec = data::CTRA2A.KVEC;
  auto& cvec = data::CTRA2A.CVEC;
  auto& fiwat = data::CTRA6.FIWAT;
  // Only this routine writes the table, trial by trial from column 1: a clear of the same
  // storage within one model read covers the columns of the last call's trials (readers:
  // TRPPT2, TRALAP and FLLAP read it by trial column).
  const int gen = names_generation();
  kept::clear_written(kvec, gen);
  kept::clear_written(cvec, gen);
  kept::clear_written(fiwat, gen);
  const int ncol = static_cast<int>(std::min(kvec.extent(2), cvec.extent(2)));
  int nt = 0;
  int kind1 = 0;
  // Offsets of the terms already passed in the variable list and in the coefficient list. They
  // differ because the variable list covers every equation, while the coefficient list starts
  // after the first four equations of kind 1. If ten terms come before the fifth one and it has
  // four, its variables are 11 to 14 and its coefficients 1 to 4.
  int tk = 0, tc = 0;
  std::array<int, kMaxTerms> v{};
  auto name_of = [&](int var) -> std::string_view {
    return var >= 1 && var <= names.size() ? names(var).view() : std::string_view();
  };
  auto kind_of = [&](int var) { return kind.allocated() && var >= 1 && var <= kind.size() ? kind(var) : 0; };
  auto species_named = [&](std::string_view n15) {
    for (int j = 1; j <= a.NU; ++j)
      if (data::CSOL2J.VNAME(j).view().substr(0, 15) == n15) return j;
    return 0;
  };
  for (int e = 1; e <= l.N(2); ++e) {
    const int len = l.KE(5, e);
    const int base_t = tk, base_c = tc;
    // Advanced before any test can skip the equation, otherwise later equations would read the
    // wrong variables.
    tk += std::max(len, 0);
    if (l.KE(1, e) != 1) continue;
    if (++kind1 <= 4) continue;
    if (len < 1) break;
    if (base_t + len > kterm.extent(1)) break;
    // A leading PH variable, or an equation without a variable starting with L, marks the end of
    // the dissolution equations, so the loop stops instead of skipping.
    if (trim(name_of(kterm(base_t + 1, 2))) == "PH") break;
    bool has_l = false;
    for (int i = 1; i <= len; ++i) has_l = has_l || name_of(kterm(base_t + i, 2)).substr(0, 1) == "L";
    if (!has_l) break;
    // Must come before the skips below: an equation that yields no trial still occupies its
    // coefficients.
    tc += len;
    int kvar = 0;
    for (int i = 1; i <= len; ++i)
      if (name_of(kterm(base_t + i, 2)).substr(0, 1) == "K") kvar = kterm(base_t + i, 2);
    if (kvar == 0) continue;
    const std::string_view kname = name_of(kvar);
    if (kname.find("PPT") == std::string_view::npos && kname.find('.') == std::string_view::npos) continue;
    // An equation with more terms than the list holds, or beyond the table, adds no trial.
    if (len > kMaxTerms || nt >= ncol || base_c + len > cterm.size()) continue;
    // The equilibrium quantity's reaction is found by its name: the count of equations seen
    // so far is no reaction number.
    int reaction = 0;
    for (int r = 1; r <= a.NK && reaction == 0; ++r)
      if (data::CSOL2J.AKNAME(r) == kname) reaction = r;
    if (reaction == 0) continue;
    // Only a tentative column; the count moves on once the species are known to fit, so a rejected
    // equation leaves no gap in the table.
    const int k = nt + 1;
    const auto ppt = kname.find("PPT");
    // Drops the leading letter and the PPT ending: in KNACLPPT the ending starts at position 5, so
    // four characters are kept and the stem is NACL.
    const std::string stem(kname.substr(1, ppt == std::string_view::npos ? 15 : ppt - 1));
    int m = 0;
    bool fits = true;
    double fw = 0.0;
    std::array<int, kMaxDissolved> sp{};
    std::array<double, kMaxDissolved> cf{};
    for (int i = 1; i <= len; ++i) v[static_cast<std::size_t>(i - 1)] = kterm(base_t + i, 2);
    for (int i = 1; i <= len && fits; ++i) {
      const int var = v[static_cast<std::size_t>(i - 1)];
      const double c = cterm(base_c + i);
      const std::string_view n = name_of(var);
      int j = 0;
      if (kind_of(var) == 1) {
        j = species_named(n.substr(1, 15));
      } else if (n.substr(0, 5) == "AH2O ") {
        // Water goes into its own factor and not into the species list, because TRPPT2 applies it
        // to the water activity term alone.
        fw = -c;
        continue;
      } else if (kind_of(var) < 1 && n.substr(0, 1) != "A" &&
                 (n.find("ION ") != std::string_view::npos || n.find("AQ ") != std::string_view::npos)) {
        j = species_named(n.substr(1, 15));
      }
      if (j == 0) continue;
      if (m == kMaxDissolved) {
        fits = false;
        break;
      }
      sp[static_cast<std::size_t>(m)] = j;
      // The sign is turned so that TRPPT2 sees dissolved products as positive and reactants as
      // negative coefficients.
      cf[static_cast<std::size_t>(m)] = -c;
      ++m;
    }
    if (!fits) continue;
    nt = k;
    // A non-zero reaction number also marks the column as used; TRPPT2 counts trials up to the
    // first zero.
    kvec(1, k) = reaction;
    kvec(2, k) = input_species_of(stem);
    const std::string_view solid = kname.substr(1, 15);
    kvec(3, k) = 0;
    for (int j = 1; j <= a.NU && kvec(3, k) == 0; ++j)
      if (data::CSOL2J.VNAME(j).view().substr(0, 15) == solid) kvec(3, k) = j;
    kvec(4, k) = m;
    for (int i = 0; i < m; ++i) kvec(5 + i, k) = sp[static_cast<std::size_t>(i)], cvec(i + 1, k) = cf[static_cast<std::size_t>(i)];
    fiwat(k) = fw;
  }
  // Records how many columns were filled, the extent that the next clear of the same storage has
  // to cover.
  kept::written_up_to(kvec, nt);
  kept::written_up_to(cvec, nt);
  kept::written_up_to(fiwat, nt);
  // The species list on the message file at trace level 7 and above.
  if (data::CSERVS.ITRACE > 6 && data::CSERVS.IPROUE != 0) {
    initmsg::message_line("  IN TRPPT1, NU=" + base::fmt_I(a.NU, 4));
    for (int j = 1; j <= a.NU; ++j) {
      const std::string name(data::CSOL2J.VNAME(j).view());
      initmsg::message_line(j == 1 ? "    VNAME(" + base::fmt_I(j, 3) + "): " + name
                                   : std::string(10, ' ') + base::fmt_I(j, 3) + "   " + name);
    }
  }
}

void TRPPT2() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& kvec = data::CTRA2A.KVEC;
  const auto& cvec = data::CTRA2A.CVEC;
  const auto& fiwat = data::CTRA6.FIWAT;
  const auto& actlog = data::CSOL3F.ACTLOG;
  const auto& z = data::CSOL2F.ZERM;
  const auto& range = data::CSOL2G.SLDSUB;
  const auto& grp = data::CENGIN.IGRPSL;
  auto& ppt = data::CSOL48.PPTAMT;
  const int nu = a.NU;
  // The estimates by species number (entry 0 unused).
  std::vector<double> est(static_cast<std::size_t>(nu) + 1, 0.0);
  for (int j = 1; j <= nu; ++j) est[static_cast<std::size_t>(j)] = data::CSOL3E.BSTVAL(j);
  int nh = 0, noh = 0;
  for (int j = 1; j <= nu; ++j) {
    const std::string_view n = data::CSOL2J.VNAME(j).view();
    if (nh == 0 && n.substr(0, 5) == "HION ") nh = j;
    if (noh == 0 && n.substr(0, 6) == "OHION ") noh = j;
  }
  int ntrial = 0;
  while (ntrial < kvec.extent(2) && kvec(1, ntrial + 1) != 0) ++ntrial;
  // Saturation ratio by trial number. Trials skipped before their ratio is computed keep 0, and so
  // lose to a computed positive ratio in the comparisons at the end.
  std::vector<double> si(static_cast<std::size_t>(ntrial) + 1, 0.0);
  struct Entry {
    int sp;
    double a, c;
  };
  // Species are listed once per unit of their coefficient, so a coefficient of 2 gives two equal
  // entries, each carrying the full 2. The number of product entries is therefore the degree of
  // the polynomial solved below.
  std::array<Entry, kMaxList> prod{}, reac{};
  for (int k = 1; k <= ntrial; ++k) {
    const int s = kvec(3, k);
    if (s < 1 || s > nu) continue;
    // The species' own column of the model's solid tables (LT species are numbered there too).
    const int solid_no = phases::solid_table_column(s);
    if (solid_no >= 1 && solid_no <= range.extent(2)) {
      const double lo = range(1, solid_no), hi = range(2, solid_no);
      const double t = data::CTRA2A.TEMK;
      if ((lo > 0.0 || hi > 0.0) && (t < lo || t > hi)) continue;
    }
    const int r = kvec(1, k);
    // G gathers the logarithm of the activity terms, water first and then each dissolved species
    // with its coefficient.
    double G = fiwat(k) * actlog(1);
    // Whether a try of this point saved activity terms for the trial's species (cleared to 0
    // at the start of each point).
    bool saved = fiwat(k) != 0.0 && actlog(1) != 0.0;
    int np = 0, nr = 0;
    bool skip = false, overflow = false;
    for (int i = 1; i <= kMaxDissolved && !skip; ++i) {
      const double nu_i = cvec(i, k);
      const int n = static_cast<int>(nu_i);
      if (n == 0) break;
      const int sp = kvec(4 + i, k);
      // Logarithms of the estimates are taken later, so one species without a positive estimate
      // rules out the whole trial.
      if (sp < 1 || sp > nu || est[static_cast<std::size_t>(sp)] <= 0.0) {
        skip = true;
        break;
      }
      G += nu_i * actlog(sp);
      saved = saved || actlog(sp) != 0.0;
      for (int t = 0; t < std::abs(n); ++t) {
        auto& list = n > 0 ? prod : reac;
        int& cnt = n > 0 ? np : nr;
        if (cnt == kMaxList) {
          overflow = true;
          break;
        }
        list[static_cast<std::size_t>(cnt++)] = {sp, est[static_cast<std::size_t>(sp)], nu_i};
      }
    }
    if (skip || overflow) continue;
    const double lnk = initk::quotient_lnk(r, saved);
    // The two constants are exp(80) and exp(-80), which keep K finite and above zero.
    const double K = lnk > 80.0 ? 5.54062238439351e+34 : lnk < -80.0 ? 1.8048513878454153e-35 : std::exp(lnk);
    // Moves the activity terms to the side of K, so that kp can be compared with a plain product
    // of estimates.
    const double kp = K / std::exp(G);
    if (kp == 0.0) {
      si[static_cast<std::size_t>(k)] = 0.0;
      continue;
    }
    // L becomes the logarithm of the ratio of that product to kp. The hydrogen and hydroxide ions
    // enter with weight 0.9, which affects this ratio only and not the amounts computed below.
    double L = -std::log(kp);
    for (int i = 0; i < np; ++i) {
      const int sp = prod[static_cast<std::size_t>(i)].sp;
      L += (sp == nh || sp == noh ? 0.9 : 1.0) * std::log(prod[static_cast<std::size_t>(i)].a);
    }
    for (int i = 0; i < nr; ++i) {
      const int sp = reac[static_cast<std::size_t>(i)].sp;
      L -= (sp == nh || sp == noh ? 0.9 : 1.0) * std::log(reac[static_cast<std::size_t>(i)].a);
    }
    si[static_cast<std::size_t>(k)] = std::exp(std::clamp(L, -80.0, 80.0));
    // Less than tenfold oversaturation adds no solid, but the ratio is already stored and still
    // counts when competitors are compared.
    if (si[static_cast<std::size_t>(k)] < 10.0) continue;
    if (np < 2 && nr == 0) continue;
    std::array<double, 4> roots{};
    int nroot = 0;
    // The polynomial covers two to four product entries without reactants; other trials go to the
    // simpler estimate further down.
    bool polynomial = nr == 0 && np >= 2 && np <= 4;
    if (polynomial) {
      auto A = [&](int i) { return prod[static_cast<std::size_t>(i)].a; };
      auto C = [&](int i) { return prod[static_cast<std::size_t>(i)].c; };
      if (np == 2) {
        // Solves (A0 - x)(A1 - x) = kp for the amount x that precipitates. With both estimates 0.1
        // and kp = 0.0001, d is 0.0004 and the roots are 0.11 and 0.09.
        const double b = -(A(0) + A(1)), c = A(0) * A(1) - kp;
        const double d = b * b - 4.0 * c;
        if (d < 0.0) continue;
        if (d == 0.0) {
          roots[0] = -b / 2.0;
          nroot = 1;
        } else {
          roots[0] = (std::sqrt(d) - b) / 2.0;
          roots[1] = -(b + std::sqrt(d)) / 2.0;
          nroot = 2;
        }
      } else if (np == 3) {
        double p012 = 0.0;
        MULCHK(3, A(0), A(1), A(2), 1.0, 1.0, 1.0, p012);
        // Coefficients of (A0 - C0 x)(A1 - C1 x)(A2 - C2 x), multiplied out; kp is taken from the
        // constant term in the call.
        const double c3 = -C(0) * C(1) * C(2);
        const double c2 = A(0) * C(1) * C(2) + A(1) * C(0) * C(2) + A(2) * C(0) * C(1);
        const double c1 = -(A(0) * A(1) * C(2) + A(0) * A(2) * C(1) + A(1) * A(2) * C(0));
        int n = 0;
        double x1 = 0, x2 = 0, x3 = 0;
        QOECBC(c3, c2, c1, p012 - kp, n, x1, x2, x3);
        if (n < 1) continue;
        roots = {x1, x2, x3, 0.0};
        nroot = std::min(n, 3);
      } else {
        // Quartic: the linear and constant coefficients by the overflow-safe product.
        double c4 = C(0) * C(1) * C(2) * C(3);
        double c3 = 0.0, c2 = 0.0, c1 = 0.0, c0 = 0.0;
        for (int i = 0; i < 4; ++i) {
          double others = 1.0;
          for (int j = 0; j < 4; ++j)
            if (j != i) others *= C(j);
          // The quartic multiplies out four such factors in the same way, so the signs alternate
          // with the power of x.
          c3 -= A(i) * others;
        }
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j) {
            double cc = 1.0;
            for (int q = 0; q < 4; ++q)
              if (q != i && q != j) cc *= C(q);
            c2 += A(i) * A(j) * cc;
          }
        for (int i = 0; i < 4; ++i) {
          double p = 0.0;
          int o[3], n = 0;
          for (int j = 0; j < 4; ++j)
            if (j != i) o[n++] = j;
          MULCHK(4, A(o[0]), A(o[1]), A(o[2]), C(i), 1.0, 1.0, p);
          c1 -= p;
        }
        MULCHK(4, A(0), A(1), A(2), A(3), 1.0, 1.0, c0);
        double x1 = 0, x2 = 0, x3 = 0, x4 = 0;
        QUART(c4, c3, c2, c1, c0 - kp, x1, x2, x3, x4);
        roots = {x1, x2, x3, x4};
        nroot = 4;
      }
    }
    bool accepted = false;
    if (polynomial) {
      double amin = prod[0].a;
      for (int i = 1; i < np; ++i) amin = std::min(amin, prod[static_cast<std::size_t>(i)].a);
      const double delta = 0.001 * amin;
      for (int q = 0; q < nroot && !accepted; ++q) {
        double rt = roots[static_cast<std::size_t>(q)];
        // Pulls the root towards zero by a thousandth of the smallest estimate, so the scarcest
        // species is not used up entirely. In the example above, 0.11 becomes 0.1099 and 0.09
        // becomes 0.0899.
        rt = rt >= 0.0 ? rt - delta : rt + delta;
        if (rt > 0.0) {
          bool short_of = false;
          // A positive root must leave some of each species. With estimates of 0.1 and
          // coefficients of 1, 0.1099 fails and 0.0899 passes.
          for (int i = 1; i <= kMaxDissolved && kvec(4 + i, k) != 0; ++i)
            if (est[static_cast<std::size_t>(kvec(4 + i, k))] <= cvec(i, k) * rt) short_of = true;
          if (short_of) continue;
        }
        // Converts from a basis of one kilogram of water to the water present: with est[1] at
        // twice kWaterMol, 0.0899 gives 0.1798.
        const double amount = rt * est[1] / kWaterMol;
        // A negative root may take back solid that is already there, but not below zero. The first
        // root that passes is used.
        if (ppt(s) + amount >= 0.0) {
          ppt(s) += amount;
          accepted = true;
        }
      }
    }
    if (accepted) continue;
    if (np == 0) continue;  // no smallest estimate to add
    double S = 0.0, amin = prod[0].a;
    for (int i = 0; i < np; ++i) S += std::log(prod[static_cast<std::size_t>(i)].a), amin = std::min(amin, prod[static_cast<std::size_t>(i)].a);
    for (int i = 0; i < nr; ++i) S -= std::log(reac[static_cast<std::size_t>(i)].a);
    // Fallback when no root was accepted or no polynomial applies: if the unweighted quotient
    // reaches kp, 95 % of the smallest product estimate precipitates, so 0.02 gives 0.019.
    if (std::abs(S) < 80.0 && std::exp(S) >= kp) ppt(s) += 0.95 * amin;
  }
  // One solid per shared single cation: the lower saturation ratio loses its amount.
  auto only_cation = [&](int k) {
    int found = 0, count = 0;
    for (int i = 1; i <= kMaxDissolved; ++i) {
      const int sp = kvec(4 + i, k);
      if (sp == 0) break;
      // The hydrogen ion does not count as a cation here, and a trial with two different cations
      // returns 0, which keeps it out of the comparison.
      if (z(sp) > 0.0 && sp != e.NHION) {
        if (count == 0 || sp != found) ++count;
        found = sp;
      }
    }
    return count == 1 ? found : 0;
  };
  for (int i = 1; i <= ntrial; ++i) {
    const int s = kvec(3, i);
    if (s < 1 || ppt(s) == 0.0) continue;
    const int cat = only_cation(i);
    if (cat == 0) continue;
    // Only the ratios are compared, so a rival counts even if it has no amount of its own.
    for (int j = 1; j <= ntrial; ++j)
      if (j != i && only_cation(j) == cat && si[static_cast<std::size_t>(i)] <= si[static_cast<std::size_t>(j)]) {
        ppt(s) = 0.0;
        break;
      }
  }
  // One solid per group: the highest saturation ratio keeps its amount.
  auto group_of = [&](int s) { return grp.allocated() && s >= 1 && s <= grp.size() ? grp(s) : 0; };
  // Runs after the cation comparison, so solids cleared there no longer compete within their
  // group.
  for (int i = 1; i < ntrial; ++i) {
    const int s = kvec(3, i);
    if (s < 1 || ppt(s) <= 0.0 || group_of(s) == 0) continue;
    const int gi = group_of(s);
    int best = i;
    for (int j = i + 1; j <= ntrial; ++j) {
      const int sj = kvec(3, j);
      if (sj < 1 || ppt(sj) <= 0.0 || group_of(sj) != gi) continue;
      // The strict comparison lets the earlier trial win a tie: with ratios 20, 35 and 35 the
      // second one keeps its amount.
      if (si[static_cast<std::size_t>(j)] > si[static_cast<std::size_t>(best)]) best = j;
    }
    // Starts at i itself, because the trial that opened the search loses its amount too when a
    // later one is better.
    for (int j = i; j <= ntrial; ++j) {
      const int sj = kvec(3, j);
      if (j == best || sj < 1 || ppt(sj) <= 0.0 || group_of(sj) != gi) continue;
      ppt(sj) = 0.0;
    }
  }
}

}  // namespace elec
