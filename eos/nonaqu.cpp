// One equilibrium point without water: a feed of vapour-phase species only is flashed into a
// vapour and an organic liquid (ORGANIC), a feed of solids only passes through as a solid
// phase with its enthalpy, heat capacity and volume; anything else is handed back (STATUS 1)
// to the regular solve. The result vectors are those of a regular solve: the stream vector
// (sections by IGC), the species vector and the scaling tendencies (all 0).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// The stem of a name: the text before the first occurrence of the suffix followed by a blank
// (the name taken blank-padded to 17 characters); empty when there is none.
std::string stem(std::string_view name, std::string_view suffix) {
  std::string padded(name.substr(0, std::min<std::size_t>(name.size(), 16)));
  padded.resize(17, ' ');
  const std::size_t p = padded.find(std::string(suffix) + " ");
  return p == std::string::npos ? std::string() : std::string(base::trim_right(std::string_view(padded).substr(0, p)));
}

// The stem of a solid: the name before "PPT ", or for a hydrate (a name with a point) the name
// up to its first blank.
std::string solid_stem(std::string_view name) {
  if (name.find('.') != std::string_view::npos) {
    const std::size_t b = name.find(' ');
    return std::string(name.substr(0, b));
  }
  return stem(name, "PPT");
}

std::string input_stem(int i) { return stem(data::CSOL2J.SPNAME(i).view(), "IN"); }

// Places every positive inflow on the first of the candidates first..last whose stem (by
// stem_of) equals the stem of its input species: amount by candidate, the input species of
// each candidate, the placed sum. False when some inflow has no candidate.
template <class StemOf>
bool place_inflows(base::ArrayRef<double, 1> flow, int ni, int first, int last, StemOf stem_of,
                   std::vector<double>& amount, std::vector<int>& input_of, double& sum) {
  sum = 0.0;
  for (int i = 1; i <= ni; ++i) {
    if (!(flow(i) > 0.0)) continue;
    const std::string s = input_stem(i);
    int match = 0;
    for (int k = first; k <= last && !s.empty() && match == 0; ++k)
      if (stem_of(k) == s) match = k;
    if (match == 0) return false;
    amount[static_cast<std::size_t>(match)] += flow(i);
    input_of[static_cast<std::size_t>(match)] = i;
    sum += flow(i);
  }
  return true;
}

struct Out {
  base::ArrayRef<double, 1> stream;
  const base::Array<int, 1>& igc = data::CTRA2A.IGC;
  double& at(int section, int k) const { return stream(igc(section) + k); }
};

// Flash mode and first target of a calculation mode; false for a mode the branch does not serve.
bool flash_mode(int MODE, double t1, double F, int& fmode, double& r1) {
  r1 = t1;
  if (MODE <= 1) {
    fmode = 0;
    return true;
  }
  switch (MODE) {
    case 2: fmode = 1; r1 = 1e-8; return true;
    case 3: fmode = 2; r1 = 1e-8; return true;
    // The first target is a vapour fraction of the feed, as in modes 2, 3, 6 and 7 (the flash
    // takes it times the feed): a fraction 0.999999 of it, not 0.999999 times the feed, which
    // the flash would take times the feed again.
    case 4: fmode = 1; r1 = 0.999999; return true;
    case 5: fmode = 2; r1 = 0.999999; return true;
    case 6: fmode = 1; r1 = t1 / F; return true;
    case 7: fmode = 2; r1 = t1 / F; return true;
    case 8: fmode = 1; return true;
    case 9: fmode = 2; return true;
    case 10: fmode = 7; return true;
    case 11: fmode = 8; return true;
    case 12: fmode = 6; return true;
    case 21: fmode = 9; r1 = 1000.0 * t1; return true;
    default: return false;
  }
}

