// The model generator: written models read back array for array, the structural invariants of
// the compiled equation system, the special variables the engine reads by name, the committed
// example files, and the refusal of inconsistent descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modelfile/fixture.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "shipped_model.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace tools_model_builder_test {

using namespace tools;

using shipped::file_text;
using shipped::published;

// Holds both sides of the comparison for one shipped model. spec_ and sys_ are what the generator
// made, while the global tables (CSOL99, CSOL3L and the rest) hold what the reader left after
// SetUp. A test body that allocates the storage again loses the reader's side and has to call
// read_spec once more before it looks at those tables.
class Generated : public ::testing::TestWithParam<int> {
 protected:
  // The storage is allocated before the generator runs and again before the reading, so that the
  // tables a test compares come from the file and not from the generator's own run. A reading that
  // does not return 0 is a fatal failure, and gtest then skips the test body.
  void SetUp() override {
    fixture::allocate_model_storage();
    // The parameter is a zero-based position in the list of shipped models and is not checked
    // against its length, so the values instantiated below must stay within the list.
    model_ = shipped_models(published())[static_cast<std::size_t>(GetParam())];
    spec_ = build_model(model_);
    sys_ = generate(model_);
    fixture::allocate_model_storage();
    ASSERT_EQ(fixture::read_spec(dir_, spec_), 0);
  }
  // Lives as long as the test, because some bodies read the model a second time through the same
  // directory.
  fixture::TempDir dir_;
  ChemModel model_;
  ModelSpec spec_;
  // Keeps the equations with their labels and finds a variable's number by its name, which the
  // order and K variable checks need.
  GeneratedSystem sys_;
};

// The shipped models in their order (test names only; the models come from the data).
std::string model_name(const ::testing::TestParamInfo<int>& p) {
  // Indexed by the same parameter as the model list, so the two must keep the same order.
  // Underscores stand where the model names have hyphens, since gtest allows only letters, digits
  // and underscores in a test name.
  static const char* const names[] = {"h2o_nacl", "h2o_nacl_pitzer", "h2o_kcl_nacl_pitzer", "h2o_nacl_halite"};
  return names[p.param];
}

// A further shipped model needs its index here and a name at the same place in model_name;
// otherwise these tests pass it by.
INSTANTIATE_TEST_SUITE_P(Shipped, Generated, ::testing::Values(0, 1, 2, 3), model_name);

