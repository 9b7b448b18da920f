// The minimiser's driver: problem input, the iteration loop of projected Newton steps with its
// stop rules, the release of bounds by their multipliers, the outer passes that move the
// pressure or the temperature, and the result written back into the engine's arrays.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"

namespace elec {

// Runs the Gibbs minimisation from feed to stored result. GMIN rejects a feed with an unformed
// solid, sizes and fills the run's records, factors the constraints, then iterates: MINIMIZE gives
// a direction, LINSRH a length, and a variable that hits its floor becomes a bound through CONADD.
// Once the reduced gradient is small or progress stalls, the bounds are factored afresh and the
// one with the most negative multiplier is released. With none to release, pressure or temperature
// may move, and an ideal pass is followed by one with activity coefficients. write_result must
// read the records before the storage is released.
void CHECK_NON_REACTIVE_SOLIDS(int MODE, int& IDX, base::ArrayRef<const double, 1> FEED) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& j = data::CSOL2J;
  auto feed = [&](int i) { return i >= 1 && i <= FEED.size() ? FEED(i) : 0.0; };
  IDX = 0;
  for (int k = 1; k <= a.NU; ++k) {
    if (e.IPPT(k) + e.IDOT(k) <= 0) continue;
    std::string name(j.VNAME(k).view());
    name.erase(name.find_last_not_of(' ') + 1);
    // A solid counts as formed when a reaction is named "K" plus its name, cut to 16 characters;
    // the trailing blanks have to go first or the comparison fails.
    const std::string kname = ("K" + name).substr(0, 16);
    bool formed = false;
    for (int r = 1; r <= a.NK && r <= j.AKNAME.size() && !formed; ++r) formed = j.AKNAME(r) == kname;
    if (formed) continue;
    if (MODE == 1) {
      std::string in;
      if (e.IPPT(k) < 1) {
        in = name + "IN";
      } else {
        // The inflow name replaces everything from "PPT" on: NACLPPT is looked up as NACLIN.
        const auto p = name.find("PPT");
        in = (p == std::string::npos ? std::string() : name.substr(0, p)) + "IN";
      }
      int jn = 0;
      for (int i = 1; i <= a.NI && jn == 0; ++i)
        if (j.SPNAME(i) == in) jn = i;
      // Only an inflow that is found and practically zero clears the solid; one with no matching
      // inflow name is still reported.
      if (jn > 0 && feed(jn) < 1e-20) continue;
      IDX = k;
    } else if (MODE == 2) {
      if (feed(k) < 1e-20) continue;
      IDX = k;
    } else {
      IDX = k;
    }
  }
}

void GMIN_ABORT(int& IERR, int /*ITER*/) {
  if (data::CENGIN.IABORT != 0) {
    data::CENGIN.IERRCODE = 54;
    IERR = 54;
  }
}