// The start of a filled result: the section table, the three vectors 0, the temperature
// (degrees Celsius) and the pressure in sections 2, 4, 6 and 8.
void start_result(const Out& out, base::ArrayRef<int, 1> sections, base::ArrayRef<double, 1> species,
                  base::ArrayRef<double, 1> scaling, double tc, double p) {
  for (int k = 1; k <= 12; ++k) sections(k) = out.igc(k);
  for (int k = 1; k <= species.size(); ++k) species(k) = 0.0;
  for (int k = 1; k <= out.stream.size(); ++k) out.stream(k) = 0.0;
  for (int k = 1; k <= scaling.size(); ++k) scaling(k) = 0.0;
  for (const int s : {2, 4, 6, 8}) {
    out.at(s, 2) = tc;
    out.at(s, 3) = p;
  }
}

void save_results(base::ArrayRef<double, 1> stream, base::ArrayRef<double, 1> species, base::ArrayRef<double, 1> scaling) {
  auto& c = data::CSOL116;
  for (int k = 1; k <= std::min<int>(c.A1.size(), stream.size()); ++k) c.A1(k) = stream(k);
  for (int k = 1; k <= std::min<int>(c.A2.size(), species.size()); ++k) c.A2(k) = species(k);
  for (int k = 1; k <= std::min<int>(c.A3.size(), scaling.size()); ++k) c.A3(k) = scaling(k);
}

// Inflow values into the inflow variables; variables without a value slot get one in a range
// no species variable uses (after the four per-species blocks of the value vector).
void store_inflows(base::ArrayRef<double, 1> inflow, int ni) {
  auto& infvar = data::CENGIN.INFVAR;
  if (vars::of(infvar, 1) <= 0) LAP6();
  auto& kv = data::CSOL3L.KV;
  auto& av = data::CSOL3L.AV;
  const int base = 100 + 4 * data::PROBQO.MAXSPE;
  for (int i = 1; i <= ni; ++i) {
    const int v = vars::of(infvar, i);
    if (v < 1 || !kv.allocated() || v > kv.extent(2)) continue;
    // A slot is given to a variable that has none on every call, not only after a fresh
    // layout: a variable that has one keeps it, so later calls change nothing.
    if (kv(8, v) <= 0 && av.allocated() && base + i <= av.size()) kv(8, v) = base + i;
    vars::set(v, inflow(i));
  }
}

}  // namespace