// Every table the generator writes comes back from the reader as written.
TEST_P(Generated, RoundTripThroughTheReader) {
  using namespace data;
  const EquationSystem& q = spec_.equations;
  const auto& rd = CSOLRD;
  // EXEQPT has one pointer more than there are equations, the last one closing the final equation.
  // The four sizes are asserted first because the loops below run over the generator's vectors and
  // would otherwise index the reader's tables by a wrong length.
  ASSERT_EQ(rd.NEXEQ + 1, static_cast<int>(q.exeqpt.size()));
  ASSERT_EQ(rd.NEXTRM, static_cast<int>(q.extrm1.size()));
  ASSERT_EQ(rd.NEXARG, static_cast<int>(q.exargi.size()));
  ASSERT_EQ(rd.NEXNAM, static_cast<int>(q.exname.size()));
  const auto& x = CSOL99;
  // The reader's tables count from 1 and the generator's vectors from 0, hence the + 1 on one side
  // throughout this test.
  for (std::size_t i = 0; i < q.exeqpt.size(); ++i) EXPECT_EQ(x.EXEQPT(i + 1), q.exeqpt[i]) << i;
  for (std::size_t t = 0; t < q.extrm1.size(); ++t) {
    const long long k = static_cast<long long>(t) + 1;
    EXPECT_EQ(x.EXTRM1(k), q.extrm1[t]) << t;
    EXPECT_EQ(x.EXTRM2(k), q.extrm2[t]) << t;
    EXPECT_EQ(x.EXTRM3(k), q.extrm3[t]) << t;
    EXPECT_EQ(x.EXTRM4(k), q.extrm4[t]) << t;
    EXPECT_DOUBLE_EQ(x.EXTRMC(k), q.extrmc[t]) << t;
  }
  for (std::size_t a = 0; a < q.exargi.size(); ++a) {
    EXPECT_EQ(x.EXARGI(a + 1), q.exargi[a]);
    EXPECT_DOUBLE_EQ(x.EXARGV(a + 1), q.exargv[a]);
  }
  for (std::size_t s = 0; s < q.exname.size(); ++s) EXPECT_EQ(x.EXNAME(s + 1), q.exname[s]);
  const auto& l = CSOL3L;
  // N(1) counts the variables, N(2) the equations and N(3) the entries of all the variable lists
  // together.
  EXPECT_EQ(l.N(1), static_cast<int>(q.variables.size()));
  EXPECT_EQ(l.N(2), static_cast<int>(q.ke.size()));
  EXPECT_EQ(l.N(3), static_cast<int>(q.nzpair.size()));
  EXPECT_EQ(l.ITER, 0);
  for (std::size_t e = 0; e < q.ke.size(); ++e) {
    EXPECT_EQ(l.KE(1, e + 1), q.ke[e][0]);
    EXPECT_EQ(l.KE(2, e + 1), q.ke[e][1]);
    // The third number the generator keeps for an equation is row 5 of KE, the length of its
    // variable list; rows 3 and 4 are not compared.
    EXPECT_EQ(l.KE(5, e + 1), q.ke[e][2]);
  }
  for (std::size_t v = 0; v < q.variables.size(); ++v) {
    // In the same way the generator's pair for a variable goes to rows 5 and 6 of KV. Row 5 is the
    // state that the square-system invariant counts.
    EXPECT_EQ(l.KV(5, v + 1), q.kv[v][0]);
    EXPECT_EQ(l.KV(6, v + 1), q.kv[v][1]);
    EXPECT_EQ(CSOL3B.NAMEV(v + 1), q.variables[v]);
  }
  for (std::size_t j = 0; j < q.nzpair.size(); ++j) {
    EXPECT_EQ(CSOL3M.NZPAIR(j + 1, 1), q.nzpair[j][0]);
    EXPECT_EQ(CSOL3M.NZPAIR(j + 1, 2), q.nzpair[j][1]);
  }
  // Reactions, equation-term tables, balance lists, compositions and charges.
  const int nk = static_cast<int>(spec_.reactions.size());
  ASSERT_EQ(CSOL2A.NK, nk);
  for (int k = 1; k <= nk; ++k) {
    const Reaction& r = spec_.reactions[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(CSOL2J.AKNAME(k), r.name);
    EXPECT_EQ(CSOL2F.NLEFT(k), spec_.nleft[static_cast<std::size_t>(k - 1)]);
    // All ten slots are compared, not only those in use: a reaction of three participants must
    // read back zeros in slots 4 to 10, so nothing stale can pass for a further participant.
    for (int p = 1; p <= 10; ++p) {
      const bool has = p <= static_cast<int>(r.participants.size());
      EXPECT_EQ(CSOL2C.NREACT(p, k), has ? r.participants[static_cast<std::size_t>(p - 1)].first : 0);
      EXPECT_DOUBLE_EQ(CSOL2C.CREACT(p, k), has ? r.participants[static_cast<std::size_t>(p - 1)].second : 0.0);
    }
    for (int p = 1; p <= 12; ++p) {
      // The generator keeps the columns of 12 end to end in one vector. Entry p = 3 of reaction k
      // = 2 is at (2 - 1) * 12 + 3 - 1 = 14.
      const std::size_t f = static_cast<std::size_t>((k - 1) * 12 + p - 1);
      EXPECT_EQ(CSOL96.NEQSPA(p, k), spec_.neqspa[f]);
      EXPECT_EQ(CSOL96.NEQSPB(p, k), spec_.neqspb[f]);
      EXPECT_DOUBLE_EQ(CSOL96.CEQSP(p, k), spec_.ceqsp[f]);
    }
  }
  const CompressedRows& b = spec_.materials;
  // The loop runs over the pointers, one more than there are balance rows, so the closing entry of
  // each array is compared too.
  for (std::size_t r = 0; r < b.start.size(); ++r) {
    EXPECT_EQ(CSOL66.MATPTR(r + 1), b.start[r]);
    EXPECT_EQ(CSOL66.MATPT2(r + 1), b.ix2[r]);
  }
  for (std::size_t e = 0; e < b.ix1.size(); ++e) {
    // The indices and coefficients are held behind handles and are read through the accessor
    // functions, which take the position counted from 1.
    EXPECT_EQ(elec::F_IMATRIXGETVALUE_1(CSOL66.HMATIDX, CSOL66.MATIDX, static_cast<int>(e) + 1), b.ix1[e]);
    EXPECT_DOUBLE_EQ(elec::F_RMATRIXGETVALUE_1(CSOL66.HMATVAL, CSOL66.MATVAL, static_cast<int>(e) + 1), b.a[e]);
  }
  for (std::size_t i = 0; i < spec_.species.size(); ++i) {
    const Species& s = spec_.species[i];
    EXPECT_EQ(CSOL2J.VNAME(i + 1), s.name);
    EXPECT_DOUBLE_EQ(CSOL2F.ZERM(i + 1), s.charge);
    // Just the positions that the composition fills are compared; what the table holds after them
    // is not looked at.
    for (std::size_t c = 0; c < s.composition.size(); ++c) {
      EXPECT_EQ(CSOL2A.NCOMP(c + 1, i + 1), s.composition[c].first);
      EXPECT_DOUBLE_EQ(CSOL2A.CROMP(c + 1, i + 1), s.composition[c].second);
    }
  }
  for (std::size_t i = 0; i < spec_.inputs.size(); ++i) {
    EXPECT_EQ(CSOL2J.SPNAME(i + 1), spec_.inputs[i].name);
    for (std::size_t c = 0; c < spec_.inputs[i].composition.size(); ++c)
      EXPECT_EQ(CSOL2A.NICOMP(c + 1, i + 1), spec_.inputs[i].composition[c].first);
  }
  // The classes the generator worked with are the reader's.
  fixture::allocate_model_storage();
  const std::vector<SpeciesClass> cls = species_classes(model_);
  // Fresh storage once more before the second reading, so that the class arrays compared below are
  // filled by the reader and owe nothing to the call of species_classes.
  fixture::allocate_model_storage();
  ASSERT_EQ(fixture::read_spec(dir_, spec_), 0);
  for (std::size_t i = 0; i < cls.size(); ++i) {
    EXPECT_EQ(cls[i].ion, CSOL2E.IION(i + 1) > 0) << i;
    EXPECT_EQ(cls[i].aqueous, CSOL2E.IAQ(i + 1) > 0) << i;
    // Compared as a number, unlike the other three classes, where any positive entry in the
    // reader's array counts as membership.
    EXPECT_EQ(cls[i].vapour_at, CSOL2E.IVAP(i + 1)) << i;
    EXPECT_EQ(cls[i].solid, CSOL2E.IPPT(i + 1) > 0) << i;
  }
  // The reader finds every reaction's K variable by its name.
  for (int k = 1; k <= nk; ++k)
    EXPECT_EQ(CSOL5P.RXNVAR(k), sys_.variable(spec_.reactions[static_cast<std::size_t>(k - 1)].name));
}

// The structural invariants of a compiled system, over the tables as the reader left them.
// Each returns an empty text when it holds, else what is wrong.
using Invariant = std::function<std::string()>;
// The checks read the global tables when they are called, not when the list is made, so they judge
// whatever model was read last. They capture by value because n and terms_of are locals of this
// function and the checks outlive it.
std::vector<std::pair<std::string, Invariant>> invariants() {
  using namespace data;
  auto n = [](int k) { return CSOL3L.N(k); };
  // The terms of equation e as a half-open range: the first term, and the first term of the next
  // equation.
  auto terms_of = [](int e) { return std::pair{CSOL99.EXEQPT(e), CSOL99.EXEQPT(e + 1)}; };
  return {
      {"N(3) is the sum of KE(5, e)",
       [=] {
         long long s = 0;
         for (int e = 1; e <= n(2); ++e) s += CSOL3L.KE(5, e);
         return s == n(3) ? "" : "sum " + std::to_string(s);
       }},
      {"N(2) is NEXEQ", [=] { return n(2) == CSOLRD.NEXEQ ? "" : std::to_string(CSOLRD.NEXEQ); }},
      {"EXEQPT rises from 1 to NEXTRM + 1",
       [=] {
         // The returns in these lambdas are spelled out as std::string because a deduced return
         // type must be the same at every return; a bare literal would not compile beside them.
         if (CSOL99.EXEQPT(1) != 1) return std::string("first ") + std::to_string(CSOL99.EXEQPT(1));
         // Equal pointers are refused as well as falling ones. With pointers 1, 4, 4 the second
         // equation would have no term at all.
         for (int e = 1; e <= n(2); ++e)
           if (CSOL99.EXEQPT(e + 1) <= CSOL99.EXEQPT(e)) return "equation " + std::to_string(e) + " has no term";
         return CSOL99.EXEQPT(n(2) + 1) == CSOLRD.NEXTRM + 1 ? std::string() : std::string("last pointer");
       }},
      {"kinds, codes and numbers in range",
       [=] {
         // EXTRMC is a double whatever the kind of term. For kind 1 it carries a function number
         // from 1 to 32 and for kind 2 a variable number, so both must be whole before other code
         // casts them to int.
         for (int t = 1; t <= CSOLRD.NEXTRM; ++t) {
           const int kind = CSOL99.EXTRM1(t);
           const double c = CSOL99.EXTRMC(t);
           if (kind < 1 || kind > 4) return "term " + std::to_string(t) + " kind " + std::to_string(kind);
           if ((kind == 1 || kind == 2) && c != std::floor(c)) return "term " + std::to_string(t) + " not integral";
           if (kind == 2 && (c < 1 || c > n(1))) return "term " + std::to_string(t) + " variable out of range";
           if (kind == 1 && (c < 1 || c > 32)) return "term " + std::to_string(t) + " function out of range";
           // A text term owns the segments from EXTRM4(t) up to, but not including, EXTRM4(t + 1):
           // values 3 and 5 mean segments 3 and 4. The last term therefore needs an entry after
           // it, and the end may reach NEXNAM + 1 but not pass it.
           if (kind == 4 && (CSOL99.EXTRM4(t) < 1 || CSOL99.EXTRM4(t + 1) <= CSOL99.EXTRM4(t) ||
                             CSOL99.EXTRM4(t + 1) > CSOLRD.NEXNAM + 1))
             return "term " + std::to_string(t) + " text segments";
           // Only function terms own arguments, so the slot of every other kind must be 0.
           if (kind != 1 && CSOL99.EXTRM3(t) != 0) return "term " + std::to_string(t) + " argument slot";
         }
         for (int a = 1; a <= CSOLRD.NEXARG; ++a) {
           const int code = CSOL99.EXARGI(a);
           const double v = CSOL99.EXARGV(a);
           if (code != 1 && code != 2) return "argument " + std::to_string(a) + " code";
           // Code 2 makes the value a variable number, which must be whole and within 1 to N(1).
           // Under code 1 the value is not restricted here.
           if (code == 2 && (v != std::floor(v) || v < 1 || v > n(1))) return "argument " + std::to_string(a) + " variable";
         }
         // Type 1 is an algebraic equation and type 2 a define; the checks further down rely on
         // there being no third type.
         for (int e = 1; e <= n(2); ++e)
           if (CSOL3L.KE(1, e) != 1 && CSOL3L.KE(1, e) != 2) return "equation " + std::to_string(e) + " type";
         for (int j = 1; j <= n(3); ++j)
           if (CSOL3M.NZPAIR(j, 1) != 1 || CSOL3M.NZPAIR(j, 2) < 1 || CSOL3M.NZPAIR(j, 2) > n(1))
             return "structure pair " + std::to_string(j);
         for (int v = 1; v <= n(1); ++v)
           if (CSOL3L.KV(5, v) != 1 && CSOL3L.KV(5, v) != 2) return "variable " + std::to_string(v) + " state";
         return std::string();
       }},
      {"each function term with its argument count",
       [=] {
         // The first argument slot expected for the next function term. If the first function
         // takes two arguments and the second takes one, their slots must be 1 and 3, and next
         // ends at 4, which has to be NEXARG + 1. This catches gaps and overlaps as well as a
         // wrong total.
         int next = 1;
         for (int t = 1; t <= CSOLRD.NEXTRM; ++t) {
           if (CSOL99.EXTRM1(t) != 1) continue;
           const int f = static_cast<int>(CSOL99.EXTRMC(t));
           if (CSOL99.EXTRM3(t) != next) return "term " + std::to_string(t) + " arguments do not follow on";
           next += function_arguments(f);
         }
         return next == CSOLRD.NEXARG + 1 ? std::string() : std::string("argument count");
       }},
      {"each variable defined at most once, every define starting with it",
       [=] {
         std::set<int> defined;
         for (int e = 1; e <= n(2); ++e) {
           if (CSOL3L.KE(1, e) != 2) continue;
           // A define computes the variable named by its first term, so that term must be of kind
           // 2 before its number can be taken as the defined variable.
           const int t = terms_of(e).first;
           if (CSOL99.EXTRM1(t) != 2) return "define " + std::to_string(e) + " does not start with a variable";
           const int v = static_cast<int>(CSOL99.EXTRMC(t));
           if (!defined.insert(v).second) return "variable " + std::to_string(v) + " defined twice";
         }
         return std::string();
       }},
      {"every variable list starts with its defined variable",
       [=] {
         // The variable lists lie end to end in NZPAIR without pointers of their own, so the start
         // of each is found by adding up the lengths. With lengths 3 and 2 the third equation's
         // list starts at 6.
         int at = 1;
         for (int e = 1; e <= n(2); ++e) {
           if (CSOL3L.KE(1, e) == 2 && CSOL3M.NZPAIR(at, 2) != static_cast<int>(CSOL99.EXTRMC(terms_of(e).first)))
             return "equation " + std::to_string(e);
           // Has to run for algebraic equations too, although their lists are not checked, or
           // every later start would be wrong.
           at += CSOL3L.KE(5, e);
         }
         return std::string();
       }},
      {"names unique, upper case, at most 16 characters",
       [=] {
         std::set<std::string> seen;
         for (int v = 1; v <= n(1); ++v) {
           // The stored names are padded, so the trailing blanks are cut first; a blank that
           // remains is inside the name or before it and is refused. Uniqueness is likewise judged
           // on the trimmed name.
           const std::string s(base::trim_right(CSOL3B.NAMEV(v).view()));
           if (s.empty() || s.find(' ') != std::string::npos) return "variable " + std::to_string(v) + " blank";
           if (std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return s + " lower case";
           if (!seen.insert(s).second) return s + " twice";
         }
         return std::string();
       }},
      {"a square system for the unknowns of the file",
       [=] {
         // Each comparison adds 1 when it is true. Defines are left out because they set their own
         // variable; only variables of state 1 are solved for, and each needs one algebraic
         // equation.
         int unknowns = 0, algebraic = 0;
         for (int v = 1; v <= n(1); ++v) unknowns += CSOL3L.KV(5, v) == 1;
         for (int e = 1; e <= n(2); ++e) algebraic += CSOL3L.KE(1, e) == 1;
         return unknowns == algebraic ? "" : std::to_string(unknowns) + " unknowns, " + std::to_string(algebraic) + " equations";
       }},
  };
}

TEST_P(Generated, InvariantsHold) {
  // Expectations rather than assertions, so that one broken invariant does not hide the others.
  // The returned text appears in the failure message beside the name.
  for (const auto& [name, check] : invariants()) EXPECT_EQ(check(), "") << name;
}

// The invariants catch what they guard: each damage below breaks exactly the named one.
TEST(GeneratedInvariants, CatchDamagedTables) {
  struct Damage {
    // Must match a name in invariants() letter for letter, since that is how the check is found.
    std::string invariant;
    std::function<void(EquationSystem&)> apply;
  };
  // The damages rest on the layout of this model. Setting exeqpt[2] to exeqpt[1] leaves the second
  // equation without a term, and the changes to entry 0 of extrmc and extrm1 work because the
  // first equation is a define that starts with a variable.
  const std::vector<Damage> damages = {
      {"N(3) is the sum of KE(5, e)", [](EquationSystem& q) { q.ke[3][2] += 1; }},
      {"EXEQPT rises from 1 to NEXTRM + 1", [](EquationSystem& q) { q.exeqpt[2] = q.exeqpt[1]; }},
      {"kinds, codes and numbers in range",
       [](EquationSystem& q) { q.extrmc[0] = static_cast<double>(q.variables.size() + 1); }},
      {"each function term with its argument count", [](EquationSystem& q) {
         // Moves the first function term from slot 1 to slot 2, so the very first comparison in
         // the check fails. The loop stops there, as one shifted slot is enough.
         for (std::size_t t = 0; t < q.extrm1.size(); ++t)
           if (q.extrm1[t] == 1) {
             q.extrm3[t] += 1;
             break;
           }
       }},
      {"each variable defined at most once, every define starting with it",
       [](EquationSystem& q) { q.extrm1[0] = 3; }},
      {"names unique, upper case, at most 16 characters", [](EquationSystem& q) { q.variables[1] = q.variables[0]; }},
      {"a square system for the unknowns of the file", [](EquationSystem& q) { q.kv[0][0] = 1; }},
  };
  for (const Damage& d : damages) {
    fixture::allocate_model_storage();
    ModelSpec s = build_model(water_nacl_ideal(published()));
    d.apply(s.equations);
    fixture::TempDir dir;
    fixture::allocate_model_storage();
    // The reader itself has to accept the damaged tables; otherwise the invariant would have
    // nothing to judge.
    ASSERT_EQ(fixture::read_spec(dir, s), 0) << d.invariant;
    // Guards against a renamed invariant: without it the inner loop would match nothing and the
    // damage would count as caught.
    bool found = false;
    for (const auto& [name, check] : invariants())
      if (name == d.invariant) {
        found = true;
        EXPECT_NE(check(), "") << d.invariant;
      }
    EXPECT_TRUE(found) << d.invariant;
  }
}

// The special variables the engine reads without a presence test are all there by name.
TEST_P(Generated, SpecialVariablesResolveByName) {
  // The tables read in SetUp are still in place here, and a positive number means that the name
  // was found.
  for (const char* n : {"T", "PT", "LPT", "V", "LIQMOL", "H2O", "I", "ZCOMP", "DENLIQ", "NFUGA", "PH", "ENTHALPY", "FRAC", "VOL"})
    EXPECT_GT(elec::LOOKUPNAMEV(n), 0) << n;
  const std::vector<SpeciesClass> cls = species_classes(model_);
  fixture::allocate_model_storage();
  // The storage was allocated anew after species_classes, so the names must be read in again
  // before they can be looked up.
  ASSERT_EQ(fixture::read_spec(dir_, spec_), 0);
  for (std::size_t i = 0; i < model_.species.size(); ++i) {
    const std::string& s = model_.species[i].name;
    // A vapour species swaps its three-letter ending for the prefix AY, others just take the
    // prefix A: H2OVAP gives AYH2O and NAION gives ANAION.
    const std::string a = cls[i].vapour ? "AY" + s.substr(0, s.size() - 3) : "A" + s;
    EXPECT_GT(elec::LOOKUPNAMEV(a), 0) << a;
  }
  for (const ChemInput& in : model_.inputs) {
    EXPECT_GT(elec::LOOKUPNAMEV(in.name), 0) << in.name;
    // The two letters IN at the end are dropped, so H2OIN is looked up as FH2OY.
    EXPECT_GT(elec::LOOKUPNAMEV("F" + in.name.substr(0, in.name.size() - 2) + "Y"), 0) << in.name;
  }
  for (int k = 1; k <= data::CSOL2A.NK; ++k) EXPECT_GT(data::CSOL5P.RXNVAR(k), 0) << k;
}

// The ionic strength is defined before every define that reads it (the definition pass
// evaluates in list order, from cleared values): the liquid density and the volumes and
// compressibility formed from it, and the activities.
TEST_P(Generated, IonicStrengthDefinedBeforeItsReaders) {
  // Finds an equation's place in the list by its label. A missing label yields the list's length,
  // which would satisfy the "ionic comes first" comparisons, so the expectation inside is what
  // reports it.
  auto at = [&](const std::string& label) {
    const auto e = std::find_if(sys_.equations.begin(), sys_.equations.end(),
                                [&](const Equation& q) { return q.label == label; });
    EXPECT_NE(e, sys_.equations.end()) << label;
    return e - sys_.equations.begin();
  };
  const auto ionic = at("ionic strength");
  // The lower bound on the place: the value of H2O must already be defined when the ionic strength
  // is evaluated.
  EXPECT_GT(ionic, at("value of H2O"));
  for (const char* reader : {"liquid density", "compressibility", "liquid volume", "vapour volume"})
    EXPECT_LT(ionic, at(reader)) << reader;
  for (std::size_t e = 0; e < sys_.equations.size(); ++e)
    if (sys_.equations[e].label.starts_with("activity of ")) EXPECT_LT(ionic, static_cast<std::ptrdiff_t>(e));
}

// Balance rows: the element count of every species and input species, hydrogen left out.
TEST_P(Generated, BalanceRowsCountTheElements) {
  const CompressedRows& b = spec_.materials;
  std::vector<int> codes;
  // The codes are kept in the order of the model's elements, which is also the order expected of
  // the rows. Code 1 is hydrogen.
  for (const ChemElement& e : model_.elements)
    if (e.code != 1) codes.push_back(e.code);
  ASSERT_EQ(b.start.size(), codes.size() + 1);
  EXPECT_EQ(b.ix2.back(), 1);
  EXPECT_EQ(data::CSOL2A.MBCH, 1);
  for (std::size_t r = 0; r < codes.size(); ++r) {
    EXPECT_EQ(b.ix2[r], codes[r]);
    double species = 0.0, inputs = 0.0;
    std::size_t seen_species = 0;
    // The pointers and the indices in ix1 count from 1, so each is reduced by one to reach the
    // vectors.
    for (int e = b.start[r]; e < b.start[r + 1]; ++e) {
      const double c = b.a[static_cast<std::size_t>(e - 1)];
      const int i = b.ix1[static_cast<std::size_t>(e - 1)];
      double want = 0.0;
      // The sign of the coefficient tells which list the index belongs to: positive for a species,
      // negative for an input. In the oxygen row H2O stands with +1 and H2OIN with -1, and the
      // size is the element count in either case.
      const auto& comp = c > 0 ? model_.species[static_cast<std::size_t>(i - 1)].composition
                               : model_.inputs[static_cast<std::size_t>(i - 1)].composition;
      // If the composition does not contain the row's element, want stays 0 and the comparison
      // fails, so an entry that does not belong in the row is caught.
      for (const auto& [code, amount] : comp)
        if (code == codes[r]) want = amount;
      EXPECT_DOUBLE_EQ(std::abs(c), want);
      (c > 0 ? species : inputs) += 1;
      if (c > 0) ++seen_species;
    }
    // A row with only one side could not balance anything, so both must be present.
    EXPECT_GT(species, 0);
    EXPECT_GT(inputs, 0);
  }
}

// The reactions' equation-term columns: left side negative, right side positive, a pressure
// entry per vapour species and the closing K entry.
TEST(GeneratedReactions, EquationTermColumns) {
  fixture::allocate_model_storage();
  const ModelSpec s = build_model(water_nacl_ideal(published()));
  // Collects the used entries of one reaction's 12 slots as (kind, species number, coefficient).
  // Here k counts from 0, and the first slot of kind 0 ends the column.
  auto column = [&](int k) {
    std::vector<std::tuple<int, int, double>> c;
    for (int p = 0; p < 12; ++p) {
      const std::size_t f = static_cast<std::size_t>(k * 12 + p);
      if (s.neqspa[f] == 0) break;
      c.emplace_back(s.neqspa[f], s.neqspb[f], s.ceqsp[f]);
    }
    return c;
  };
  using C = std::vector<std::tuple<int, int, double>>;
  // Species 2 is H2OVAP, on the left with -1, and species 1 is H2O, on the right with +1. The one
  // vapour species brings one entry of kind 9, and kind 10 closes the column. The two reactions
  // below have no vapour and so no kind 9.
  EXPECT_EQ(column(0), (C{{2, 2, -1.0}, {1, 1, 1.0}, {9, 0, -1.0}, {10, 0, -1.0}}));  // H2OVAP = H2O
  EXPECT_EQ(column(1), (C{{1, 1, -1.0}, {1, 3, 1.0}, {1, 4, 1.0}, {10, 0, -1.0}}));   // H2O = HION + OHION
  EXPECT_EQ(column(2), (C{{1, 7, -1.0}, {1, 5, 1.0}, {1, 6, 1.0}, {10, 0, -1.0}}));   // NACLAQ
  // One species stands on the left of each of the three reactions.
  EXPECT_EQ(s.nleft, (std::vector<int>{1, 1, 1}));
  // The water-vapour K is fitted (form 1); water's dissociation and the ion pair take theirs
  // from the standard states (form 0, with control items 19 and 78 set).
  EXPECT_EQ(s.reactions[0].form, 1.0);
  EXPECT_NE(s.reactions[0].coef[1], 0.0);
  EXPECT_EQ(s.reactions[1].form, 0.0);
  EXPECT_EQ(s.reactions[2].form, 0.0);
  const std::map<int, int> items = s.derived_items();
  // at() throws when an item is absent, so a missing control item fails the test just as a wrong
  // value does.
  EXPECT_EQ(items.at(19), 1);
  EXPECT_EQ(items.at(78), 1);
  // Water's Rackett data: critical volume 55.95 cm3/mol, ZRA from the acentric factor 0.3443.
  ASSERT_EQ(s.vapour.size(), 1u);
  EXPECT_EQ(s.vapour[0].rackett[0], 55.95);
  // Comes to about 0.26035. The tolerance allows only for rounding, so the generator must use
  // these same constants.
  EXPECT_NEAR(s.vapour[0].rackett[1], 0.29056 - 0.08775 * 0.3443, 1e-15);
  // Its gas-transport values (control item 100): 1.85 D and the Fuller volume 13.1 cm3/mol.
  EXPECT_EQ(s.vapour[0].transport, (std::array<double, 2>{1.85, 13.1}));
  EXPECT_EQ(items.at(100), 1);
}

// The committed example files are what the generator writes now.
TEST(Examples, CommittedFilesAreCurrent) {
  fixture::allocate_model_storage();
  for (const ChemModel& m : shipped_models(published())) {
    const std::string base = std::string(ELEC_SOURCE_DIR) + "/examples/" + m.name;
    // The texts must agree to the last character, so a deliberate change to the generator or to
    // the published data needs the example files written again.
    EXPECT_EQ(file_text(base + ".dbs"), write_model(build_model(m)).text()) << m.name << ": run modelgen examples";
    EXPECT_EQ(file_text(base + ".lst"), listing(m, generate(m))) << m.name;
  }
}

// Inconsistent descriptions are refused with the fault named.
TEST(GeneratedRefusals, InconsistentDescriptions) {
  struct Case {
    // Part of the expected exception text, so rewording a message in the generator means changing
    // it here too.
    std::string what;
    std::function<void(ChemModel&)> damage;
    // The default lets most cases leave the model out; a case names another one when its damage
    // needs Pitzer, solid or mixed-solvent data.
    ChemModel (*model)(const PublishedData&) = water_nacl_ideal;
  };
  // Damages reach species and reactions by position, so reordering a model changes what they hit.
  // Doubling reactions[1].right[0] makes H2O = 2 HION + OHION, with three hydrogens against two;
  // giving species[3], OHION, the charge -2 leaves -1 on the right against 0.
  const std::vector<Case> cases = {
      {"does not balance element", [](ChemModel& m) { m.reactions[1].right[0].second = 2.0; }},
      {"does not balance the charge", [](ChemModel& m) { m.species[3].charge = -2; }},
      {"a vapour species stands on the right", [](ChemModel& m) { std::swap(m.reactions[0].left, m.reactions[0].right); }},
      {"must equal reactions", [](ChemModel& m) { m.reactions.pop_back(); }},
      {"not upper case", [](ChemModel& m) { m.species[2].name = "Hion"; }},
      {"which is not an element", [](ChemModel& m) { m.species[4].composition[0].first = 3; }},
      {"is not a species of the model", [](ChemModel& m) { m.reactions[2].left[0].first = "NACLX"; }},
      {"must follow H2O", [](ChemModel& m) { std::swap(m.species[1], m.species[2]); }},
      {"does not end in IN", [](ChemModel& m) { m.inputs[1].name = "NACLFEED"; }},
      {"longer than 16 characters", [](ChemModel& m) { m.species[6].name = "NACLAQXXXXXXXXXXXXX"; }},
      {"NACLAQ has no standard-state data", [](ChemModel& m) { m.standard_state.pop_back(); }},
      // Pitzer entries of undeclared species or of the wrong kinds, an ion pair under the
      // Pitzer option, a solid without its data or its dissolution reaction.
      {"KION is not declared as a species", [](ChemModel& m) { m.pitzer[0].cation = "KION"; }, water_nacl_pitzer},
      {"H2O is not an ion of the model", [](ChemModel& m) { m.pitzer[0].anion = "H2O"; }, water_nacl_pitzer},
      {"CLION is not a cation", [](ChemModel& m) { std::swap(m.pitzer[0].cation, m.pitzer[0].anion); }, water_nacl_pitzer},
      {"not two different ions of one sign", [](ChemModel& m) { m.pitzer_mixing.push_back({"NAION", "CLION", "", -0.012}); }, water_kcl_nacl_pitzer},
      {"HION is not of the other sign", [](ChemModel& m) { m.pitzer_mixing.push_back({"NAION", "KION", "HION", -0.0018}); }, water_kcl_nacl_pitzer},
      {"a mixing parameter takes the terms c1 to c6 only", [](ChemModel& m) { m.pitzer_mixing[0].value.c[7] = 1e-3; }, water_kcl_nacl_pitzer},
      // A neutral solute's entries (checked before the option): lambda with an ion or a
      // neutral, zeta with a cation and then an anion.
      {"H2OVAP is not an ion of the model", [](ChemModel& m) { m.pitzer_mixing.push_back({"NACLAQ", "H2OVAP", "", 0.1}); }},
      {"a neutral's triple entry names a cation and then an anion", [](ChemModel& m) { m.pitzer_mixing.push_back({"NACLAQ", "NAION", "HION", 0.1}); }},
      {"ion pair NACLAQ under the Pitzer option", [](ChemModel& m) {
         // The NaCl parameters are supplied along with the option, so the ion pair is what remains
         // for the generator to refuse.
         m.activity = ActivityOption::Pitzer;
         m.pitzer.push_back({"NAION", "CLION", 0.0765, 0.2664, 0.00127});
       }, water_nacl_ideal},
      {"Pitzer parameters without the Pitzer option", [](ChemModel& m) { m.pitzer.push_back({"NAION", "CLION", 0.0765, 0.2664, 0.00127}); }, water_nacl_ideal},
      {"solid NACLPPT has no solid data", [](ChemModel& m) { m.solids.clear(); }, water_nacl_halite},
      {"solid NACLPPT has no dissolution reaction", [](ChemModel& m) { std::swap(m.reactions.back().left, m.reactions.back().right); }, water_nacl_halite},
      {"must take its K from the standard states", [](ChemModel& m) { m.reactions.back().source = KSource::Fitted; }, water_nacl_halite},
      {"solid data for NAION, which is not a solid", [](ChemModel& m) { m.solids.push_back(m.solids.back()), m.solids.back().species = "NAION"; }, water_nacl_halite},
      // UNIQUAC sizes: only under the mixed-solvent option, of a solute, positive.
      {"UNIQUAC parameters without the mixed-solvent option", [](ChemModel& m) { m.uniquac.push_back({"NAION", 1.2, 1.1}); }, water_nacl_pitzer},
      {"UNIQUAC parameters for H2OVAP, which is no solute", [](ChemModel& m) { m.uniquac.push_back({"H2OVAP", 1.2, 1.1}); }, water_nacl_mse},
      {"UNIQUAC parameters for KION, which is no solute", [](ChemModel& m) { m.uniquac.push_back({"KION", 1.2, 1.1}); }, water_nacl_mse},
      {"UNIQUAC parameters of CLION must be positive", [](ChemModel& m) { m.uniquac.push_back({"CLION", 0.0, 1.1}); }, water_nacl_mse},
      // UNIQUAC pair energies: only under the mixed-solvent option, of water or solutes, two
      // different species, finite.
      {"UNIQUAC pair energies without the mixed-solvent option", [](ChemModel& m) { m.uniquac_pairs.push_back({"H2O", "NAION", 1.0, 1.0}); }, water_nacl_pitzer},
      {"UNIQUAC pair energies for H2OVAP, which is neither water nor a solute", [](ChemModel& m) { m.uniquac_pairs.push_back({"H2O", "H2OVAP", 1.0, 1.0}); }, water_nacl_mse},
      {"UNIQUAC pair energies of NAION with itself", [](ChemModel& m) { m.uniquac_pairs.push_back({"NAION", "NAION", 1.0, 1.0}); }, water_nacl_mse},
      {"UNIQUAC pair energies of H2O and CLION must be finite", [](ChemModel& m) { m.uniquac_pairs.push_back({"H2O", "CLION", std::nan(""), 1.0}); }, water_nacl_mse},
  };
  for (const Case& c : cases) {
    fixture::allocate_model_storage();
    // Each case starts from a newly built model, so no damage carries over to the next.
    ChemModel m = c.model(published());
    c.damage(m);
    try {
      // The result is dropped, as only the refusal matters. An exception of another type than
      // std::invalid_argument is not caught here and ends the test as a failure.
      generate(m);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(PublishedData, MalformedLineIsNamed) {
  fixture::TempDir dir;
  {
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before it is loaded. The letter x stands where the G column needs a number, on the line
    // after the heading.
    std::ofstream(dir.file("hkf-species.csv")) << "species,charge,G,H,S,a1,a2,a3,a4,c1,c2,w\nNa+,1,x,0,0,0,0,0,0,0,0,0\n";
    std::ofstream(dir.file("pitzer-25C.csv")) << "salt,b0,b1,c\n";
  }
  try {
    // An empty file name gives the path of the directory itself, which is what the loader takes.
    load_published(dir.file(""));
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("hkf-species.csv, line 2"), std::string::npos) << e.what();
  }
}

// A row of pitzer-temperature.csv whose ions do not fit its kind is named by file and line,
// counted over the comment lines before the heading.
TEST(PublishedData, PitzerRowOfTheWrongShapeIsNamed) {
  fixture::TempDir dir;
  {
    // This species row is well formed, so the error can only come from the Pitzer file.
    std::ofstream(dir.file("hkf-species.csv")) << "species,charge,G,H,S,a1,a2,a3,a4,c1,c2,w\nNa+,1,0,0,0,0,0,0,0,0,0,0\n";
    std::ofstream(dir.file("pitzer-temperature.csv"))
        << "# form\nkind,species,c1,c2,c3,c4,c5,c6,c7,c8,valid_K,source\nbeta0,Na+ Cl-,0.08,0,0,0,0,0,0,0,298,x\n"
           "psi,Na+ Cl-,0.01,0,0,0,0,0,0,0,298,x\n";
  }
  try {
    load_published(dir.file(""));
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("pitzer-temperature.csv, line 4"), std::string::npos) << e.what();
  }
}

}  // namespace tools_model_builder_test
