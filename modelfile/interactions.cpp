// Consistency of the Pitzer model's interaction entries with the species they name.
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"

namespace modelfile {

namespace {

enum class Kind { Cation, Anion, Neutral };

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Cation: return "a cation";
    case Kind::Anion: return "an anion";
    case Kind::Neutral: return "a neutral solute";
  }
  return "";
}

// Whether species s (1..NU) is of kind k, by the class lists and charges that the Pitzer
// position lists are built from.
bool is(int s, Kind k) {
  if (s < 1 || s > data::CSOL2A.NU) return false;
  const auto& e = data::CSOL2E;
  const double z = data::CSOL2F.ZERM(s);
  switch (k) {
    case Kind::Cation: return e.IION(s) > 0 && z > 0.0;
    case Kind::Anion: return e.IION(s) > 0 && z < 0.0;
    case Kind::Neutral: return e.IION(s) <= 0 && e.IAQ(s) > 0;
  }
  return false;
}

// Checks the entries of one set: entry j has its four indices in idx(1..4, j); `need` gives the
// kinds of its species for a kind code (an empty list: a code the engine does not use).
template <class Need>
void check_set(const DbsInput& in, const base::Array<int, 2>& idx, int n, int line0, int kind_row, const char* set,
               Need need) {
  const int per_line = in.integer_form().per_line;
  for (int j = 1; j <= n; ++j) {
    const int code = idx(kind_row, j);
    const std::vector<Kind> kinds = need(code);
    for (std::size_t p = 0; p < kinds.size(); ++p) {
      const int s = idx(static_cast<long long>(p) + 1, j);
      if (is(s, kinds[p])) continue;
      // The entry's first value: three header lines, then per_line values to a line.
      const int line = line0 + 3 + (4 * (j - 1)) / per_line + 1;
      const std::string who = s >= 1 && s <= data::CSOL2A.NU
                                  ? std::string(base::trim_right(data::CSOL2J.VNAME(s).view()))
                                  : "species number " + std::to_string(s);
      in.fail_at(line, std::string(set) + " entry " + std::to_string(j) + " (kind " + std::to_string(code) +
                           "): " + who + " is not " + kind_name(kinds[p]));
    }
  }
}

}  // namespace

void check_interaction_entries(ReadContext& cx) {
  if (data::CSOLRD.IPZMOD <= 0) return;
  DbsInput& in = cx.in;
  in.set_section("interaction sets");
  // Items 67-69 against the charges, as the position lists count them.
  int ncat = 0, nani = 0, nneu = 0;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    ncat += is(i, Kind::Cation);
    nani += is(i, Kind::Anion);
    nneu += is(i, Kind::Neutral);
  }
  const auto& a = data::CSOL2A;
  const std::pair<int, int> counts[3] = {{a.NPCAT, ncat}, {a.NPANI, nani}, {a.NPNEU, nneu}};
  const char* what[3] = {"cations", "anions", "neutral solutes"};
  for (int k = 0; k < 3; ++k)
    if (counts[k].first != counts[k].second)
      in.fail("control item " + std::to_string(67 + k) + " gives " + std::to_string(counts[k].first) + " " +
              what[k] + ", the species' charges " + std::to_string(counts[k].second));
  const auto& k = data::CSOL1K;
  using K = Kind;
  // First set: cation-anion entries (1 beta0, 2 beta1, 3 beta2, 4 Cphi); the kind is index 3.
  check_set(in, k.IPZBIN, control_item(65), cx.interaction_set_line[0], 3, "first interaction set",
            [](int code) { return code >= 1 && code <= 4 ? std::vector<K>{K::Cation, K::Anion} : std::vector<K>{}; });
  // Second set: mixing entries; the kind is index 4.
  check_set(in, k.IPZTER, control_item(66), cx.interaction_set_line[1], 4, "second interaction set", [](int code) {
    switch (code) {
      case 1: return std::vector<K>{K::Neutral, K::Neutral};
      case 2: return std::vector<K>{K::Neutral, K::Cation};
      case 3: return std::vector<K>{K::Neutral, K::Anion};
      case 4: return std::vector<K>{K::Neutral, K::Cation, K::Anion};
      case 11: return std::vector<K>{K::Cation, K::Cation};
      case 12: return std::vector<K>{K::Cation, K::Cation, K::Anion};
      case 13: return std::vector<K>{K::Anion, K::Anion};
      case 14: return std::vector<K>{K::Anion, K::Anion, K::Cation};
      default: return std::vector<K>{};
    }
  });
}

}  // namespace modelfile
