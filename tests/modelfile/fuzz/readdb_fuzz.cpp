// libFuzzer target over the model-file reader: any input must end in a successful read or a
// refusal with a message, never in a crash, an out-of-bounds access or a hang.
//
// Seeds: with READDB_FUZZ_SEEDS set to a directory, the start-up writes the writer's fixtures
// (every protection mode, optional sections, a mixed-solvent transport section) there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/units.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"
#include "thermo/hkf_special.hpp"

// Test double: the reader ends the read of a mixed-solvent model with the standard-state
// routines' reference-enthalpy adjustment, which this target (the reader alone) leaves out.
namespace elec {
void HREFAQ() {}
}  // namespace elec

namespace {

void write_seeds(const std::string& dir) {
  std::vector<tools::ModelSpec> specs;
  for (int mode : {0, 1, 2}) {
    tools::ModelSpec m = tools::water_nacl();
    m.protection = mode;
    m.liquids = {tools::Liquid{"WATERLIQ", {1, 2, 3, 4, 5, 6}, {7, 8}}};
    m.ns = {tools::NsEntry{1, 2, 0.5, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1}};
    specs.push_back(m);
  }
  tools::ModelSpec m = tools::water_nacl();
  m.databanks = {"PUBLIC  V-8.5.1"};
  m.text_a = {"A", "B"};
  m.text_b = {"C"};
  m.user_inflows = {1, 2};
  m.isolcp = {2};
  m.cserow = {1};
  m.cse = {{1, 3}, {1, 2}, {3, 4}, {0.5, 0.25}, {}};
  m.materials = {{1, 2, 3}, {1}, {1, 1, 1}, {1.0, 2.0}, {}};
  m.kinetic = {{1, 2, 2}, {3}, {}, {1.5}, {}};
  m.terms = {{1, 2}, {4}, {}, {1.0}, {2.0}};
  m.lattice = {tools::LatticeEntry{{"A", "NAION", "B"}, {}}};
  m.surface_present = true;
  m.surface.isite = {1, 2};
  m.surface.sitpar.assign(10, 1.0);
  m.mixtures = {tools::Mixture{"BRINE", {1, 2}, {0.5, 0.5}}};
  m.tpcorr = {{}};
  m.tpckey = {{1, 2}};
  m.spcof4 = {2, 1, 1, 1, 1, 0, 0, 0};
  m.pitzer = true;
  m.pitzer_counts = {2, 2, 1};
  m.ipa_idx = {{5, 6, 3, 4}};
  m.ipa_cof = {{}};
  m.denpaq = {{1, 2, 3, 4, 5, 6, 7, 8}};
  m.vapour.resize(2);
  m.vapour_transport = true;
  m.vapour_pair_entries = {{2.0, 3.0, 0.5}};
  m.vpptab = {{3, 1, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}};
  m.solids = {tools::SolidEntry{}};
  m.trpval = {1.0};
  m.kinetic_reactions = {tools::KineticReaction{}};
  m.kinadl = {1};
  m.scaling = {tools::ScalingEntry{"SCALE"}};
  m.sclidx = {1};
  m.mrglst = {1, 2};
  m.merge_columns = 1;
  m.auxiliary = true;
  m.auxval = {1.0};
  m.bio_types = {1.0};
  m.input_parameter_form = 8;
  m.viscosity_pairs = {tools::TransportPair{5, 6, {1.0}}};
  m.diffusivity_pairs = {tools::TransportPair{3, 4, {1.0}}};
  m.aqsxic = {1, 0, 0, 0};  // the one limiting value and the one constituent entry
  m.aqsxnc = {0, 1, 0, 0};
  m.aqslv1 = {1.0};
  m.aqscsp = {5};
  specs.push_back(m);
  // A mixed-solvent model with a transport-property section that uses every block.
  specs.push_back(fixture::mixed_solvent_model());
  tools::ModelSpec old = tools::water_nacl();
  old.version_line = "CHEMISTRY MODEL";
  old.text_a = {"FIXED TEXT"};
  specs.push_back(old);
  specs.push_back(fixture::water_nacl_mse());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    std::ofstream out(dir + "/seed" + std::to_string(i) + ".dbs");
    out << tools::write_model(specs[i]).text();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture::allocate_model_storage();
  fixture::allocate_mixed_solvent_storage(8);
  if (const char* d = std::getenv("READDB_FUZZ_SEEDS")) write_seeds(d);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The caller owns the unit (call mode 4): the reader reads the stream as it finds it.
  std::stringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  const int unit = data::CSOLRD.IDBSUN;
  base::units().attach(unit, &stream);
  data::CSERVS.ICMODE = 4;
  data::CSOLRD.DBSFIL = "fuzz.dbs";
  int ierr = -1;
  elec::READDB(0, ierr);
  base::units().close(unit);
  if (ierr != 0 && modelfile::read_failure().empty()) std::abort();  // a refusal without a message
  // Tables the reader re-creates for a model keep growing otherwise: start each input fresh
  // when one has grown.
  const auto& p = data::PROBQO;
  if (data::CSOL65.CSEIX1.size() > 5300 || data::CSOL109.A12.size() > 1 ||
      data::CSOL91.CRBIDX.size() > 0 || data::CSOL91.CRAIX1.size() > 0 || p.MAXSCX > 1 ||
      p.MAXK65 > 0 || p.MAXK66 > 0 || p.MAXPCA > 0 || p.MAXPAN > 0 || p.MAXPNE > 0)
    fixture::allocate_model_storage();
  return 0;
}