namespace {

// The result of a completed run in the engine's arrays (SPXINI, SPXLQ2, VAPINI, BSTSAV,
// FLQ2SV) and the three totals.
void write_result(int MODE, double& TC, double& PATM, double& AQMOL, double& VAPAMT, double& ORGMOL) {
  // Runs in a fixed order: amounts are unscaled, sorted into phases, trace phases dropped, the two
  // liquids merged or swapped, and only then converted and saved. The phase decisions compare mole
  // amounts, so the conversion near the end must stay after them.
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& q = data::GMINAQSP;
  const auto& e = data::CSOL2E;
  auto& en = data::CENGIN;
  auto& x = en.SPXINI;
  auto& x2 = en.SPXLQ2;
  const int nx = data::PROBQO.MAXSPE;
  GMOUTPUT();
  for (int i = 1; i <= s.NGVAR; ++i) c.GX(i) /= c.GSCALE;
  TC = c.GTK - 273.15;
  PATM = c.GPATM;
  x.fill(0.0);
  x2.fill(0.0);
  en.VAPINI = 0.0;
  double total = 0.0;
  for (int i = 1; i <= s.NGVAR; ++i) total += c.GX(i);
  double O = 0.0, Q2 = 0.0, A = 0.0, S = 0.0, max1 = 0.0, max2 = 0.0, w1 = 0.0, w2 = 0.0;
  int imax1 = 0, imax2 = 0;
  for (int i = 1; i <= s.NGSOLN; ++i) {
    const int k = q.GSPIX(i);
    const double xi = c.GX(i);
    if (q.GCODE(i) > 15000 && q.GCODE(i) <= 30000) {
      x2(k) += xi;
      O += xi;
      Q2 += data::CSOL2F.ZERM(k) * xi;
      if (xi > max2) max2 = xi, imax2 = k;
      if (k == 1) w2 = xi;
    } else if (e.IVAP(k) < 1) {
      x(k) = xi;
      A += xi;
      if (xi > max1) max1 = xi, imax1 = k;
      if (k == 1) w1 = xi;
    } else {
      x(k) = xi;
      en.VAPINI += xi;
    }
  }
  // A phase holding less than 1e-10 of all moles is treated as absent, so the divisions below see
  // either zero or a meaningful total.
  if (total > 0.0) {
    if (en.VAPINI / total < 1e-10) en.VAPINI = 0.0;
    if (O / total < 1e-10) x2.fill(0.0), O = 0.0;
    if (A / total < 1e-10) {
      for (int i = 1; i <= s.NGSOLN; ++i) {
        const int k = q.GSPIX(i);
        if (q.GCODE(i) <= 15000 && e.IVAP(k) < 1) x(k) = 0.0;
      }
      A = 0.0;
    }
  }
  // From here max1 and max2 are the mole fractions of each liquid's main species, and w1 and w2
  // those of species 1.
  if (O > 0.0) max2 /= O, w2 /= O;
  if (A > 0.0) max1 /= A, w1 /= A;
  for (int i = s.NGSOLN + 1; i <= s.NGVAR; ++i) {
    const int k = q.GSPIX(i);
    const double xi = c.GX(i);
    if (!(total > 0.0) || xi / total <= 1e-10) {
      // A trace solid is stored as 1e-6 instead of its amount, and is not counted in the solids
      // total S.
      if (k > 0 && e.ISOL(k) > 0) x(k) = 1e-6;
    } else {
      x(k) = xi;
      S += xi;
    }
  }
  // With NGSTAT 1 or 2 any positive vapour is kept; otherwise it must reach 1e-9 of the total and
  // vapour must be allowed. Kept vapour entries become mole fractions.
  if (((s.NGSTAT == 1 || s.NGSTAT == 2) && en.VAPINI > 0.0) || (en.VAPINI >= 1e-9 * total && s.NGNOVP <= 0 && en.VAPINI > 0.0)) {
    for (int k = 1; k <= s.NGNU; ++k)
      if (e.IVAP(k) > 0) x(k) /= en.VAPINI;
  } else {
    en.VAPINI = 0.0;
  }
  // The second liquid is discarded when it is below 1e-6 of the total, or when its ZERM-weighted
  // sum per mole is more than 0.01 away from zero.
  if (s.NGNOLQ < 1 && (O < 1e-6 * total || O < 1e-8 * total || (O > 0.0 && std::fabs(Q2 / O) > 0.01))) {
    x2.fill(0.0);
    O = 0.0;
  }
  auto liquid = [&](int k) { return e.IAQ(k) + e.IION(k) > 0 || k == 1; };
  auto merge = [&]() {
    A = 0.0;
    for (int k = 1; k <= s.NGNU; ++k)
      if (liquid(k)) {
        x(k) += x2(k);
        x2(k) = 0.0;
        A += x(k);
      }
    O = 0.0;
  };
  if (imax2 == imax1 && imax1 > 0 && 1.0 - max1 < 1e-4 && 1.0 - max2 < 1e-4 && O > 0.0) merge();
  // With almost no first liquid, the second one takes its place. Otherwise two liquids with the
  // same main species merge when its fractions nearly agree: 0.60 and 0.61 differ by 0.01, below
  // the limit 0.0121.
  if (A < 1e-6 * (A + O) || A < 1e-8 * total) {
    if (O > 0.0) merge();
  } else if (O > 0.0 && imax2 == imax1 && std::fabs(max2 - max1) < 0.01 * std::fabs(max2 + max1)) {
    merge();
  }
  // Leaves the liquid richer in species 1 in SPXINI; the totals are summed again because they swap
  // along with the amounts.
  if (A > 0.0 && O > 0.0 && w1 < w2) {
    A = O = 0.0;
    for (int k = 1; k <= s.NGNU; ++k)
      if (liquid(k)) {
        std::swap(x(k), x2(k));
        A += x(k);
        O += x2(k);
      }
  }
  if (MODE < 2 && (data::CSOL127.IACTMOD != 1 || en.FEEDWL <= en.FEEDWF) && x(1) > 0.0) {
    // Rescales the solutes to 55.508 moles of species 1: with x(1) = 111.0165 the factor is 0.5,
    // so 1 mole of solute becomes 0.5. x(1) itself and the total A stay in moles.
    const double f = 55.508250191225926 / x(1);
    for (int k = 2; k <= s.NGNU; ++k)
      if (e.IAQ(k) + e.IION(k) > 0) x(k) *= f;
  }
  auto& b = data::CTRA2A.BSTSAV;
  b.fill(0.0);
  for (int k = 1; k <= s.NGNU; ++k) b(k) = x(k);
  b(nx + 1) = TC;
  b(nx + 2) = PATM;
  b(nx + 3) = en.VAPINI;
  b(nx + 4) = A;  // the liquid total
  auto& f = en.FLQ2SV;
  if (!f.allocated() || f.size() < nx + 5) {
    f.reset();
    f.allocate(nx + 5);
  }
  f.fill(0.0);
  if (O > 0.0) {
    // The second liquid is saved as mole fractions with its total behind them, unlike SPXLQ2,
    // which keeps moles.
    for (int k = 1; k <= s.NGNU; ++k) f(k) = x2(k) / O;
    f(nx + 1) = O;
  }
  AQMOL = A;
  VAPAMT = en.VAPINI;
  ORGMOL = O;
  if (gmin::debug(0))
    gmin::lines("(/,5X,A,1PG13.6,/,5X,A,1PG13.6,/,5X,A,1PG13.6,/,5X,A,1PG13.6)",
                {" Aqueous moles= ", A, " Vapor   moles= ", en.VAPINI, " Solids  moles= ", S, " Organic moles= ", O});
}

}  // namespace

