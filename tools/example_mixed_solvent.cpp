#include "tools/example_mixed_solvent.hpp"

namespace tools {

ModelSpec water_ethanol_mse() {
  ModelSpec m;
  m.titles = {"WATER AND ETHANOL, MIXED-SOLVENT MODEL"};
  m.framework = 1;
  // Materials: 1 H, 6 C, 8 O.
  m.species = {
      Species{"H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153},
      Species{"H2OVAP", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153},
      Species{"C2H5OHVAP", 0.0, {{6, 2.0}, {1, 6.0}, {8, 1.0}}, 46.0684},
      Species{"C2H5OHAQ", 0.0, {{6, 2.0}, {1, 6.0}, {8, 1.0}}, 46.0684},
  };
  m.inputs = {
      InputSpecies{"H2OIN", {{1, 2.0}, {8, 1.0}}, 18.0153},
      InputSpecies{"C2H5OHIN", {{6, 2.0}, {1, 6.0}, {8, 1.0}}, 46.0684},
  };
  // Vapour-liquid equilibria as log10 K = AX1 + AX2/T (the saturation pressures in atm).
  m.reactions = {
      Reaction{"KH2OVAP", 1.0, {11.6703, -3816.44, 0, 0, 0, 0, 0}, {{1, -1.0}, {2, 1.0}}},
      Reaction{"KETOHVAP", 1.0, {5.33675, -1648.22, 0, 0, 0, 0, 0}, {{4, -1.0}, {3, 1.0}}},
  };
  m.elements = {Element{1, "H", 1.0079, 0.0}, Element{6, "C", 12.011, 0.0}, Element{8, "O", 15.9994, 0.0}};
  m.actnam = {"AH2O"};
  // Standard states (cal/mol): Gibbs energies of formation of the species (NBS tables,
  // Wagman et al. 1982); for the dissolved ethanol also its enthalpy (column 10) and entropy
  // (column 9): -181.64 kJ/mol, -288.3 kJ/mol, 148.5 J/(mol K).
  m.standard_state.present = true;
  m.standard_state.helim = {273.15, 573.15, 1.0, 1000.0, 0.0, 0.0, 0.0, 0.0};
  m.standard_state.hkf.assign(15 * m.species.size(), 0.0);
  const double gibbs[] = {-56687.0, -54634.0, -40130.0, -43413.0};
  for (std::size_t k = 0; k < m.species.size(); ++k) m.standard_state.hkf[15 * k] = gibbs[k];
  m.standard_state.hkf[15 * 3 + 7] = -43413.0;
  m.standard_state.hkf[15 * 3 + 8] = 35.49;
  m.standard_state.hkf[15 * 3 + 9] = -68906.0;
  m.standard_state.thkval.assign(15 * m.reactions.size(), 0.0);
  for (std::size_t r = 0; r < m.reactions.size(); ++r) {
    m.standard_state.thkval[15 * r] = m.reactions[r].coef[0];
    m.standard_state.thkval[15 * r + 1] = m.reactions[r].coef[1];
  }
  m.denhel.assign(4 * m.species.size(), 0.0);
  m.denhel[0] = 0.99705;
  // The vapour-phase species: water (647.096 K, 220.64 bar, 0.3443) and ethanol (513.92 K,
  // 61.48 bar, 0.649; Poling, Prausnitz and O'Connell, Appendix A).
  VapourSpecies water, ethanol;
  water.par[0] = 1.0;
  water.eos = {647.096, 220.64, 0.3443};
  water.rackett = {55.95, 0.0};
  ethanol.par[0] = 1.0;
  ethanol.eos = {513.92, 61.48, 0.649};
  ethanol.rackett = {167.0, 0.0};
  m.vapour = {water, ethanol};
  m.rxnupi = {1, 2};
  m.nleft = {1, 1};
  m.splsta.assign(m.species.size(), 1.0);

  // The mixed-solvent section: the two neutral species water and ethanol.
  MixedSolventSection& x = m.mixed_solvent;
  x.species = 2;
  x.imsea = {1, 4};
  x.imseb = {1, 0, 0, 2};
  x.msepa = {18.0153, 46.0684};
  x.msepb = {0.92, 2.1055};  // UNIQUAC volume and surface parameters
  x.msepc = {1.40, 1.972};
  x.vapd5 = {647.096, 220.64, 0.3443, 55.95, 0.2, 513.92, 61.48, 0.649, 167.0, 0.25};
  x.mser4 = {78.38, 0, 0, 0, 24.3, 0, 0, 0};
  x.mser6.assign(12, 0.0);
  // Ethanol(aq): heat capacity 62.0 cal/(mol K) constant; its enthalpy at 323.15 K (the
  // matching point) -68370 cal/mol.
  x.mser8_width = 8;
  x.mser8 = {4, 62.0, 0, 0, 0, 0, 323.15, -68370.0};
  placeholder_equations(m);
  return m;
}

}  // namespace tools
