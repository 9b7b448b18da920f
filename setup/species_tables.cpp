// Exchange counts and property switches of the set-up: IONEXCHK, SETDEFS, PROPCAL and
// PROPCAL_S.
#include <algorithm>
#include <array>
#include <utility>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace elec {

// Counts the ion-exchange species and their media for the balance of unknowns against equations,
// and turns property codes into row flags and equation switches. PROPCAL sets PRPFLG for each
// named property row, then has SETDEFS carry the flags into NDEFEN. PROPCAL_S is the entry for a
// single code. The row scans end at the first blank PRPNAM, so the names must be stored without
// gaps.
void IONEXCHK() {
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& cl = data::CSOL2E;
  std::array<int, 10> media{}, counts{};
  int nmed = 0;
  e.NXSPEC = 0;
  for (int i = 1; i <= a.NU; ++i) {
    if (cl.ISOL(i) <= 0) continue;
    ++e.NXSPEC;
    int medium = a.NCOMP(10, i);
    // The first component above 8000 names the medium; without one, entry 10 stands.
    for (int c = 1; c <= 10; ++c)
      if (a.NCOMP(c, i) > 8000) {
        medium = a.NCOMP(c, i);
        break;
      }
    int at = -1;
    for (int m = 0; m < nmed; ++m)
      if (media[static_cast<std::size_t>(m)] == medium) at = m;
    if (at >= 0) {
      ++counts[static_cast<std::size_t>(at)];
    } else if (nmed < 10) {
      media[static_cast<std::size_t>(nmed)] = medium;
      counts[static_cast<std::size_t>(nmed)] = 1;
      ++nmed;
    } else {
      // The media table holds 10: a species on an eleventh medium is reported and left out
      // of the correction.
      engine::report_lines({" *** ERROR: THE EXCHANGE SPECIES " + std::string(base::trim_right(data::CSOL2J.VNAME(i).view())) +
                            " USES AN ELEVENTH EXCHANGE MEDIUM;", "            AT MOST 10 ARE ALLOWED."});
    }
  }
  e.NXCORR = 0;
  e.NXREAC = 0;
  if (e.NXSPEC == 0) return;
  // A medium with n species adds n - 1: three species on one medium and two on another give 2 + 1
  // = 3. square_check adds this to the equation count and subtracts NXREAC.
  for (int m = 0; m < nmed; ++m) e.NXCORR += counts[static_cast<std::size_t>(m)] - 1;
  const auto& kr = data::CSOL2C.KRSPEC;
  for (int k = 1; k <= std::min<int>(a.NK, static_cast<int>(kr.extent(2))); ++k) {
    const int s = kr(1, k);
    if (s >= 1 && s <= a.NU && cl.ISOL(s) > 0) ++e.NXREAC;
  }
}

void SETDEFS() {
  auto& p = data::CSOL114;
  // Cleared first, so an equation whose property row has no positive flag ends at 0.
  if (p.NDEFEN.allocated()) p.NDEFEN.fill(0);
  const int neq = data::CSOL3L.N(2);
  const auto& av = data::CSOL5C.NDEFAV;
  const int rows = std::min<int>(400, static_cast<int>(p.PRPNAM.allocated() ? p.PRPNAM.size() : 0));
  for (int r = 1; r <= rows; ++r) {
    if (p.PRPNAM(r).blank()) break;
    if (r > p.PRPFLG.size() || p.PRPFLG(r) <= 0) continue;
    const int v = LOOKUPNAMEV(p.PRPNAM(r).view());
    if (v <= 0 || neq <= 0) continue;
    const int pos = data::CSOL3L.KV(8, v);
    if (pos <= 0) continue;
    // Equations are matched by the variable's value position, and only the first match takes the
    // flag.
    for (int i = 1; i <= neq; ++i)
      if (av(i) == pos) {
        if (i <= p.NDEFEN.size()) p.NDEFEN(i) = p.PRPFLG(r);
        break;
      }
  }
}

}  // namespace elec

namespace {

// The property group of a derived-property variable name; 0 when it belongs to none.
int property_group(std::string_view n) {
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"ECOND", 1},    {"ECONDM", 1},   {"ECOND2", 1},    {"ECONDM2", 1}, {"VISABS", 2},   {"VISREL", 2},
      {"VISABS2", 2},  {"VISREL2", 2},  {"VISGAS", 2},    {"THERMGAS", 5}, {"THERMLIQ", 5}, {"THERMLIQ2", 5},
      {"SURFTENS", 6}, {"SURFTENS2", 6}, {"IFTENS", 9}};
  for (const auto& [name, g] : kNames)
    if (n == name) return g;
  // Group 4 is never returned: PROPCAL handles CP, the property of code 4, by name.
  if (n.substr(0, 2) == "D_") return 3;
  return 0;
}

}  // namespace

namespace elec {

void PROPCAL(int N, const int* ICODES, int& NROWS) {
  NROWS = 0;
  if (N <= 0) return;
  auto& p = data::CSOL114;
  auto& e = data::CENGIN;
  // Gathered over the whole list first, so 99 counts for every row wherever it stands.
  bool off = false, all = false, all98 = false, some = false;
  for (int k = 0; k < N; ++k) {
    off = off || ICODES[k] == 0;
    all = all || ICODES[k] == 99;
    all98 = all98 || ICODES[k] == 98;
  }
  const int rows = std::min<int>(400, static_cast<int>(p.PRPNAM.allocated() ? p.PRPNAM.size() : 0));
  int r = 1;
  for (; r <= rows; ++r) {
    if (p.PRPNAM(r).blank()) break;
    const std::string name(base::trim_right(p.PRPNAM(r).view()));
    const int group = property_group(name);
    for (int k = 0; k < N; ++k) {
      const int c = ICODES[k];
      if ((c >= 1 && c <= 6) || c == 98 || c == 99) some = true;
      if (name == "CP") {
        // The off flag is applied again at each code, so order matters: {0, 4} leaves CP at 1, {4,
        // 0} leaves it at 2.
        if (off) {
          p.PRPFLG(r) = 2;
          e.ICPOFF = 1;
        }
        if (c == 4 || all) {
          p.PRPFLG(r) = 1;
          e.ICPOFF = 0;
        }
        continue;
      }
      if (group == 0) continue;
      if (off) p.PRPFLG(r) = 2;
      if (c == group || all || all98) p.PRPFLG(r) = 1;
      // Must follow the general switch-on, whose 1 it turns back to 2.
      if (group == 5 && (e.ITCFLG & 1) != 0 && (c == 5 || all || all98)) {
        p.PRPFLG(r) = 2;
        e.ITCMSG = -1;
      }
    }
  }
  // The loop stops one past the last named row: 12 names end it at r = 13.
  NROWS = r - 1;
  SETDEFS();
  for (int k = 0; k < N; ++k) {
    const int c = ICODES[k];
    // A 0 anywhere overrides codes 7, 8 and 20.
    if (off) {
      e.IPCOD7 = e.IPCOD8 = e.IPCD20 = 0;
      continue;
    }
    // Code 7 counts only when no property code (1 to 6, 98, 99) accompanies it.
    if (c == 7 && !some) e.IPCOD7 = 1;
    if (c == 8) e.IPCOD8 = 1;
    if (c == 20) e.IPCD20 = -1;
  }
}

// N is ignored; the address of the by-value code serves as a one-element list.
void PROPCAL_S(int N, int ICODE, int& NROWS) {
  (void)N;
  PROPCAL(1, &ICODE, NROWS);
}

}  // namespace elec
