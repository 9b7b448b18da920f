// Material totals of a stream or a phase from species or input-species amounts, and back from
// totals to inflow amounts (STRMBL).
//
// Storage used (module data): the composition tables CSOL2A.NCOMP/CROMP (species) and
// NICOMP/CIROMP (input species) with the material numbers CSOL2L.MCOMP/MICOMP; the material
// count CSOLRD.NMATL; the species classes of CSOL2E; the charges CSOL2F.ZERM.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "numerics/linear_program.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"

namespace elec {

namespace {

// Y(material) += coefficient * a over the composition list of species i (input species when
// `input`), a list ending at its first code 0.
void distribute(int i, double a, bool input, base::ArrayRef<double, 1> Y) {
  const auto& c = data::CSOL2A;
  const auto& l = data::CSOL2L;
  for (int k = 1; k <= 10; ++k) {
    const int code = input ? c.NICOMP(k, i) : c.NCOMP(k, i);
    if (code == 0) break;
    const int mat = input ? l.MICOMP(k, i) : l.MCOMP(k, i);
    if (mat < 1 || mat > Y.size()) continue;
    Y(mat) += (input ? c.CIROMP(k, i) : c.CROMP(k, i)) * a;
  }
}

void clear(base::ArrayRef<double, 1> Y, int n) {
  for (int k = 1; k <= std::min<int>(n, static_cast<int>(Y.size())); ++k) Y(k) = 0.0;
}

// Amount of species i in a species vector laid out as the engine's species vector: vapour
// entries take the vapour factor at position NUMAX + 3.
double species_vector_amount(int i, base::ArrayRef<double, 1> X) {
  const auto& e = data::CSOL2E;
  if (i != 1 && e.IVAP(i) >= 1) {
    const int pos = data::PROBQO.MAXSPE + 3;
    return pos <= X.size() ? X(pos) * X(i) : 0.0;
  }
  return X(i);
}

}  // namespace

void STRMBL(int KIND, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, int& IERR) {
  IERR = 0;
  const auto& c = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int nmat = std::max(0, data::CSOLRD.NMATL);
  const int nu = std::min<int>(c.NU, static_cast<int>(X.size()));
  const int ni = std::min<int>(c.NI, static_cast<int>(X.size()));
  switch (KIND) {
    case 1:
      clear(Y, nmat);
      for (int i = 1; i <= ni; ++i)
        if (X(i) > 0.0) distribute(i, X(i), true, Y);
      break;
    case 2:
    case 10:
      clear(Y, nmat);
      for (int i = 1; i <= nu; ++i) distribute(i, X(i), false, Y);
      break;
    case 3:
      clear(Y, c.NU);
      for (int i = 1; i <= nu; ++i)
        if (X(i) > 0.0 && i <= Y.size()) Y(i) = species_vector_amount(i, X);
      break;
    case 4:
      clear(Y, nmat);
      for (int i = 1; i <= nu; ++i)
        if (X(i) > 0.0) distribute(i, species_vector_amount(i, X), false, Y);
      break;
    case 5:
      clear(Y, c.NU);
      for (int i = 1; i <= nu; ++i)
        if (X(i) > 0.0 && i <= Y.size()) Y(i) = X(i);
      break;
    case 6: {
      double z = 0.0;
      for (int i = 1; i <= nu && i <= Y.size(); ++i) {
        Y(i) = X(i);
        z += X(i) * data::CSOL2F.ZERM(i);
      }
      if (c.NU < 1) break;
      const int h = LOOKUPVNAME(data::CSOL127.MSEFRAME > 0 ? "H3OION" : "HION");
      const int o = LOOKUPVNAME("OHION");
      if (z <= 0.0) {
        if (h > 0 && h <= Y.size()) Y(h) -= z;
      } else if (o > 0 && o <= Y.size()) {
        Y(o) += z;
      }
      break;
    }
    case 7:
    case 8:
    case 9:
      clear(Y, nmat);
      for (int i = 1; i <= nu; ++i) {
        const bool in = KIND == 7   ? (e.IAQ(i) + e.IION(i) > 0 || i == 1)
                        : KIND == 8 ? e.IVAP(i) > 0
                                    : e.IPPT(i) + e.IDOT(i) > 0;
        if (in) distribute(i, X(i), false, Y);
      }
      break;
    case 11: {
      clear(X, c.NI);
      bool any = false;
      for (int k = 1; k <= std::min<int>(nmat, static_cast<int>(Y.size())); ++k) any = any || Y(k) > 0.0;
      if (!any) break;
      std::vector<double> work(static_cast<std::size_t>(nmat), 0.0);
      for (int k = 1; k <= std::min<int>(nmat, static_cast<int>(Y.size())); ++k) work[static_cast<std::size_t>(k - 1)] = Y(k);
      int status = 0;
      LPSUB(nmat, c.NI, X, base::ArrayRef<double, 1>(work.data(), nmat), 1.0e-4, status);
      IERR = std::abs(status);
      break;
    }
    default: break;
  }
}

}  // namespace elec
