/*
 * Prints one block of results as fixed-width text on the report unit. Everything but the fitted
 * parameters in X comes from the shared work area, which must hold the calculated values before
 * the call. write_block_report writes its sections in a fixed order and branches on IPROP: 1
 * conductivity, 2 viscosity, 3 diffusivity. Numbers that might not be finite pass through one
 * Fields object, whose flag is read after the parameter sections and then cleared for each point.
 * That is how the returned NotFinite keeps parameters and points apart.
 */
#include "driver/report.hpp"

#include <cmath>
#include <string>

#include "base/format.hpp"
#include "base/units.hpp"
#include "driver/console.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

void put(std::string_view rec) { base::units().write(kReportUnit, rec); }

// Places text into a line at 1-based column col, growing the line when needed.
void place(std::string& line, std::size_t col, std::string_view text) {
  // With col 7 and three characters the line must reach 9 characters. Without the padding, replace
  // would throw once col - 1 lies past the end. col is unsigned and must be at least 1.
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// Viscosity and conductivity measurements at or below this count as absent. It is a float widened
// to double at each comparison, so both places that test it use the same rounded value.
constexpr float kSmall = 1e-35f;

// The fields of the report's numbers. A value that is not finite fills its field with
// asterisks, so that it never reads as a number, and is noted for the block's warnings.
struct Fields {
  bool bad = false;
  std::string mark(double v, std::string text) {
    // The text arrives already formatted, so the asterisks take over its exact length and the
    // columns stay aligned. The flag is only ever set here; clearing it is left to the user of the
    // object.
    if (std::isfinite(v)) return text;
    bad = true;
    return std::string(text.size(), '*');
  }
  std::string F(double v, int w, int d) { return mark(v, base::fmt_F(v, w, d)); }
  std::string G(double v, int w, int d) { return mark(v, base::fmt_G(v, w, d)); }
  std::string E(double v, int w, int d) { return mark(v, base::fmt_E(v, w, d)); }
};

}  // namespace

bool point_measured(int p) {
  const DriverWork& w = dw();
  // This is the threshold write_block_report applies before it forms a deviation, so a point found
  // unmeasured here keeps deviation 0 there.
  if (w.IPROP != 3) return w.YEXP(p) > static_cast<double>(kSmall);
  for (int e = 1; e <= w.NENT; ++e)
    if (w.DEXP(p, e) > 0.0) return true;
  return false;
}

void write_warnings(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    put("Warning: " + t);
    con_write(" Warning: " + t);
  }
}

void PRTCTL(int ICODE, int IUNIT) {
  const char esc = '\x1b';
  std::string r;
  if (ICODE == 1) {
    r = std::string(1, esc) + "(15" + esc + "(s0p15h0s0b4099t " + esc + "&l12D " + esc + "&a5L";
  } else if (ICODE == 2) {
    r = std::string(1, esc) + "E";
  } else {
    return;
  }
  r.resize(40, ' ');
  base::units().write(IUNIT, r);
}

