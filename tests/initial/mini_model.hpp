// Hand-built model tables for the tests of the initial-estimate builder: species and input
// species with their compositions, charges and class markers, written straight into the
// module records (no model file).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"

namespace mini {

struct Sp {
  std::string name;  // the class ending decides the marker: AQ, ION, VAP, PPT, SOL, "."
  double charge;
  std::vector<std::pair<int, double>> comp;  // (material code, coefficient)
};
struct In {
  std::string name;
  std::vector<std::pair<int, double>> comp;
};

using fixture::fresh;

// Position (1-based) of `ending` at the end of the trimmed name, 0 when it does not end so.
inline int ending_at(const std::string& n, const std::string& ending) {
  if (n.size() <= ending.size() || n.compare(n.size() - ending.size(), ending.size(), ending))
    return 0;
  return static_cast<int>(n.size() - ending.size()) + 1;
}

// The model file's list of solid-type species (precipitates, dotted, solution, suspended and
// LT species, in species order), which numbers the columns of the per-solid tables; rebuild it
// after changing a class marker.
inline void solid_list() {
  using namespace data;
  const auto& e = CSOL2E;
  const int nu = CSOL2A.NU;
  fresh(CSOL2G.SLDSPN, std::max(nu, 1));
  int n = 0;
  for (int k = 1; k <= nu; ++k)
    if (e.IPPT(k) + e.IDOT(k) + e.ISOL(k) + e.ISUS(k) + e.ILT(k) >= 1) CSOL2G.SLDSPN(++n) = k;
}

// Loads the species and input species; `extra` spare species slots beyond NU.
inline void load(const std::vector<Sp>& sp, const std::vector<In>& in, int np = 0) {
  using namespace data;
  const int nu = static_cast<int>(sp.size()), ni = static_cast<int>(in.size());
  const int ns = nu + 5, nis = ni + 5;
  auto& a = CSOL2A;
  a.NU = nu;
  a.NI = ni;
  a.NP = np;
  a.MBCH = 1;
  a.MBCO = 8;
  fresh(a.NCOMP, 10, ns);
  fresh(a.NCUMP, 10, ns);
  fresh(a.CROMP, 10, ns);
  fresh(a.NICOMP, 10, nis);
  fresh(a.NICUMP, 10, nis);
  fresh(a.CIROMP, 10, nis);
  auto& e = CSOL2E;
  for (auto* m : {&e.IAQ, &e.IDOT, &e.IION, &e.IPPT, &e.ISOL, &e.IVAP, &e.ISUS, &e.ILT, &e.ICPI,
                  &e.ICPM})
    fresh(*m, ns);
  fresh(e.IIN, nis);
  fresh(CSOL2F.ZERM, ns);
  fresh(CSOL2J.VNAME, ns);
  fresh(CSOL2J.SPNAME, nis);
  for (int j = 1; j <= nu; ++j) {
    const Sp& s = sp[j - 1];
    CSOL2J.VNAME(j) = s.name;
    CSOL2F.ZERM(j) = s.charge;
    for (std::size_t k = 0; k < s.comp.size(); ++k) {
      a.NCOMP(k + 1, j) = a.NCUMP(k + 1, j) = s.comp[k].first;
      a.CROMP(k + 1, j) = s.comp[k].second;
    }
    e.IAQ(j) = ending_at(s.name, "AQ");
    e.IION(j) = ending_at(s.name, "ION");
    e.IVAP(j) = ending_at(s.name, "VAP");
    e.IPPT(j) = ending_at(s.name, "PPT");
    e.ISOL(j) = ending_at(s.name, "SOL");
    const auto dot = s.name.find('.');
    e.IDOT(j) = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
  }
  for (int i = 1; i <= ni; ++i) {
    const In& s = in[i - 1];
    CSOL2J.SPNAME(i) = s.name;
    e.IIN(i) = ending_at(s.name, "IN");
    for (std::size_t k = 0; k < s.comp.size(); ++k) {
      a.NICOMP(k + 1, i) = a.NICUMP(k + 1, i) = s.comp[k].first;
      a.CIROMP(k + 1, i) = s.comp[k].second;
    }
  }
  solid_list();
}

inline void clear() { data::fresh_state(); }

// Water, its ions, sodium chloride in solution and as a solid, water vapour.
// Species: 1 H2O, 2 H2OVAP, 3 HION, 4 OHION, 5 NAION, 6 CLION, 7 NACLAQ, 8 NACLPPT.
// Materials: 1 H, 8 O, 11 Na, 17 Cl. Input species: 1 H2OIN, 2 NACLIN.
// `extra` species follow species 8.
inline void water_nacl(const std::vector<Sp>& extra = {}) {
  std::vector<Sp> sp = {{"H2O", 0, {{1, 2}, {8, 1}}},
                        {"H2OVAP", 0, {{1, 2}, {8, 1}}},
                        {"HION", 1, {{1, 1}}},
                        {"OHION", -1, {{8, 1}, {1, 1}}},
                        {"NAION", 1, {{11, 1}}},
                        {"CLION", -1, {{17, 1}}},
                        {"NACLAQ", 0, {{11, 1}, {17, 1}}},
                        {"NACLPPT", 0, {{11, 1}, {17, 1}}}};
  sp.insert(sp.end(), extra.begin(), extra.end());
  load(sp, {{"H2OIN", {{1, 2}, {8, 1}}}, {"NACLIN", {{11, 1}, {17, 1}}}}, 1);
}

}  // namespace mini
