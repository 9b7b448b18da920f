// Solid amount limits: the redistribution of the inflow material over chosen input species
// (INFLMAX), the placing of a whole salt inflow into its solids (SSLDMOL) and the test whether
// the inflow is nothing but one solid's input species (SSLDMOL1).
//
// Naming rule between an input species and its solid: the base of an input species is its
// name before the first "IN "; its solid is base + "PPT", or the base itself for a name with a
// ".". The input species of a solid variable is the part of its name before "PPT " (the whole
// trimmed name for a name with a ".") + "IN".
#include <cmath>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "numerics/linear_program.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "services/names.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;

namespace {

double value(int v) { return vars::value(v); }

std::string solid_of_input(std::string_view in_name) {
  const std::size_t p = in_name.find("IN ");
  std::string base(base::trim_right(in_name.substr(0, p == std::string_view::npos ? in_name.size() : p)));
  if (in_name.find('.') != std::string_view::npos) return base;
  return base + "PPT";
}

std::string input_of_solid(std::string_view solid_name) {
  if (solid_name.find('.') != std::string_view::npos) return std::string(base::trim(solid_name)) + "IN";
  const std::size_t p = solid_name.find("PPT ");
  return std::string(base::trim_right(solid_name.substr(0, p == std::string_view::npos ? solid_name.size() : p))) + "IN";
}

// The inflows of the input species from their feed variables at the current "FRAC" (written
// back into the inflow variables): x(j) for j = 1..NI, x(0) unused.
void inflows(std::vector<double>& x) {
  const int ni = std::max(0, data::CSOL2A.NI);
  x.assign(static_cast<std::size_t>(ni + 1), 0.0);
  case_steps::inflows_from_feed_variables(base::ArrayRef<double, 1>(x.data() + 1, ni));
}

}  // namespace

void INFLMAX(base::ArrayRef<const double, 1> X, base::ArrayRef<const int, 1> LIST, base::ArrayRef<double, 1> XOUT) {
  const auto& a = data::CSOL2A;
  const int ni = std::min<int>({std::max(0, a.NI), static_cast<int>(X.size()), static_cast<int>(XOUT.size())});
  const int nmat = std::max(0, data::CSOLRD.NMATL);
  std::vector<double> b(static_cast<std::size_t>(std::max(nmat, 1)), 0.0);
  for (int j = 1; j <= ni; ++j) {
    for (int c = 1; c <= 10 && j <= a.NICOMP.extent(2); ++c) {
      const int code = a.NICOMP(c, j);
      if (code == 0) break;
      int pos = 0;
      MATLOC(code, pos);
      if (pos >= 1 && pos <= nmat) b[static_cast<std::size_t>(pos - 1)] += a.CIROMP(c, j) * X(j);
    }
  }
  const int nw = 2 * std::max(data::PROBQO.MAXINP, ni) + 1 + nmat;
  std::vector<double> w(static_cast<std::size_t>(nw), 0.0);
  for (int i = 1; i <= LIST.size(); ++i) {
    const int j = LIST(i);
    if (j <= 0) break;
    if (j <= ni) w[static_cast<std::size_t>(j - 1)] = 3.0;
  }
  for (int j = 1; j <= ni; ++j) XOUT(j) = 0.0;
  int ierr = 0;
  LPSUBC(nmat, ni, base::ArrayRef<double, 1>(w.data(), nw), base::ArrayRef<double, 1>(XOUT.data(), ni),
         base::ArrayRef<double, 1>(b.data(), nmat), 1e-4, ierr);
}