NotFinite write_block_report(base::ArrayRef<const double, 1> X, int N) {
  DriverWork& w = dw();
  const int ncmp = w.NCMP;
  const int prop = w.IPROP;
  NotFinite out;
  Fields f;

  // 1-2. Printer set-up for wide conductivity tables; composition header.
  if (prop == 1 && ncmp >= 4) PRTCTL(1, kReportUnit);
  put("");
  {
    std::string r = " ";
    for (int k = 1; k <= ncmp; ++k) r += w.CMPNMS(k).view();
    put(r);
  }
  // 3. Diffusing entities.
  if (prop == 3) {
    put("");
    put(" Diffusing entities:");
    put("");
    for (int e = 1; e <= w.NENT; ++e) {
      std::string r = base::fmt_I(e, 2) + " ";
      for (int m = 1; m <= w.NENTC(e); ++m) {
        // A row holds five names: at m = 6 the full row is written and a new one starts with three
        // blanks, the width of the entity number and its blank. Without m > 1 the first name would
        // already break the row.
        if (m > 1 && (m - 1) % 5 == 0) {
          put(r);
          r = "   ";
        }
        r += w.ENTNAM(m, e).view();
      }
      put(r);
    }
  }
  // 4. Pair parameters.
  const int npairs = std::abs(w.NPAIRS);
  // The code 33 means three parameters per pair; for other codes the magnitude is itself the
  // count.
  const int npp = w.NBIP == 33 ? 3 : std::abs(w.NBIP);
  if (N > 0 && npairs > 0) {
    put("");
    put(" Parameters for: ");
    for (int k = 1; k <= npairs; ++k) {
      put(std::string(w.PAIRA(k).view()) + std::string(w.PAIRB(k).view()) +
          std::string(w.SLVNM1.view()) + std::string(w.SLVNM2.view()));
      std::string r = base::fmt_I(w.NBIP, 3);
      for (int j = 1; j <= npp; ++j) {
        // X holds the first parameter of all pairs, then the second of all pairs, and so on. With
        // two pairs, pair 1 owns entries 1, 3 and 5. An entry beyond N prints as 0.
        const base::idx at = k + npairs * (j - 1);
        const double v = at <= N ? X(at) : 0.0;
        r += prop == 1 ? f.G(v, 15, 8) : f.G(v, 13, 6);
      }
      put(r);
    }
  }
  // 5. Viscosity B parameters.
  int pos = w.NXBASE + 1;
  if (prop == 2 && N > w.NXBASE && w.NBPAR > 0 && w.NBSP > 0) {
    for (int b = 1; b <= w.NBSP; ++b) {
      std::string r = " B for " + std::string(w.BSPNAM(b).view());
      // IBOPT 2 stores two values per species, side by side in X; pos runs on from one species to
      // the next and stops at N.
      for (int k = 0; k < (w.IBOPT == 2 ? 2 : 1) && pos <= N; ++k) r += f.F(X(pos++), 10, 5);
      put(r);
    }
  }
  // Jumps past all NBPAR entries whether or not B lines were printed, so the mixing parameters are
  // read from the same place in both cases.
  if (prop == 2) pos = w.NXBASE + w.NBPAR + 1;
  // 6. Mixing-rule parameters.
  auto next = [&]() { return pos <= N ? X(pos++) : 0.0; };
  if (w.IMIXON == 1 && prop == 1) {
    for (int m = 1; m <= w.NMIXION; ++m) {
      put(std::string(w.SOLNMS(w.IMSV1).view()) + std::string(w.SOLNMS(w.IMSV2).view()) +
          std::string(w.SELNMS(w.IMIXION(m)).view()));
      auto m14 = [&f](double v) { return f.F(v, 14, 7); };
      std::string r = " ";
      switch (w.IMIXOPT) {
        case 1: r += m14(next()) + "  0.0   0.0   0.0   "; break;
        // The values are fetched into named locals because the operands of + may be evaluated in
        // either order; two calls of next() inside the expression could swap them.
        case 2: { const double p0 = next(), g0 = next(); r += m14(p0) + m14(g0) + "  0.0   0.0"; break; }
        case 3: { const double p0 = next(), p1 = next(); r += m14(p0) + "  0.0" + m14(p1) + "  0.0"; break; }
        case 4: {
          // X holds p0, p1, g0, g1, while the conductivity line shows them as p0, g0, p1, g1.
          const double p0 = next(), p1 = next(), g0 = next(), g1 = next();
          r += m14(p0) + m14(g0) + m14(p1) + m14(g1);
          break;
        }
        default: break;
      }
      put(r);
    }
  } else if (w.IMIXON == 1 && prop == 2) {
    // Viscosity has a single parameter set for the solvent pair, where conductivity reads one for
    // each of the NMIXION entries.
    put(std::string(w.SOLNMS(w.IMSV1).view()) + std::string(w.SOLNMS(w.IMSV2).view()));
    auto m12 = [&f](double v) { return f.F(v, 12, 5); };
    std::string r = " ";
    switch (w.IMIXOPT) {
      case 1: r += m12(next()) + "  0.0   0.0   0.0   0.0   0.0  "; break;
      case 2: { const double p0 = next(), g0 = next(); r += m12(p0) + "  0.0   0.0" + m12(g0) + "  0.0   0.0"; break; }
      case 3: { const double p0 = next(), p1 = next(); r += m12(p0) + m12(p1) + "  0.0   0.0   0.0   0.0"; break; }
      case 4: {
        const double p0 = next(), p1 = next(), g0 = next(), g1 = next();
        r += m12(p0) + m12(p1) + "  0.0" + m12(g0) + m12(g1) + "  0.0";
        break;
      }
      default: break;
    }
    put(r);
  }

  // Must be read before the point loop, which clears the flag.
  out.parameters = f.bad;

  // 7. Table heading.
  const std::string tc = "     T     C_orig.";
  // First column of entity e, right behind the temperature and the compositions, nine characters
  // each. With two components entity 1 starts at 28 and entity 2 at 55; the step of 27 is three
  // fields of nine.
  auto col = [&](int e) { return static_cast<std::size_t>(10 + 9 * ncmp + 27 * (e - 1)); };
  if (prop == 1) {
    std::string l(162, ' ');
    place(l, 1, tc);
    place(l, static_cast<std::size_t>(7 + 12 * ncmp), "      Con_exp        Kap_cal        Rel.dev   ");
    put(l);
  } else if (prop == 2) {
    if (ncmp == 1) {
      put("");
      put(tc + "  Vis_exp  Vis_abs   Vis_rel  Rel.dev");
    } else if (ncmp >= 2 && ncmp <= 4) {
      put("");
      put(tc + std::string(static_cast<std::size_t>(9 * (ncmp - 1)), ' ') +
          (ncmp == 3 ? "  Vis_exp  Vis_abs    Vis_rel  Rel.dev" : "  Vis_exp  Vis_abs  Vis_rel  Rel.dev"));
    }
  } else if (prop == 3) {
    put("");
    std::string l1(162, ' '), l2(162, ' '), l3(162, ' ');
    place(l3, 1, tc);
    for (int e = 1; e <= w.NENT; ++e) {
      place(l1, col(e), "          Entity " + std::to_string(e % 10));
      // The box is 1 + 1 + 24 + 1 = 27 single bytes, the width of one entity's group.
      std::string box = " \xDA" + std::string(24, '\xC4') + "\xBF";
      place(l2, col(e), box);
      place(l3, col(e), " 1e9*Dexp 1e9*Dcal  Rel.dev");
    }
    put(l1);
    put(l2);
    put(l3);
  }

  // 8. Point lines. A point without a measured value has deviation 0 and still counts in the
  // average's divisor; the block's warnings say how many there are.
  double sum = 0.0;
  for (int p = 1; p <= w.NPT; ++p) {
    f.bad = false;
    double d = 0.0;
    if (prop == 1) {
      if (w.YEXP(p) > static_cast<double>(kSmall)) d = w.YCAL(p) / w.YEXP(p) - 1.0;
      std::string l(162, ' ');
      std::string a = base::fmt_F(w.TPT(p), 7, 2);
      for (int k = 1; k <= ncmp; ++k) a += base::fmt_E(w.CPT(p, k), 11, 4);
      place(l, 1, a);
      // With two components the text before this is 7 + 22 = 29 characters long and this group
      // starts at column 33, which leaves three blanks.
      place(l, static_cast<std::size_t>(11 + 11 * ncmp),
            base::fmt_G(w.YEXP(p), 15, 4) + f.G(w.YCAL(p), 15, 4) + f.F(d, 13, 4));
      put(l);
    } else if (prop == 2) {
      if (w.YEXP(p) > static_cast<double>(kSmall)) {
        // The flag tells which calculated value the measurement is comparable with: 0 the one
        // under Vis_rel, 1 the one under Vis_abs. With another flag the deviation stays 0.
        if (w.IFLGPT(p) == 0) d = w.YCAL(p) / w.YEXP(p) - 1.0;
        else if (w.IFLGPT(p) == 1) d = w.YCAL2(p) / w.YEXP(p) - 1.0;
      }
      if (ncmp <= 4) {
        std::string r = base::fmt_F(w.TPT(p), 9, 2);
        for (int k = 1; k <= ncmp; ++k) r += base::fmt_F(w.CPT(p, k), 10, 5);
        const int wv = ncmp == 2 ? 11 : 10;
        r += base::fmt_F(w.YEXP(p), wv, 4) + f.F(w.YCAL2(p), wv, 4) + f.F(w.YCAL(p), wv, 4) +
             f.F(d, wv, 3);
        put(r);
      } else if (!std::isfinite(w.YCAL(p)) || !std::isfinite(w.YCAL2(p)) || !std::isfinite(d)) {
        f.bad = true;  // no point lines: the value is only noted
      }
    } else if (prop == 3) {
      std::string l(162, ' ');
      std::string a = base::fmt_F(w.TPT(p), 9, 2);
      for (int k = 1; k <= ncmp; ++k) a += base::fmt_F(w.CPT(p, k), 9, 5);
      place(l, 1, a);
      int nd = 0;
      for (int e = 1; e <= w.NENT; ++e) {
        const double dexp = w.DEXP(p, e), dcal = w.DCAL(p, e);
        std::string g;
        // An entity without a measurement shows only its calculated value and is left out of nd,
        // so it does not dilute the point's mean.
        if (dexp <= 0.0) {
          g = std::string(9, ' ') + f.F(1e9 * dcal, 9, 4);
        } else {
          const double r = dcal / dexp - 1.0;
          g = base::fmt_F(1e9 * dexp, 9, 4) + f.F(1e9 * dcal, 9, 4) + f.F(r, 9, 3);
          d += r;
          ++nd;
        }
        place(l, col(e), g);
      }
      // The mean is signed: entity deviations of 0.1 and -0.1 give 0 for the point. The absolute
      // value is taken only when the point enters the sum.
      d = nd > 0 ? d / nd : 0.0;
      put(l);
    }
    // A deviation that is not finite stays out of the sum (the average still divides by NPT).
    if (std::isfinite(d)) sum += std::fabs(d);
    else f.bad = true;
    if (f.bad) out.points.push_back(p);
  }
  // 9. Average deviation, over all points of the block.
  if (w.NPT > 0) {
    put("");
    // Point lines show deviations as fractions, this line as a percentage: two points with 0.1 and
    // 0 give 5.00%.
    put(" Average relative deviation: " + base::fmt_F(100.0 * sum / w.NPT, 6, 2) + "%");
  }
  return out;
}

}  // namespace elec
