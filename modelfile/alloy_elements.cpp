/*
 * Turns the stored composition of one species into six numbers for its alloy model, or into text
 * saying why it cannot. For type 2, each composition code goes through element_entry to a table
 * position and through symbol to a bare name, whose index in the model order selects the slot of
 * x. The composition and element tables must be filled first. Test the returned text before using
 * x, which can be partly filled on a refusal.
 */
#include "modelfile/alloy_elements.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "data/records.hpp"

namespace modelfile {

long long element_entry(int code) {
  const auto& t = data::CSOL73;
  // Bounded by the array as well as by NELTCD, so a larger count cannot read past the table.
  const long long ne = std::min<long long>(data::CSOLRD.NELTCD, t.ELTCOD.size());
  for (long long e = 1; e <= ne; ++e)
    if (t.ELTCOD(e) == code) return e;
  return 0;
}

namespace {

// The element symbol of a table name: trimmed, upper case, cut at an oxidation state "(...)".
std::string symbol(std::string_view name) {
  std::string s;
  for (const char c : name) {
    if (c == '(') break;
    if (c != ' ') s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return s;
}

}  // namespace

std::string alloy_fractions(int s, std::array<double, 6>& x) {
  x.fill(0.0);
  const auto& a = data::CSOL2A;
  if (!a.CROMP.allocated() || a.CROMP.extent(1) < 6 || s < 1 || s > a.CROMP.extent(2))
    return "the model holds no composition for it";
  if (data::CSOL2E.IALLOY(s) != 2) {
    for (int i = 1; i <= 6; ++i) x[static_cast<std::size_t>(i - 1)] = a.CROMP(i, s);
    return {};
  }
  // Iron-carbon-manganese: the model reads iron, manganese, carbon.
  constexpr std::string_view kModelOrder[3] = {"FE", "MN", "C"};
  bool placed[3] = {false, false, false};
  const long long slots = std::min<long long>(10, std::min(a.NCOMP.extent(1), a.CROMP.extent(1)));
  // An s beyond the columns of NCOMP reads no slot and ends in the refusal after the loop.
  for (long long c = 1; c <= slots && s <= a.NCOMP.extent(2); ++c) {
    const int code = a.NCOMP(c, s);
    if (code <= 0) break;  // a code of 0 ends the composition
    const long long e = element_entry(code);
    if (e == 0 || e > data::CSOL74.ELTNAM.size())
      return "its material code " + std::to_string(code) + " has no entry in the element table";
    const std::string name = symbol(data::CSOL74.ELTNAM(e).view());
    const auto* at = std::find(std::begin(kModelOrder), std::end(kModelOrder), name);
    if (at == std::end(kModelOrder))
      return "its element " + std::string(data::CSOL74.ELTNAM(e).trimmed()) + " (material code " +
             std::to_string(code) + ") is not one of FE, MN, C, the elements of an iron-carbon-manganese alloy";
    const auto p = static_cast<std::size_t>(at - std::begin(kModelOrder));
    if (placed[p]) return "its composition names the element " + name + " twice";
    placed[p] = true;
    // Coefficients 0.80, 0.01, 0.19 listed as FE, C, MN give x = 0.80, 0.19, 0.01, then zeros.
    x[p] = a.CROMP(c, s);
  }
  // One placed element is enough; an absent one keeps the 0.0 of the fill.
  if (!placed[0] && !placed[1] && !placed[2])
    return "its composition names none of its elements FE, MN, C";
  return {};
}

}  // namespace modelfile
