// A shipped model of examples/ read into fresh engine storage, and the K values that the
// engine's K-value driver gives it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "tools/example_models.hpp"
#include "tools/hand_states.hpp"

namespace shipped {

// The project's published data, loaded once.
inline const tools::PublishedData& published() {
  static const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  return d;
}

// The whole text of the file at PATH (empty when it cannot be read).
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads examples/FILE into fresh engine storage; false (with a failure recorded) when the file
// is not there or is not read.
inline bool read(const std::string& file) {
  const std::string path = std::string(ELEC_SOURCE_DIR) + "/examples/" + file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << path << " is not there";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  fixture::allocate_engine_storage();
  fixture::TempDir dir;
  const int status = fixture::read_text(dir, text.str());
  if (status != 0) ADD_FAILURE() << file << ": " << modelfile::read_failure();
  return status == 0;
}

// Lays out the model read last as a solve lays it out: the activity-model switch MSESW, the
// special variables (LAP6), and each variable's value slot numbered as the variable.
inline void lay_out(int msesw = 0) {
  data::CSOL127.MSESW = msesw;
  elec::LAP6();
  for (int v = 1; v <= data::CSOL3L.N(1); ++v) data::CSOL3L.KV(8, v) = v;
}

// ln K (mole-fraction scale) of every reaction at T (K) and P (atm), freshly evaluated.
inline void evaluate(double T, double P) {
  data::CUNTHM.KREFRESH = 1;
  elec::QOKCALC(data::CSOL2A.NK, T, P);
}

// ln K of the read reaction NAME after `evaluate`; NaN when the model has no such reaction.
inline double ln_k(std::string_view name) {
  for (int i = 1; i <= data::CSOL2A.NK; ++i)
    if (base::eq_padded(data::CSOL2J.AKNAMEO(i).view(), name)) return data::CSOL2B.AKV(i);
  return std::nan("");
}

// The hand-state conditions at T from the read model's own K values, at the pressure its
// water-vapour K gives (the fit has no pressure term).
inline evaltest::HandConditions conditions(double T, bool ion_pair) {
  evaluate(T, 1.0);
  const double p = std::exp(-ln_k("KH2OVAP"));
  evaluate(T, p);
  evaltest::HandConditions c;
  c.T = T;
  c.ln_k_water = ln_k("KH2O");
  c.ln_k_vapour = ln_k("KH2OVAP");
  c.ion_pair = ion_pair;
  c.ln_k_nacl = ion_pair ? ln_k("KNACLAQ") : 0.0;
  return c;
}

// Number of the model variable NAME (a failure is recorded when the model lacks it).
inline int var(const std::string& name) {
  const int v = elec::LOOKUPNAMEV(name);
  EXPECT_GT(v, 0) << name;
  return v;
}

}  // namespace shipped