void NONAQU(int MODE, int& /*I2*/, double TC, double P, base::ArrayRef<double, 1> FLOW, double SPEC1, double SPEC2,
            double SPEC3, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPECIES,
            base::ArrayRef<double, 1> SCALING, base::ArrayRef<int, 1> IGCW, int& STATUS) {
  STATUS = 1;
  const auto& a = data::CSOL2A;
  const auto& names = data::CSOL2J;
  const int S = data::PROBQO.MAXSPE;
  const int ni = std::min<int>(std::max(0, a.NI), static_cast<int>(FLOW.size()));
  const int np = std::max(0, a.NP);
  auto& tg = data::CENGIN.NATGT;
  if (!tg.allocated()) tg.allocate(3);
  tg(1) = SPEC1;
  tg(2) = SPEC2;
  tg(3) = SPEC3;
  double F = 0.0;
  for (int i = 1; i <= ni; ++i) F += FLOW(i);

  const bool excluded = data::CSOL127.MSEFRAME != 0 && modelfile::control_item(123) <= 0;
  int fmode = 0;
  double r1 = 0.0;
  const bool dry = ni >= 1 && F > 0.0 && FLOW(1) / F < 1e-5;
  if (dry && !excluded && flash_mode(MODE, SPEC1, F, fmode, r1)) {
    tg(1) = r1;
    if (MODE == 21) tg(2) = SPEC2;
    Out out{STREAM};
    const auto& mw_in = data::CSOL2F.AMWIN;

    // Feed by vapour-phase species: each inflow goes to the first vapour-phase species of its
    // stem.
    std::vector<double> feed(static_cast<std::size_t>(S + 1), 0.0);
    std::vector<int> input_of(static_cast<std::size_t>(S + 1), 0);
    double sum = 0.0;
    bool all_vapour = np > 0 && place_inflows(FLOW, ni, 1, np, [&](int j) { return stem(names.VNAME(j + 1).view(), "VAP"); },
                                               feed, input_of, sum);
    if (all_vapour && std::fabs(sum - F) > 1e-16) all_vapour = false;

    if (all_vapour) {
      std::vector<double> x(static_cast<std::size_t>(np + 5), 0.0), y(x);
      double V = 0.0, L = 0.0, tout = 0.0, pout = 0.0, hv = 0.0, hl = 0.0, cpt = 0.0, cpv = 0.0, cpl = 0.0;
      int ierr = 0;
      ORGANIC(0, TC, P, fmode, np, base::ArrayRef<const double, 1>(&feed[1], np),
              base::ArrayRef<const double, 1>(&tg(1), 3), V, L, tout, pout, hv, hl,
              base::ArrayRef<double, 1>(x.data(), np), base::ArrayRef<double, 1>(y.data(), np), ierr, cpt, cpv, cpl);
      if (L > 1e-16 && x[0] > 0.33) {
        STATUS = 1;  // too wet for this branch: the regular solve takes the point
      } else {
        STATUS = ierr > 0 ? ierr + 1000 : ierr;
        start_result(out, IGCW, SPECIES, SCALING, tout, pout);
        if (V > 0.0)
          for (int j = 1; j <= np; ++j) SPECIES(j + 1) = y[static_cast<std::size_t>(j - 1)];
        SPECIES(S + 1) = tout + 273.15;
        SPECIES(S + 2) = pout;
        SPECIES(S + 3) = V;
        SPECIES(S + 4) = 0.0;
        if (L > 0.0) {
          SPECIES(S + 6) = x[0];
          for (int j = 2; j <= np; ++j) {
            const std::string s = stem(names.VNAME(j + 1).view(), "VAP");
            for (int k = 1; k <= a.NU && !s.empty(); ++k)
              if (stem(names.VNAME(k).view(), "AQ") == s) {
                SPECIES(S + 5 + k) = x[static_cast<std::size_t>(j - 1)];
                break;
              }
          }
          SPECIES(2 * S + 6) = L;
        }
        double mv = 0.0, ml = 0.0;
        for (int j = 1; j <= np; ++j) {
          const int i = input_of[static_cast<std::size_t>(j)];
          if (i == 0) continue;
          const double yj = y[static_cast<std::size_t>(j - 1)], xj = x[static_cast<std::size_t>(j - 1)];
          out.at(5, i) = V * yj;
          out.at(7, i) = L * xj;
          mv += V * yj * mw_in(i);
          ml += L * xj * mw_in(i);
        }
        out.at(6, 1) = V;
        out.at(6, 4) = hv;
        out.at(6, 10) = mv;
        out.at(8, 1) = L;
        out.at(8, 4) = hl;
        out.at(8, 10) = ml;
        out.at(4, 1) = 0.0;
        out.at(4, 10) = 0.0;
        out.at(10, 2) = V + L;
        out.at(10, 5) = mv + ml;
        out.at(10, 6) = hv + hl;
        out.at(10, 11) = cpt;
        // Gas viscosity and thermal conductivity when the model carries them.
        for (const auto& [name, k] : {std::pair<const char*, int>{"VISGAS", 15}, {"THERMGAS", 17}}) {
          const int iv = IVQT(name);
          if (iv >= 1 && iv <= data::CSOL3L.KV.extent(2) && data::CSOL3L.KV(8, iv) > 0) out.at(6, k) = vars::value(iv);
        }
        std::vector<double> prop(static_cast<std::size_t>(S + 5), 0.0);
        std::vector<double> res(static_cast<std::size_t>(2 * S + 10), 0.0);
        int n = 0, pe = 0;
        if (V > 0.0) {
          prop[0] = tout;
          prop[1] = pout;
          prop[2] = V;
          for (int j = 1; j <= np; ++j) prop[static_cast<std::size_t>(j + 2)] = y[static_cast<std::size_t>(j - 1)];
          EQPROPD(14, prop.data(), n, res.data(), pe);
          const double v = res[0];
          out.at(6, 5) = v > 0.0 ? V / v : 0.0;
          out.at(6, 8) = v / 1000.0;
          out.at(6, 11) = cpv;
          out.at(10, 3) += v / 1000.0;
          double sv = 0.0;
          STDLIQVOL(3, 0, &SPECIES(1), sv);
          out.at(6, 18) = sv * V;
          out.at(10, 18) = sv * V;
        }
        if (L > 0.0) {
          std::fill(prop.begin(), prop.end(), 0.0);
          prop[0] = tout;
          prop[1] = pout;
          prop[2] = L;
          for (int j = 1; j <= np; ++j) {
            std::string liq = stem(names.VNAME(j + 1).view(), "VAP") + "AQ";
            if (liq == "H2OAQ") liq = "H2O";
            const int k = LOOKUPVNAME(liq);
            if (k >= 1 && k + 2 < static_cast<int>(prop.size())) prop[static_cast<std::size_t>(k + 2)] = x[static_cast<std::size_t>(j - 1)];
          }
          EQPROPD(16, prop.data(), n, res.data(), pe);
          const double v = res[0];
          out.at(8, 5) = v > 0.0 ? L / v : 0.0;
          out.at(8, 8) = v / 1000.0;
          out.at(8, 11) = cpl;
          out.at(10, 3) += v / 1000.0;
          double sl = 0.0;
          STDLIQVOL(2, 0, &SPECIES(S + 6), sl);
          out.at(8, 18) = sl * L;
          out.at(10, 18) += sl * L;
        }
        save_results(STREAM, SPECIES, SCALING);
      }
    } else if (FLOW(1) <= 0.0 && fmode == 0) {
      // Solids only: each inflow goes to the first solid of its stem.
      std::vector<double> amount(static_cast<std::size_t>(S + 1), 0.0);
      std::vector<int> input_of_solid(static_cast<std::size_t>(S + 1), 0);
      double matched = 0.0;
      const bool all_solid = a.NU >= 2 && place_inflows(FLOW, ni, 2, a.NU, [&](int k) { return solid_stem(names.VNAME(k).view()); },
                                                         amount, input_of_solid, matched);
      if (all_solid && std::fabs(matched - F) <= 1e-16) {
        STATUS = 0;
        start_result(out, IGCW, SPECIES, SCALING, TC, P);
        for (int k = 1; k <= a.NU; ++k) SPECIES(k) = amount[static_cast<std::size_t>(k)];
        SPECIES(S + 1) = TC + 273.15;
        SPECIES(S + 2) = P;
        SPECIES(S + 3) = 0.0;
        SPECIES(S + 4) = matched;
        double N = 0.0, W = 0.0;
        for (int i = 1; i <= ni; ++i) {
          out.at(3, i) = FLOW(i);
          N += FLOW(i);
          W += FLOW(i) * mw_in(i);
        }
        out.at(4, 1) = N;
        out.at(4, 10) = W;
        out.at(10, 2) = N;
        out.at(10, 5) = W;
        std::vector<double> prop(static_cast<std::size_t>(S + 5), 0.0), res(static_cast<std::size_t>(2 * S + 10), 0.0);
        prop[0] = TC;
        prop[1] = 0.0;  // evaluated at 1 atm
        for (int k = 1; k <= a.NU; ++k) prop[static_cast<std::size_t>(k + 1)] = amount[static_cast<std::size_t>(k)];
        int n = 0, pe = 0;
        EQPROPD(11, prop.data(), n, res.data(), pe);
        const double H = res[0];
        prop[0] = TC + 0.1;
        EQPROPD(11, prop.data(), n, res.data(), pe);
        const double H1 = res[0];
        // Solids without a molar mass or a volume give no heat capacity per mass or density.
        const double cp = W > 0.0 ? (H1 - H) / 0.10000000149011612 / W : 0.0;
        out.at(4, 4) = H;
        out.at(10, 6) = H;
        out.at(4, 11) = cp;
        out.at(10, 11) = cp;
        prop[0] = TC;
        EQPROPD(15, prop.data(), n, res.data(), pe);
        const double v = res[0];
        out.at(4, 5) = v > 0.0 ? N / v : 0.0;
        out.at(4, 8) = v / 1000.0;
        out.at(10, 3) = v / 1000.0;
        save_results(STREAM, SPECIES, SCALING);
      }
    }
  }
  store_inflows(FLOW, ni);
}

}  // namespace elec