void SSLDMOL(int MODE, int& IER, base::ArrayRef<double, 1> X) {
  IER = 0;
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  const int ni = std::min<int>(std::max(0, a.NI), static_cast<int>(X.size()));
  double mw = 0.0;
  if (MODE < 1) {
    std::vector<double> in;
    inflows(in);
    for (int j = 1; j <= ni; ++j) {
      X(j) = in[static_cast<std::size_t>(j)];
      mw += X(j) * at(data::CSOL2F.AMWIN, j);
    }
  }
  std::vector<int> list;
  double tot = 0.0, slist = 0.0;
  for (int j = 1; j <= ni; ++j) {
    tot += X(j);
    if (LOOKUPVNAME(solid_of_input(at(data::CSOL2J.SPNAME, j).view())) > 1) {
      list.push_back(j);
      slist += X(j);
    }
  }
  // An empty inflow cannot be placed into solids: nothing changes.
  if (!(tot + slist > 0.0)) {
    IER = 1;
    return;
  }
  list.push_back(0);
  if (std::abs(tot - slist) / (tot + slist) > 1e-10) {
    std::vector<double> xmax(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
    std::vector<double> xin(X.data(), X.data() + ni);
    INFLMAX(base::ArrayRef<const double, 1>(xin.data(), ni),
            base::ArrayRef<const int, 1>(list.data(), static_cast<base::idx>(list.size())),
            base::ArrayRef<double, 1>(xmax.data(), ni));
    for (int j = 1; j <= ni; ++j) X(j) = xmax[static_cast<std::size_t>(j - 1)] < 1e-14 ? 0.0 : xmax[static_cast<std::size_t>(j - 1)];
  }
  double t2 = 0.0, s2 = 0.0;
  for (int j = 1; j <= ni; ++j) t2 += X(j);
  for (int j : list)
    if (j > 0) s2 += X(j);
  if (!(t2 + s2 > 0.0) || std::abs(t2 - s2) / (t2 + s2) > 1e-8) {
    IER = 1;
    return;
  }
  const auto& kv = data::CSOL3L.KV;
  const auto unknown = [&](int v) { return v >= 1 && v <= data::CSOL3L.N(1) && kv(5, v) == 1; };
  if (unknown(st.NVPTR)) vars::set(st.NVPTR, 0.0);
  if (unknown(st.NLIQPT)) vars::set(st.NLIQPT, 0.0);
  int last = 0;
  double last_mw = 0.0;
  for (int j = 1; j <= ni; ++j) {
    if (!(X(j) > 0.0)) continue;
    const int v = LOOKUPNAMEV(solid_of_input(at(data::CSOL2J.SPNAME, j).view()));
    if (v <= 0) continue;
    vars::set(v, std::max(0.0, X(j) - (value(st.NVPTR) + value(st.NLIQPT))));
    last = v;
    last_mw = at(data::CSOL2F.AMWIN, j);
  }
  const auto& c = data::CSOL2E;
  double ms = 0.0;
  for (int i = 1; i <= a.NU; ++i) {
    double x = value(at(data::CSOL5D.IVS, i));
    if (at(c.IVAP, i) > 0) x *= value(st.NVPTR);
    else if (at(c.IAQ, i) > 0 || at(c.IION, i) > 0 || i == 1) x *= value(st.NLIQPT);
    ms += x * at(data::CSOL2F.AMWSPE, i);
  }
  // The mass correction needs a molar mass to divide by and a non-zero total mass.
  if (last > 0 && last_mw > 0.0 && ms + mw != 0.0 && std::abs((ms - mw) / (ms + mw)) > 1e-8)
    vars::set(last, value(last) - (ms - mw) / last_mw);
}

void SSLDMOL1(int LV, int& IFLAG) {
  IFLAG = 1;
  if (LV < 1) return;
  const int ni = std::max(0, data::CSOL2A.NI);
  std::vector<double> x;
  inflows(x);
  double tot = 0.0;
  int positive = 0;
  for (int j = 1; j <= ni; ++j) {
    tot += x[static_cast<std::size_t>(j)];
    if (x[static_cast<std::size_t>(j)] > 0.0) ++positive;
  }
  if (tot <= 0.0 || positive > 4) return;
  const int J = LOOKUPSPNAME(input_of_solid(phases::variable_name(LV)));
  if (J < 2) return;
  const int list[2] = {J, 0};
  std::vector<double> xmax(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
  INFLMAX(base::ArrayRef<const double, 1>(x.data() + 1, ni), base::ArrayRef<const int, 1>(list, 2),
          base::ArrayRef<double, 1>(xmax.data(), ni));
  double all = 0.0, others = 0.0;
  for (int j = 1; j <= ni; ++j) {
    all += xmax[static_cast<std::size_t>(j - 1)];
    if (j != J) others += xmax[static_cast<std::size_t>(j - 1)];
  }
  if (all != 0.0 && std::abs(others / all) <= 1e-12) IFLAG = 0;
}

}  // namespace elec