void GMIN(int MODE, double& TC, double& PATM, int ISTATE, double SPEC, int NFEED, base::ArrayRef<double, 1> FEED,
          int NOVAP, int NOLIQ2, int ISPARE, double& AQMOL, double& VAPAMT, double& ORGMOL, int& IERR) {
  int idx = 0;
  // Done before anything is saved or allocated, which is why this exit may return without calling
  // finish.
  CHECK_NON_REACTIVE_SOLIDS(MODE, idx, base::ArrayRef<const double, 1>(FEED.data(), std::min<long>(NFEED, FEED.size())));
  if (idx > 0) {
    IERR = 25;
    return;
  }
  auto& av = data::CSOL3L.AV;
  const bool had_av = av.allocated();
  std::vector<double> av_saved;
  if (had_av) av_saved.assign(av.begin(), av.end());
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  auto& f = data::GMINFCT;
  auto& g = data::GMINGRHS;
  auto& ch = data::GMINCHLSKY;
  AQMOL = VAPAMT = ORGMOL = 0.0;
  s.NGNOVP = NOVAP;
  s.NGNOLQ = NOLIQ2;
  s.NGSTAT = ISTATE;
  c.GSPAMT = SPEC;
  GMINSZ(NOVAP, s.NGNOLQ, ISPARE, s.NGMAX, s.NGANI, s.NGCAT, s.NGNEU);
  // Has to come after GMINSZ has set the sizes and before the feed is copied, since it replaces
  // the run's storage with zeroed arrays.
  ALLGMIN(0);
  s.NGMODE = MODE;
  s.NGFEED = std::max(0, std::min<int>(NFEED, static_cast<int>(FEED.size())));
  c.GFEED.allocate(std::max(s.NGFEED, 1));
  c.GFEED.fill(0.0);
  for (int j = 1; j <= s.NGFEED; ++j) c.GFEED(j) = FEED(j);
  c.GTK = TC + 273.15;
  c.GPATM = PATM;
  IERR = 0;
  s.NGITER = 0;
  s.NGSLD0 = 0;
  s.NGHPER = 2;
  c.GXMIN = 1e-14;
  double tc = TC, patm = PATM;
  // Every way out releases the storage and restores the value vector.
  auto finish = [&]() {
    if (IERR > 0 && IERR != 25 && IERR != 54 && gmin::debug(0)) gmin::lines("(/,A,I4,/)", {" Gibbs error= ", IERR});
    ALLGMIN(1);
    if (had_av) {
      if (av.allocated() && av.size() == static_cast<long>(av_saved.size())) std::copy(av_saved.begin(), av_saved.end(), av.begin());
    } else if (av.allocated()) {
      av.reset();
    }
  };
  GMINPUT(IERR);
  // Whatever code the input step reports, the caller sees 21.
  if (IERR != 0) {
    IERR = 21;
    finish();
    return;
  }
  // The ideal first pass is taken only for an inflow feed without second-liquid copies.
  s.NGIDEAL = MODE < 2 && s.NGNOLQ >= 1 ? 1 : 0;
  const int nv = s.NGVAR;
  gmin::work_matrix(1, nv);
  gmin::work_matrix(2, nv);
  // Set once here because GRAD writes only the entries up to NGSOLN; a pure solid's gradient is
  // just its u0/RT.
  for (int i = s.NGSOLN + 1; i <= nv; ++i) g.GGRAD(i) = c.GU0(i);
  // Free variables start at 2e-14 or more, above the floor of 1e-14, so that the first step is not
  // blocked at once.
  for (int i = 1; i <= nv; ++i)
    if (f.GATBND(i) < 1) c.GX(i) = std::max(c.GX(i), 2.0 * c.GXMIN);
  if (gmin::debug(0)) gmin::lines("(A)", {" ** Factoring constraint matrix  **"});
  int r0 = 0;
  GMINQR(r0);
  bool refused = false;
  for (int i = 2; i <= nv; ++i)
    if (f.GATBND(i) == 1) {
      if (!CONADD(i)) refused = true;
      if (i > s.NGSOLN) ++s.NGSLD0;
    }
  if (gmin::debug(0)) gmin::lines("(A)", {" ** Working on solution **"});
  // NGSLD0 counts the solids marked as bound, NGBND the bounds that took a column. With r0 = 5, 8
  // marked solids and 4 columns give 4 > 3, which ends the run with code 10.
  if (s.NGSLD0 - s.NGBND > r0 - 2) {
    if (gmin::debug(0)) gmin::lines("(A)", {" ********** PHASE RULE VIOLATION in input **** "});
    IERR = 10;
    finish();
    return;
  }
  if (refused) {
    // More bounds than the active set holds: as too many phases.
    if (gmin::debug(0)) gmin::lines("(A)", {" ********** ATTEMPT TO ADD TOO MANY PHASES *** "});
    IERR = 11;
    finish();
    return;
  }
  double alpha = 1.0, last_alpha = 0.0, gbest = 1e35, prevmax = 0.0;
  int stall = 0, unchanged = 0, since = 0, outer = 0, lastidx = 1;
  bool write = false;
  // At the finish: true when the ideal pass ends here and the pass with activity coefficients
  // follows.
  auto ideal_pass_ends = [&s] {
    if (s.NGIDEAL != 1) return false;
    s.NGIDEAL = 0;
    return true;
  };
  for (;;) {
    // ---- one iteration; `review` set when the active set is to be reviewed
    ++s.NGITER;
    // Past 100 iterations a full step is followed by one starting at 0.1, which damps a run that
    // would otherwise swing between two points.
    alpha = s.NGITER > 100 && last_alpha == 1.0 ? 0.10000000149011612 : 1.0;
    GMIN_ABORT(IERR, s.NGITER);
    if (IERR == 54) {
      finish();
      return;
    }
    MINIMIZE();
    double glin = 0.0;
    LINSRH(alpha, glin);
    int blk = 0;
    double tb = 1.0;
    // Finds the first free variable to reach its floor along the step. An amount of 0.2 with step
    // -0.5 gets there at about t = 0.4; the smallest such t becomes the step length for all
    // variables.
    for (int i = 1; i <= nv; ++i) {
      if (f.GATBND(i) >= 1 || !(std::fabs(ch.GSTEP(i)) > 0.0)) continue;
      if (c.GX(i) + alpha * ch.GSTEP(i) < c.GXMIN) {
        const double t = (c.GXMIN - c.GX(i)) / ch.GSTEP(i);
        if (t < tb) tb = t, blk = i;
      }
    }
    bool review = false;
    if (blk > 0) {
      alpha = tb;
      for (int i = 1; i <= nv; ++i)
        if (f.GATBND(i) < 1) c.GX(i) = std::max(c.GXMIN, c.GX(i) + tb * ch.GSTEP(i));
      last_alpha = alpha;
      // The constraint set has changed, so after a successful CONADD the loop goes straight to a
      // new direction without testing convergence.
      if (!CONADD(blk)) {
        if (gmin::debug(0)) gmin::lines("(A)", {" ********** ATTEMPT TO ADD TOO MANY PHASES *** "});
        IERR = 11;
        s.NGIDEAL = 0;
        write = true;
        break;
      }
      if (data::GMINAQSP.GPURE(blk) == 1) c.GX(blk) = 0.0;
      continue;
    }
    for (int i = 1; i <= nv; ++i)
      if (f.GATBND(i) < 1) c.GX(i) += alpha * ch.GSTEP(i);
    last_alpha = alpha;
    if (s.NGITER > 750) {
      if (gmin::debug(0)) gmin::lines("(A)", {" ********** ITERATION DID NOT CONVERGE *******"});
      IERR = 20;
      // The finish: a run in its ideal pass still takes its pass with activity coefficients
      // (the iteration count goes on, so it stops again at its next step).
      if (ideal_pass_ends()) continue;
      write = true;
      break;
    }
    // The largest reduced-gradient entry decides convergence. lastidx is a free direction, not a
    // variable, and is 0 only when no entry exceeds 1e-5; the exits below rely on that.
    double m = 0.0;
    lastidx = 0;
    bool above = false;
    for (int k = 1; k <= s.NGFREE; ++k) {
      const double a = std::fabs(ch.GPGRAD(k));
      if (a > 1e-5) {
        above = true;
        if (a > m) m = a, lastidx = k;
      }
    }
    // A largest entry that moves by less than 1e-6 seven times running forces a review even though
    // it is not small.
    if (std::fabs(m - prevmax) < 1e-6) {
      if (++unchanged >= 7) review = true;
    } else {
      unchanged = 0;
    }
    prevmax = m;
    if (!review) {
      double G = 0.0;
      for (int i = 1; i <= nv; ++i) G += g.GGRAD(i) * c.GX(i);
      if (s.NGIDEAL == 0) {
        if (G < gbest) {
          stall = 0;
          // The next G must undercut this mark to reset stall: G = -100 sets it to about -200. In
          // effect stall counts the iterations since the last reset.
          gbest = G - 0.9999999999 * std::fabs(G);
        } else if (++stall > 120) {
          review = true;
        }
      }
      if (gmin::debug(0))
        gmin::lines("(A,2I5,G13.5,I4,1PG18.10,2I5)", {" iter= ", s.NGITER, lastidx, m, s.NGIDEAL, G, stall, s.NGHPER});
    }
    if (!review) {
      // Three ways lead on from here: more than 60 iterations since the last reset force a review,
      // a gradient still above its limit goes round again, and a small one goes to review. NGHPER
      // is raised up to 20 after quick convergence and lowered towards 1 after slow.
      if (++since > 60) {
        s.NGHPER = std::max(s.NGHPER - 1, 1);
        review = true;
      } else if (stall < 41) {
        if (above) continue;
        if (stall < 15) s.NGHPER = std::min(s.NGHPER + 1, 20);
        if (stall > 25) s.NGHPER = std::max(s.NGHPER - 1, 1);
        review = true;
      } else {
        s.NGHPER = 1;
        if (above) continue;
        review = true;
      }
    }
    // ---- active-set review
    bool outer_pass = true;
    if (s.NGBND > 0) {
      int r = 0;
      // GMINQR sets NGBND and GACTL to zero but leaves GATBND alone, so those marks are what the
      // loop below rebuilds the bounds from.
      GMINQR(r);
      // Every bound is taken again, water's too: water is never bound at the start, but a step
      // can block it later, and a bound left out of the factorisation while the variable stays
      // marked would let the free directions move it, so that the steps, which never move a
      // bound variable, would lose its share of the material balances.
      bool full = false;
      for (int i = 1; i <= nv; ++i)
        if (f.GATBND(i) == 1 && !CONADD(i)) full = true;
      if (full) {
        if (gmin::debug(0)) gmin::lines("(A)", {" ********** ATTEMPT TO ADD TOO MANY PHASES *** "});
        IERR = 11;
        s.NGIDEAL = 0;
        write = true;
        break;
      }
      if (s.NGBND > 0) {
        PHASEF(r, IERR);
        if (IERR != 0) {
          if (lastidx > 0) IERR = 21;
          finish();
          return;
        }
        // A negative multiplier means that G would fall if the bound were lifted. Only the most
        // negative is released per review, because the others change once it is gone.
        int mi = 0;
        double most = 0.0;
        for (int i = 1; i <= nv; ++i)
          if (g.GLAMB(i) < most) most = g.GLAMB(i), mi = i;
        if (mi > 0) {
          CONDEL(mi, f.GACTL(mi));
          // A released pure phase restarts at 1e-12, above the floor, so that it has room to move
          // either way.
          if (data::GMINAQSP.GPURE(mi) == 1) c.GX(mi) = 1e-12;
          int present = 0;
          for (int i = s.NGSOLN + 1; i <= nv; ++i) present += f.GATBND(i) == 0;
          // With r0 = 5 at most 3 unbound pure solids are accepted. Beyond that IERR becomes 11
          // and the code goes on towards the finish, so a result is still written.
          if (present <= r0 - 2) {
            stall = 0, gbest = 1e35, since = 0;
            outer_pass = false;
          } else {
            if (gmin::debug(0)) gmin::lines("(A)", {" ********** ATTEMPT TO ADD TOO MANY PHASES *** "});
            s.NGIDEAL = 0;
            IERR = 11;
          }
        }
      }
    }
    if (!outer_pass) continue;
    stall = 0, gbest = 1e35, since = 0;
    bool again = false;
    // Each search changes the pressure or temperature at fixed amounts, and the minimisation
    // repeats if the change was large. From 1.0 to 1.001 atm the measure is 5.0e-4, a repeat for
    // state 1 but not for state 3. The count of 15 is shared by the ideal pass and the one after
    // it.
    if (s.NGSTAT == 1 || s.NGSTAT == 3) {
      if (++outer <= 15) {
        const double p_old = c.GPATM;
        GRAD(1, 0);
        const double lim = s.NGSTAT == 1 ? 1e-4 : 1e-3;
        again = std::fabs((c.GPATM - p_old) / (c.GPATM + p_old)) > lim;
      }
    } else if (s.NGSTAT == 2 || s.NGSTAT == 4) {
      if (++outer < 16) {
        const double t_old = c.GTK;
        GRAD(1, 0);
        again = std::fabs(c.GTK - t_old) > 0.1;
      }
    }
    if (again) continue;
    // ---- finish: the ideal pass is followed by one pass with activity coefficients
    if (ideal_pass_ends()) continue;
    write = true;
    break;
  }
  if (write) {
    write_result(MODE, tc, patm, AQMOL, VAPAMT, ORGMOL);
    TC = tc;
    PATM = patm;
    // A gradient entry left above its limit at the last test overrides any other code, 11 and 20
    // included. As lastidx starts at 1, a run stopped before its first test also reports 21.
    if (lastidx > 0) IERR = 21;
  }
  finish();
}

}  // namespace elec
