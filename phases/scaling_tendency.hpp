// Scaling tendency of one listed solid, shared by the point tendencies (SOLSCA), the
// pre-scaling tendencies (SOLPRESCALE) and the K-value table (SOLCAL).
#pragma once

#include <vector>

#include "base/array.hpp"

namespace elec::phases::scaling {

constexpr double kScale = 4.016531661798922;  // ln 55.508..., molality to mole-fraction scale
constexpr double kLn10 = 2.302585;

// The state the tendencies are formed at: mode 1 from the caller's vectors, otherwise from the
// current values of the variables.
struct State {
  int mode = 2;
  double T = 0.0, P = 0.0;
  base::ArrayRef<const double, 1> xln, gln;
  std::vector<double> lnk_table, gibbs;
  bool lnk_done = false, gibbs_done = false;
  // The tendencies at the end of a point (rather than the pre-scaling ones).
  bool point = false;

  // ln x + ln gamma of species s.
  double term(int s) const;
};

// Result for one listed solid: whether it has a tendency, X = ln of the tendency, and the ln K
// that the table reports.
struct Tendency {
  bool has = false;
  double x = 0.0;
  double lnk_reported = 0.0;
};

// Data row r of listed solid k (0 outside the table).
double row(int r, int k);
// Tendency of listed solid k at the state st (its K values and Gibbs energies are cached there).
Tendency tendency(int k, State& st);
// Mode 1: the state at TC (Celsius) and P (atm); otherwise the point's "T" and "PT".
void init_state(State& st, int mode, double tc, double p);

}  // namespace elec::phases::scaling
