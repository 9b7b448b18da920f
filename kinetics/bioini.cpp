// Biological reactor set-up of a point: runs the reactor model on a copy of the inflows,
// shifts the inflows by the resulting rates over the reactor volume, and takes out of the
// unknowns the species that the reactor leaves without any source (LAP16).
//
// Tables: BIOSTR (rate row 1), BIOSTG (rate rows 2, 3, 4, 7 in slots 1-4) and BIOSTD (rate rows
// 5, 6, 8 in slots 1-3) hold the coefficient of each component row; NBIOPT the model species
// of a component row (rows 2 and 3: the biomass); BIOSUB row 8 the substrate's input species;
// RATES the 8 rates per reaction. Heterotrophic reactions are 1..NSUB, autotrophic ones
// NSUB+1..NTOT. Every index read from a table is checked: one outside its table is skipped.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/table_access.hpp"
#include "phases/phase_vars.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"

namespace elec {

namespace {

using kinetics::at;

double str(int c, int k) { return at(data::CSOL53.BIOTBA, c, 1, k); }
double stg(int c, int s, int k) { return at(data::CSOL53.BIOTBB, c, s, k); }
double std_(int c, int s, int k) { return at(data::CSOL53.BIOTBC, c, s, k); }
double rate(int j, int k) { return at(data::CSOL75.A1, j, k); }

int nsub() { return std::max(0, data::CSOLRD.IBIOT1); }
int ntot() { return std::max(nsub(), data::CSOLRD.IBIOT2); }
int ncrow() { return static_cast<int>(std::min(data::CSOL53.NBIOPT.extent(1), data::CSOL53.BIOTBA.extent(1))); }

// Growth-side change of component row c by heterotrophic reaction k (rate rows 1-4 and 7).
double growth_het(int c, int k) {
  return str(c, k) * rate(1, k) + stg(c, 1, k) * rate(2, k) + stg(c, 2, k) * rate(3, k) + stg(c, 3, k) * rate(4, k) +
         stg(c, 4, k) * rate(7, k);
}

// A + DELVAL, or a thousandth of A when that would be 0 or less.
void apply(base::ArrayRef<double, 1> X, long long i, double delval) {
  if (i < 1 || i > X.size()) return;
  const double a = X(i);
  X(i) = a + delval > 0.0 ? a + delval : 0.001 * a;
}

void trace(std::string_view fmt, std::initializer_list<base::Arg> args) {
  std::vector<std::string> lines;
  phases::add_lines(lines, fmt, args);
  phases::write_lines(lines);
}

// The input species names of the biological inflow components and their component rows.
struct InflowComponent {
  const char* name;
  int rows[2];
};
constexpr InflowComponent kInflowComponents[] = {
    {"H2OIN", {4, 0}},   {"CO2IN", {5, 7}},    {"NH3IN", {16, 8}},   {"O2IN", {9, 0}},
    {"HNO3IN", {10, 17}}, {"N2IN", {11, 0}},    {"H2SIN", {12, 13}},  {"H2SO4IN", {14, 0}},
    {"CH4IN", {15, 0}},  {"HCLIN", {18, 0}},   {"H3PO4IN", {19, 0}}, {"ACETACIDIN", {21, 0}},
    {"HNO2IN", {25, 22}},
};

std::string_view trimmed(std::string_view s) {
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

bool eliminated(int s) { return at(data::CSOL5H.IELIM, s) == 1; }

// Position of material code `code` in the material list, 0 when absent.
int material_position(int code) {
  int pos = 0;
  MATLOC(code, pos);
  return pos;
}

}  // namespace

void BIOINI(base::ArrayRef<double, 1> X) {
  const auto& c = data::CENGIN;
  const bool tr = phases::trace_on(4);
  const int ni = std::max(0, data::CSOL2A.NI);
  if (tr) {
    trace("(A,1PE12.4)", {"  ENTERING BIOINI,   REACVOL=", c.REACVOL});
    std::vector<double> v;
    for (int i = 1; i <= ni && i <= X.size(); ++i) v.push_back(X(i));
    kinetics::trace_list("      FINFLO:", v, 5, "(1PE12.5)");
  }
  // The reactor runs only with a volume and, for the steady state, a flow (for the time-step
  // reactor, a time step). Without them the inflows stay as they are.
  const bool timestep = c.TINC != 0.0;
  if (!(c.REACVOL > 0.0) || !(timestep ? c.DT > 0.0 : c.FLOWVOL > 0.0)) return;
  auto& rates = data::CSOL75.A1;
  if (!rates.allocated()) return;

  base::Array<double, 1> finflo(std::max(ni, 1));
  finflo.fill(0.0);
  for (int i = 1; i <= ni && i <= X.size(); ++i) finflo(i) = X(i);
  if (timestep) {
    BIOTM1(1, finflo.ref(), rates.ref());
  } else {
    if (tr) trace("(A,1PE13.5,A,E12.4)", {"      FLOWVOL=", c.FLOWVOL, "  DISOXY=", c.DISOXY});
    BIORM1(1, finflo.ref(), rates.ref());
  }

  const double vol = c.REACVOL;
  const int n1 = nsub(), n2 = ntot();
  if (tr) {
    trace("(/,A)", {"  BACK IN BIOINI, AFTER CALL TO BIORM1/BIOTM1"});
    for (int k = 1; k <= n1; ++k) {
      trace("(A,I4)", {"      HETEROTROPHIC REACTION", k});
      trace("(A,1PE12.5,A,E12.5)", {"        RATESH=", rate(1, k), "  RATEAH=", rate(2, k)});
      trace("(A,1PE12.5,A,E12.5)", {"        RATENH=", rate(3, k), "  RATENX=", rate(7, k)});
      trace("(A,1PE12.5,A,E12.5)", {"        RATECH=", rate(4, k), "  RATDAH=", rate(5, k)});
      trace("(A,1PE12.5,A,E12.5)", {"        RATDNH=", rate(6, k), "  RATDNX=", rate(8, k)});
    }
    for (int k = n1 + 1; k <= n2; ++k) {
      trace("(A,I4)", {"      AUTOTROPHIC REACTION", k});
      trace("(A,1PE12.5,A,E12.5,A,E12.5)", {"        RATESA=", rate(1, k), "  RATEAA=", rate(2, k), "  RATDAA=", rate(5, k)});
    }
  }
  // Substrates.
  for (int k = 1; k <= n1; ++k) {
    const double sub = at(data::CSOL52.BIOPAR, 8, k);
    if (!(sub >= 1.0)) continue;
    const int s = static_cast<int>(sub);
    if (s > ni) continue;
    const double delval = vol * growth_het(1, k);
    apply(X, s, delval);
    if (tr) trace("(A,I4,A,1PE12.5,A,E12.5)", {"      SUBSTRATE, ISUBIN=", s, "  DELVAL=", delval, " VALI NEW=", X(s)});
  }
  // Biomass of the heterotrophic and autotrophic reactions.
  for (int k = 1; k <= n2; ++k) {
    for (int j = 2; j <= 3; ++j) {
      const int b = at(data::CSOL53.NBIOPT, j, k);
      const int n = at(data::CSOL5H.NSPIN, b);
      if (b <= 0 || n < 1 || n > ni) continue;
      double delval = str(j, k) * rate(1, k) + std_(j, 1, k) * rate(5, k) + std_(j, 2, k) * rate(6, k);
      if (k <= n1) delval += std_(j, 3, k) * rate(8, k);
      delval *= vol;
      apply(X, n, delval);
      if (tr) {
        trace("(A,I4,A,I4,A,I4,A,I4)", {"      BIOMASS, I=", j, "  J=", k, "  NBIOPT(J,K)=", b, "  NSPIN=", n});
        trace("(A,1PE12.5,A,E12.5)", {"         DELVAL=", delval, "  VALI NEW=", X(n)});
      }
    }
  }
  // Inflow components.
  for (const InflowComponent& ic : kInflowComponents) {
    for (int j = 1; j <= ni; ++j) {
      if (trimmed(data::CSOL2J.SPNAME(j).view()) != ic.name) continue;
      double delval = 0.0;
      for (int row : ic.rows) {
        if (row <= 0) continue;
        double sum = 0.0;
        for (int k = 1; k <= n1; ++k) sum += growth_het(row, k);
        for (int k = n1 + 1; k <= n2; ++k) sum += str(row, k) * rate(1, k) + stg(row, 1, k) * rate(2, k);
        delval += vol * sum;
      }
      apply(X, j, delval);
      if (tr) trace("(A,A16,A,I4,A,1PE12.5,A,E12.5)", {"      ", ic.name, "  I=", j, "  DELVAL=", delval, " VALI NEW=", X(j)});
    }
  }
  LAP16();
  if (phases::trace_on(3)) {
    trace("(A)", {"   IN TRALAP (AFTER BIOREACTOR CHECK)"});
    std::vector<double> v;
    for (int sp = 1; sp <= data::CSOL2A.NU; ++sp) v.push_back(at(data::CSOL5H.IELIM, sp));
    kinetics::trace_list("             IELIM:", v, 10, "(I4)");
  }
}

void LAP16() {
  const int nbio = std::min<int>(std::max(0, data::CSOLRD.NBIOE), static_cast<int>(data::CSOL53.NBIOPT.extent(2)));
  if (nbio <= 0 || !(data::CENGIN.REACVOL > 0.0)) return;
  const auto& a = data::CSOL2A;
  const int nmat = std::max(0, data::CSOLRD.NMATL);
  std::vector<char> mark(static_cast<std::size_t>(nmat) + 1, 0);
  const int rows = ncrow();
  auto coef = [](int crow, int j, int r) {
    if (j == 1) return str(crow, r);
    if (j <= 4) return stg(crow, j - 1, r);
    return std_(crow, j - 4, r);
  };
  auto mark_materials = [&](int s) {
    for (int k = 1; k <= 10; ++k) {
      const int code = at(a.NCOMP, k, s);
      if (code < 1) break;
      const int pos = material_position(code);
      if (pos >= 1 && pos <= nmat) mark[static_cast<std::size_t>(pos)] = 1;
    }
  };
  // Propagation: a rate whose reactants are all gone cannot make its products.
  for (int pass = 1; pass <= 100; ++pass) {
    bool found = false;
    for (int r = 1; r <= nbio && !found; ++r) {
      for (int j = 1; j <= 6 && !found; ++j) {
        if (rate(j, r) == 0.0) continue;
        int reactants = 0, gone_reactants = 0, products = 0, gone_products = 0;
        for (int crow = 1; crow <= rows; ++crow) {
          const double x = coef(crow, j, r);
          const int s = at(data::CSOL53.NBIOPT, crow, r);
          const bool gone = s > 0 && eliminated(s);
          if (x < 0.0) {
            ++reactants;
            gone_reactants += gone;
          } else if (x > 0.0) {
            ++products;
            gone_products += gone;
          }
        }
        if (reactants == gone_reactants && products > gone_products) {
          // A rate that eliminates nothing new (its remaining products have no species)
          // changes nothing: the scan goes on instead of starting again.
          for (int crow = 1; crow <= rows; ++crow) {
            const int s = at(data::CSOL53.NBIOPT, crow, r);
            if (coef(crow, j, r) == 0.0 || s < 1 || s > a.NU || eliminated(s)) continue;
            LAP8(s);
            mark_materials(s);
            found = true;
          }
        }
      }
    }
    if (!found) break;
  }
  // Sweep: a species made only of marked materials has no source left.
  for (int s = 2; s <= a.NU; ++s) {
    if (eliminated(s)) continue;
    bool keep = false;
    for (int k = 1; k <= 10; ++k) {
      const int code = at(a.NCOMP, k, s);
      if (code < 1) break;
      const int pos = material_position(code);
      if (pos < 1 || pos > nmat || !mark[static_cast<std::size_t>(pos)]) {
        keep = true;
        break;
      }
    }
    if (!keep) LAP8(s);
  }
}

}  // namespace elec
