// A model whose variable carries an index set (KV row 6 non-zero) solved through EQINIT and
// EQCALC: the set-up lists the entries of that variable as indexed, the value-position index
// takes each one's element from the model's index-set table, and the point solves as the same
// model without the index set does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/records.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace solver_road_indexed_entries_test {

constexpr double kWater = 55.508250191225926;

// The ideal water and sodium chloride model written as "NAME.dbs" in the working directory; with
// `indexed` its variable VAR gets index set 1 and the index-set table one element (1) per entry
// of the equations' lists that names VAR.
scratch::Solved solve(const std::string& name, const std::string& var, bool indexed) {
  tools::ChemModel m = tools::water_nacl_ideal(shipped::published());
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  auto& q = spec.equations;
  if (indexed) {
    int v = 0;
    for (std::size_t i = 0; i < q.variables.size(); ++i)
      if (q.variables[i] == var) v = static_cast<int>(i) + 1;
    EXPECT_GT(v, 0) << var;
    q.kv.resize(q.variables.size(), {0, 0});
    q.kv[static_cast<std::size_t>(v - 1)][1] = 1;
    for (const auto& entry : q.nzpair)
      if (entry[0] == 1 && entry[1] == v) q.spnlst.push_back(1);
    EXPECT_FALSE(q.spnlst.empty()) << var << " is in no equation's list";
  }
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
  const scratch::Model model = scratch::Dir::load(name);
  EXPECT_GT(model.nu, 0);
  scratch::Call call;
  call.func = 1;
  call.tc = 25.0;
  call.p = 1.0;
  return scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}), call);
}

TEST(RoadIndexedEntries, AVariableWithAnIndexSetSolvesAsWithout) {
  scratch::Dir dir;
  const scratch::Solved plain = solve("plain", "T", false);
  ASSERT_EQ(plain.ierr, 0);
  for (const std::string var : {"T", "LH2O"}) {
    const scratch::Solved indexed = solve("indexed", var, true);
    EXPECT_EQ(data::CSOL3L.N(11) > 0, true) << var;
    scratch::expect_same(indexed, plain, 1e-12, var);
  }
}

}  // namespace solver_road_indexed_entries_test
