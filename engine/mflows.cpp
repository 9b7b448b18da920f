// The flow table of a solved point: the amount of every input species in every phase on the
// molecular (inflow) basis and a column of properties per phase, from the model variables
// that the flow map names.
#include <algorithm>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "eos/eos.hpp"
#include "reports/reports.hpp"
#include "services/names_generation.hpp"
#include "thermo/solids.hpp"
#include "thermo/vars.hpp"

namespace elec {

void MFLOWS() {
  // The named variables of the table's last rows, looked up once per names index.
  static ResolvedName kTemperature("T"), kThermliq("THERMLIQ"), kThermliq2("THERMLIQ2"), kStdliq1vol("STDLIQ1VOL"),
      kStdvapvol("STDVAPVOL"), kStdliq2vol("STDLIQ2VOL"), kStdsolvol("STDSOLVOL"), kSurftens("SURFTENS"),
      kSurftens2("SURFTENS2"), kIftens("IFTENS");
  auto& t = data::CTRA2A;
  const auto& c = data::CENGIN;
  const auto& s = data::CSETUP;
  const int ni = std::max(data::CSOL2A.NI, 0);
  const int nu = std::max(data::CSOL2A.NU, 0);
  // Work vectors of species and inflow amounts: kept from point to point (created again only
  // when the sizes change) and cleared at every call. They hold the model's species and inflows
  // only: every routine they are handed to (FCONV, FCONV1, SCFLOW, MOLLIQ) reads and writes
  // entries 1..NU of the species vector and 1..NI of the inflow vector, so longer vectors
  // would only lengthen their clears.
  static base::Array<double, 1> w, x;
  for (auto [a, n] : {std::pair{&w, std::max(nu, 1)}, std::pair{&x, std::max(ni, 1)}}) {
    if (!a->allocated() || a->size() != n) {
      a->reset();
      a->allocate(n);
    }
    std::fill(a->data(), a->data() + a->size(), 0.0);
  }

  t.IOFF = data::PROBQO.MAXINP;
  FLOMAP();
  const int off = t.IOFF;
  auto& f = t.FLOWS;
  const auto& map = t.MAPFLO;
  const int rows = f.extent(1);
  // The table's writers (this routine, SCFLOW, the result step) write only the rows of the
  // input species (1..NI; the solids' rows SCFLOW adds to are input species as well: a
  // species' own, NSPIN, or the inflow of a complex pair) and the property rows after IOFF.
  // With the memory shortcuts on, a table this routine cleared before (the same storage, the
  // same model read) is cleared over those rows only: the rows between still hold the zeros of
  // the last whole clear.
  int lead = ni;
  const auto& spin = data::CSOL5H.NSPIN;
  for (int i = 1; i <= nu && i <= spin.size(); ++i) lead = std::max(lead, spin(i));
  static struct {
    const double* data = nullptr;
    base::idx size = 0;
    int generation = 0, lead = 0;
  } cleared;
  const int generation = names_generation();
  const int upto = std::max(lead, cleared.lead);
  if (solve_memory::enabled() && cleared.data == f.data() && cleared.size == f.size() &&
      cleared.generation == generation && upto < off && off < rows) {
    for (int col = 1; col <= 5; ++col) {
      double* c = &f(1, col);
      std::fill(c, c + upto, 0.0);
      std::fill(c + off, c + rows, 0.0);
    }
  } else {
    for (int r = 1; r <= rows; ++r)
      for (int col = 1; col <= 5; ++col) f(r, col) = 0.0;
  }
  cleared = {f.data(), f.size(), generation, lead};
  // Value of the variable behind map cell (r, col); 0 for an empty cell.
  auto mapped = [&](int r, int col) { return vars::value(map(r, col)); };
  auto copy_if_mapped = [&](int r, int col) {
    if (map(r, col) > 0) f(r, col) = mapped(r, col);
  };
  auto sum_rows = [&](int col) {
    double sum = 0.0;
    for (int i = 1; i <= ni; ++i) sum += f(i, col);
    f(off + 1, col) = sum;
  };
  // Molecular amounts x(1..ni) into column col, their sum into its total row.
  auto molecular = [&](int col) {
    MOLLIQ(w.ref(), x.ref());
    double sum = 0.0;
    for (int i = 1; i <= ni; ++i) {
      f(i, col) = x(i);
      sum += x(i);
    }
    f(off + 1, col) = sum;
  };

  // Vapour and second liquid: the map names the phase total and the mole fractions.
  for (int col = 2; col <= 3; ++col) {
    if (map(off + 1, col) == 0) continue;
    f(off + 1, col) = mapped(off + 1, col);
    for (int i = 1; i <= ni; ++i)
      if (map(i, col) != 0) f(i, col) = mapped(i, col) * f(off + 1, col);
  }
  // Solids: mapped amounts, then the species that count into an inflow by their base part
  // (the water of a hydrate goes to input species 1).
  for (int i = 1; i <= ni; ++i)
    if (map(i, 4) != 0) f(i, 4) = mapped(i, 4);
  for (int k = 1; k <= nu; ++k) {
    const int j = vars::of(c.IHYDIN, k);
    if (j < 1 || j > ni) continue;
    const double a = vars::value(vars::of(data::CSOL5D.NVLOC, k));
    f(j, 4) += a;
    if (ni >= 1) f(1, 4) += data::CSOL5H.HYDRA(k) * a;
  }
  // Members of solid phases: amount times the phase total.
  if (map(off + 1, 5) != 0)
    for (int i = 1; i <= ni; ++i)
      if (map(i, 5) != 0) f(i, 5) = mapped(i, 5) * vars::value(vars::of(t.MAPSOL, i));
  sum_rows(4);
  sum_rows(5);

  if (data::CSOL127.MSEFRAME == 1 && c.TWOLIQ != 0) {
    FCONV1(w.ref());
    molecular(3);
  }
  for (int col = 1; col <= 4; ++col) copy_if_mapped(off + 15, col);
  for (int r : {6, 7, 11, 12, 13, 14}) copy_if_mapped(off + r, 3);

  // First liquid by molecules, unless the point is all vapour or without an aqueous phase.
  if (c.NERR != 14 && c.IALLVAP != 1 && c.NOAQ <= 0) {
    FCONV(w.ref());
    SCFLOW(w.ref());
    sum_rows(4);
    sum_rows(5);
    molecular(1);
  }

  // Temperature (the map's, else the variable "T") and pressure in every column.
  const double tk = map(off + 2, 1) != 0 ? mapped(off + 2, 1) : vars::by_name(kTemperature);
  for (int col = 1; col <= 5; ++col) f(off + 2, col) = tk - 273.15;
  if (map(off + 3, 1) != 0)
    for (int col = 1; col <= 5; ++col) f(off + 3, col) = mapped(off + 3, 1);

  // Enthalpy: a model without the liquid enthalpy reports 0. The scale solids' share moves
  // from the liquid to the solids.
  const bool scale_solids = s.NESCPT > 0;
  f(off + 4, 1) = mapped(off + 4, 1);
  for (int col = 2; col <= 4; ++col) copy_if_mapped(off + 4, col);
  if (scale_solids) {
    const double h = vars::value(s.NESCPT);
    f(off + 4, 1) -= h;
    f(off + 4, 4) += h;
  }

  // Density.
  copy_if_mapped(off + 5, 1);
  copy_if_mapped(off + 5, 3);
  if (map(off + 8, 2) != 0) {
    const double v = mapped(off + 8, 2);
    if (v > 0.0) f(off + 5, 2) = f(off + 1, 2) / v;
  }
  if (scale_solids) {
    const double a = vars::value(s.NSCMPT), b = vars::value(s.NVSCPT);
    const double den = vars::value(s.NVLQPT) - b;
    f(off + 5, 1) = den != 0.0 ? (vars::value(s.NLIQPT) - a) / den : 0.0;
    if (b != 0.0) f(off + 5, 4) = a / b;
  }
  // The solids' totals by the property calculator's route (the amounts of the solid species,
  // their molar volumes at the point's temperature): the density, and the volume when the
  // model names no solids-volume variable. SOLDEN's totals count the solids through amount
  // tables that no model fills, so they were 0 beside 2.767 mol of halite at 124.31 C, where
  // the property calculator gives 37.0165 mol/L and 0.074745 L.
  static std::vector<double> solid_amounts;
  solid_amounts.assign(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
  for (int k = 1; k <= nu; ++k) {
    const int v = vars::of(data::CSOL5D.NVLOC, k);
    if (v > 0) solid_amounts[static_cast<std::size_t>(k - 1)] = vars::value(v);
  }
  const SolidTotals solids = solid_totals(tk, solid_amounts.data());
  if (data::CSERVS.ICMODE != 4 && data::CSERVS.ICMODE != 5) {
    // SOLDEN still runs for the molar densities it tables per solid (the Newton step's volume
    // row reads them).
    double rho = 0.0, vol = 0.0;
    SOLDEN(0, tk, rho, vol);
    f(off + 5, 4) = solids.density;
  }

  for (int r : {6, 7, 9, 10, 11, 12, 13, 14}) f(off + r, 1) = mapped(off + r, 1);
  for (int r : {9, 13, 16}) f(off + r, 2) = mapped(off + r, 2);
  f(off + 16, 1) = vars::by_name(kThermliq);
  f(off + 16, 3) = vars::by_name(kThermliq2);

  // Volume, with the scale solids' share moved to the solids.
  for (int col = 1; col <= 4; ++col) copy_if_mapped(off + 8, col);
  // Without a solids-volume variable the volume of the solids present is still theirs, not 0.
  if (map(off + 8, 4) <= 0) f(off + 8, 4) = solids.volume;
  if (scale_solids) {
    const double v = vars::value(s.NVSCPT);
    f(off + 8, 1) -= v;
    f(off + 8, 4) += v;
  }

  // Standard volumes, surface and interfacial tensions by name.
  f(off + 17, 1) = vars::by_name(kStdliq1vol);
  f(off + 17, 2) = vars::by_name(kStdvapvol);
  f(off + 17, 3) = vars::by_name(kStdliq2vol);
  f(off + 17, 4) = vars::by_name(kStdsolvol);
  f(off + 18, 1) = vars::by_name(kSurftens);
  f(off + 18, 3) = vars::by_name(kSurftens2);
  f(off + 19, 1) = vars::by_name(kIftens);
  f(off + 19, 3) = f(off + 19, 1);
}

}  // namespace elec
