// Sections from the databank list to the ion and liquid parameters.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/format.hpp"
#include "data/records.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/easy_encrypt.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"

namespace modelfile {

namespace {

// When true, the values of a protected block arrive in plain form and the WRONGI steps must be
// left out.
bool reader_deciphers() { return elec::easy_encrypt().EEREADON; }

// Unscrambles a value at its running position when the fields were not deciphered.
double plain_value(int pos, double v) {
  if (reader_deciphers()) return v;
  double r = v;
  elec::WRONGI1(pos, v, r);
  return r;
}

// Copies the whole array, not just the entries the model uses, and stops at the end of the shorter
// one.
template <class T>
void copy_whole(base::Array<T, 1>& to, const base::Array<T, 1>& from) {
  const auto n = std::min(to.size(), from.size());
  std::copy_n(from.data(), n, to.data());
}
// Elements are copied in storage order without comparing the extents, so rows and columns line up
// only when both arrays have the same first extent.
template <class T>
void copy_whole(base::Array<T, 2>& to, const base::Array<T, 2>& from) {
  const auto n = std::min(to.size(), from.size());
  std::copy_n(from.data(), n, to.data());
}

// The host copy of a name table, present when KHOSTNAM is positive: read under the process-
// simulator host that uses it, passed over otherwise (the sections after it follow it).
void host_copy(DbsInput& in, base::Array<base::C16, 1>& copy, long long n, std::string_view name) {
  if (data::CSOLRD.KHOSTNAM <= 0) return;
  if (elec::IS_HYSYS()) name_table(in, copy, n, name);
  else in.read_names(n, 3, [](long long, std::string_view) {});
}

}  // namespace

// Keeps every databank line and refuses the file when a version found on one is above the
// engine's. VERMSEPUB starts at 0 and ends as the version of the last line that names MSEPUB, so
// it stays 0 when there is no such line.
void read_databank_list(ReadContext& cx) {
  DbsInput& in = cx.in;
  in.set_section("databank list");
  auto& rd = data::CSOLRD;
  rd.VERMSEPUB = 0.0;
  const int n = rd.NDBKLIN;
  if (n <= 0) return;
  auto& lines = data::CSOL135.DBKLIN;
  in.require_fit(n, lines.size(), "databank line", "DBKLIN");
  in.skip(3);
  for (int i = 1; i <= n; ++i) {
    lines(i) = in.read_raw(300);
    const std::string_view line = lines(i).view();
    const std::size_t mark = line.find("  V-");
    // A line without the version mark is stored, but neither compared with the engine nor searched
    // for MSEPUB.
    if (mark == std::string_view::npos) continue;
    const std::size_t from = mark + 4;
    const std::size_t last_stop = line.rfind('.');
    std::string text;
    // The number ends before the last full stop of the line and is cut at 8 characters: "9.5."
    // after the mark gives "9.5". When no stop follows the mark, text stays empty.
    if (last_stop != std::string_view::npos && last_stop > from)
      text = std::string(line.substr(from, std::min<std::size_t>(last_stop - from, 8)));
    const auto v = read_real_checked(text, 0);
    if (!v) in.fail("the databank version \"" + std::string(base::trim(text)) + "\" is not a number");
    elec::SYUPPR(lines(i).span());
    if (base::index(lines(i).view(), "MSEPUB") != 0) rd.VERMSEPUB = *v;
    if (*v > cx.engine_version) {
      elec::ERRPRS(49, 0, 0, cx.engine_version, *v, in.file(), "");
      in.fail("the file was created with a newer version of the databanks (" +
              std::string(base::trim(base::fmt_F(*v, 4, 1))) + "); this reader is " +
              std::string(base::trim(base::fmt_F(cx.engine_version, 4, 1))));
    }
  }
}

// Reads the NS entries, function lists, interaction sets and reaction coefficients. The parts are
// found by position alone, so each condition here must match what the file holds, or everything
// after it is read from the wrong lines.
void read_ns_entries(ReadContext& cx) {
  DbsInput& in = cx.in;
  auto& b = data::CSOL2B;
  const int ns = data::CSOL2A.NS;
  if (ns > 0) {
    in.set_section("NS entries");
    int_table(in, b.NSIDX, 2, ns, "NSIDX");
    // NSMAT is filled by direct assignment below, not through a table reader, so its three extents
    // have to be checked here.
    in.require_fit(ns, b.NSMAT.allocated() ? b.NSMAT.extent(3) : 0, "NS (entries)", "NSMAT");
    if (b.NSMAT.extent(1) < 3 || b.NSMAT.extent(2) < 3) in.fail("NSMAT holds less than 3 by 3 values");
    // Ten values per entry: one for NSVAL, then nine for the 3 by 3 table.
    const std::vector<double> v = protected_block(in, 10LL * ns);
    int pos = 0;
    for (int i = 1; i <= ns; ++i) {
      // Entry 2 starts at v[10]. Within an entry the file holds the table column by column, while
      // the deciphering positions run row by row: in the first entry, row 1, column 2 is v[4] but
      // has position 3. Swapping the two loops would therefore decipher with the wrong positions.
      const std::size_t base_k = static_cast<std::size_t>(10 * (i - 1));
      b.NSVAL(i) = plain_value(++pos, v[base_k]);
      // The table values take their positions row by row.
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
          b.NSMAT(r, c, i) =
              plain_value(++pos, v[base_k + 1 + static_cast<std::size_t>((r - 1) + 3 * (c - 1))]);
      if (!elec::NZERO(b.NSVAL(i), 0.0)) b.NSVAL(i) = 1.0;
    }
    int_table(in, b.NSLINK, ns, "NSLINK");
    // Repeated link numbers: the first stays, every later one becomes negative.
    std::unordered_set<int> seen;
    for (int i = 1; i <= ns; ++i) {
      const int x = b.NSLINK(i);
      // Links 4, 7, 4, 4 become 4, 7, -4, -4. Values of 0 or less are left as they are and do not
      // count as seen.
      if (x > 0 && !seen.insert(x).second) b.NSLINK(i) = -x;
    }
  }
  in.set_section("function lists");
  if (control_item(37) > 0) int_table(in, data::CSOL87.IFNLST, control_item(37), "IFNLST");
  int_table(in, data::CSOL95.ISPLST, data::CSOL2A.NU, "ISPLST");
  if (const int n41 = control_item(41); n41 > 0) {
    int_table(in, data::CSOL95.IU24A, n41, "IU24A");
    int_table(in, data::CSOL95.IU24B, n41, "IU24B");
    int_table(in, data::CSOL95.IU24C, n41, "IU24C");
  }
  if (data::CSOLRD.IPZMOD > 0) {
    in.set_section("interaction sets");
    auto& k = data::CSOL1K;
    // These tables are sized before any model is known (often empty): made room for the
    // model's entries.
    if (const int n = control_item(65); n > 0) {
      // Remembered because the entries can be checked only after the charges are read;
      // check_interaction_entries then needs this line for its messages.
      cx.interaction_set_line[0] = in.line_number();
      // Has to come before the reads, whose extent check would refuse a table that is still too
      // small.
      room_for(in, k.IPAIDX, 4, n);
      room_for(in, k.IPACOF, 10, n);
      int_table(in, k.IPAIDX, 4, n, "IPAIDX");
      real_table(in, k.IPACOF, 10, n, "IPACOF");
    }
    if (const int n = control_item(66); n > 0) {
      cx.interaction_set_line[1] = in.line_number();
      room_for(in, k.IPBIDX, 4, n);
      room_for(in, k.IPBCOF, 8, n);
      int_table(in, k.IPBIDX, 4, n, "IPBIDX");
      real_table(in, k.IPBCOF, 8, n, "IPBCOF");
    }
  }
  in.set_section("reaction coefficients");
  const int nk = data::CSOL2A.NK;
  if (nk > 0) {
    in.require_fit(nk, b.KEQFRM.size(), "NK (reactions)", "KEQFRM");
    require_block(in, b.KEQCOF, 7, nk, "KEQCOF");
  }
  // Eight values per reaction: KEQFRM, then the seven rows of KEQCOF. File order and position
  // order agree here, so reaction 2 starts at v[8] with position 9. The call is made without
  // reactions too, since it still consumes the block's header.
  const std::vector<double> v = protected_block(in, 8LL * nk);
  int pos = 0;
  for (int j = 1; j <= nk; ++j) {
    const std::size_t base_k = static_cast<std::size_t>(8 * (j - 1));
    b.KEQFRM(j) = plain_value(++pos, v[base_k]);
    for (int c = 1; c <= 7; ++c) b.KEQCOF(c, j) = plain_value(++pos, v[base_k + static_cast<std::size_t>(c)]);
  }
  // Copied after the loop, so that KEQFRO receives the plain values.
  copy_whole(b.KEQFRO, b.KEQFRM);
}

// MSEFRAME decides what surrounds the names: 3 puts framework tables before them, 0 allows the
// vapour pairs after them, and 1 has three ions looked up. The lookups search by name, so they
// must follow the reading of VNAME.
void read_species_names(ReadContext& cx) {
  DbsInput& in = cx.in;
  const auto& a = data::CSOL2A;
  auto& rd = data::CSOLRD;
  if (data::CSOL127.MSEFRAME == 3) {
    in.set_section("multicomponent framework tables");
    auto& m = data::CSOL127;
    // The framework's tables exist only once a model of this framework is loaded.
    const long long per_species = data::CSOL2J.VNAME.size();
    if (!m.MLTRX2.allocated()) m.MLTRX2.allocate(2, per_species);
    if (!m.MLTSPI.allocated()) m.MLTSPI.allocate(per_species);
    if (!m.MLTSPR.allocated()) m.MLTSPR.allocate(per_species);
    // The columns here count reactions, though the table was sized by the extent of VNAME; a model
    // with more reactions than that is refused.
    real_table(in, m.MLTRX2, 2, a.NK, "MLTRX2");
    int_table(in, m.MLTSPI, a.NU, "MLTSPI");
    real_table(in, m.MLTSPR, a.NU, "MLTSPR");
  }
  in.set_section("species names");
  name_table(in, data::CSOL2J.VNAME, a.NU, "VNAME");
  elec::INITIALIZEVNAME(data::CSOL2J.VNAME, a.NU);
  host_copy(in, data::CSOL152.VNAMEH, a.NU, "VNAMEH");
  // Same condition as in host_copy: otherwise no host names were stored from this file.
  if (elec::IS_HYSYS() && data::CSOLRD.KHOSTNAM > 0) elec::INITIALIZEVNAME(data::CSOL152.VNAMEH, a.NU);
  if (data::CSOL127.MSEFRAME == 0 && control_item(119) > 0) {
    in.set_section("vapour parameter pairs");
    const int n = control_item(119);
    const std::vector<double> v = real_list(in, 2LL * n);
    auto& p = data::CSOL20.VAPPRM;
    for (int k = 0; k < n; ++k) {
      // Each pair is an index and its value: 3.0 and 0.25 set VAPPRM(3) to 0.25. The range is
      // tested while the index is still a double, because converting one too large for the integer
      // type is undefined.
      const double idx = std::trunc(v[static_cast<std::size_t>(2 * k)]);
      if (!(idx >= 1.0 && idx <= static_cast<double>(p.size())))
        in.fail("vapour parameter index " + std::to_string(static_cast<long long>(
                    std::clamp(idx, -1e15, 1e15))) + " is outside 1 to " + std::to_string(p.size()));
      p(static_cast<long long>(idx)) = v[static_cast<std::size_t>(2 * k + 1)];
    }
  }
  // Cleared for every framework, so that a model which skips the lookups does not keep species
  // numbers of an earlier one.
  rd.KHION = rd.KOHION = rd.KH3OION = 0;
  if (data::CSOL127.MSEFRAME == 1) {
    rd.KHION = elec::LOOKUPVNAME("HION");
    rd.KOHION = elec::LOOKUPVNAME("OHION");
    rd.KH3OION = elec::LOOKUPVNAME("H3OION");
    // A model without the name HION uses its H3OION species instead; both stay 0 when neither is
    // found.
    if (rd.KHION == 0) rd.KHION = rd.KH3OION;
  }
}

namespace {
// A colon list: entries ended by a colon, the entry END closes the list.
void read_colon_list(DbsInput& in, base::Array<base::C80, 1>& list, std::string_view name) {
  in.skip(3);
  // Counts across lines, since a list may run over as many lines as it needs.
  long long k = 0;
  for (;;) {
    std::string line = in.read_line();
    std::size_t s = 1;
    for (;;) {
      const std::size_t p = base::index(line, ":");
      // p and s count from 1, and p = 0 means that no colon is left. In "AB:CD:END:" the first
      // colon is at 3 and gives "AB", then s = 4 and the colon at 6 gives "CD". A colon standing
      // where an entry should begin also ends the line, and text after the last colon is dropped.
      if (p == 0 || p <= s) break;
      const std::string entry = line.substr(s - 1, p - s);
      // Tested before the entry is counted, so a list that fills the table exactly can still be
      // closed.
      if (base::trim_right(entry) == "END") return;
      ++k;
      if (k > list.size())
        in.fail("the list has more entries than the " + std::to_string(list.size()) + " of " +
                std::string(name));
      list(k) = entry;
      // Blanks out what has been used, so that the next search finds the next colon; the length
      // stays the same and positions remain valid.
      std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(p), ' ');
      s = p + 1;
    }
  }
}
}  // namespace

void read_text_lists(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int n55 = control_item(55);
  if (n55 > 0) {
    in.set_section("text lists");
    auto& t = data::CSOL124;
    // Below 6.39 the file holds n55 texts for TXTLSA alone. From 6.39 on there are two lists
    // closed by END, and n55 only tells that they are present.
    if (cx.version < 6.39) {
      in.require_fit(n55, t.TXTLSA.size(), "control item 55", "TXTLSA");
      in.read_texts(n55, 3, [&](long long k, std::string_view s) { t.TXTLSA(k) = s; });
    } else {
      read_colon_list(in, t.TXTLSA, "TXTLSA");
      read_colon_list(in, t.TXTLSB, "TXTLSB");
    }
  }
  // These lines are not kept, but they must be passed over for the next section to start at its
  // place: three header lines and NU lines, then three and NI lines.
  if (control_item(96) > 0) {
    in.set_section("per-species and per-input lines");
    in.skip(3);
    in.skip(std::max(data::CSOL2A.NU, 0));
    in.skip(3);
    in.skip(std::max(data::CSOL2A.NI, 0));
  }
}

void read_name_tables(ReadContext& cx) {
  DbsInput& in = cx.in;
  const auto& a = data::CSOL2A;
  auto& j = data::CSOL2J;
  in.set_section("activity names");
  name_table(in, j.ACTNAM, a.NA, "ACTNAM");
  in.set_section("reaction names");
  name_table(in, j.AKNAME, a.NK, "AKNAME");
  // Taken before INITIALIZEAKNAME runs, so that AKNAMEO has the names as the file gives them.
  copy_whole(j.AKNAMEO, j.AKNAME);
  elec::INITIALIZEAKNAME(j.AKNAME, a.NK);
  // Link each reaction "K<species>" to the species it forms; the precipitate analysis and the
  // vapour pairing of a solve find a solid's or a vapour's reaction through these links. The
  // links are cleared first: a model read after another would keep the earlier model's links
  // for reactions that name no species of its own.
  {
    auto& nkloc = data::CSOL5P.NKLOC;
    // An absent table counts as size 0, so nothing is cleared then; otherwise the loop stops at
    // the smaller of NK and the table's size.
    for (int i = 1; i <= std::min<int>(a.NK, nkloc.allocated() ? static_cast<int>(nkloc.size()) : 0); ++i) nkloc(i) = 0;
  }
  elec::LAP26();
  in.set_section("input-species names");
  name_table(in, j.SPNAME, a.NI, "SPNAME");
  elec::INITIALIZESPNAME(j.SPNAME, a.NI);
  host_copy(in, data::CSOL152.SPNAMEH, a.NI, "SPNAMEH");
  if (elec::IS_HYSYS() && data::CSOLRD.KHOSTNAM > 0) elec::INITIALIZESPNAME(data::CSOL152.SPNAMEH, a.NI);
  if (j.NINFLOWUSER > 0) {
    in.set_section("user inflow list");
    // The list holds species numbers, not flags: 3, 0, 5 marks entries 3 and 5. Numbers of 0 or
    // less are ignored, repeated ones change nothing, and entries not named keep their value.
    for (int m : int_list(in, j.NINFLOWUSER)) {
      if (m <= 0) continue;
      if (m > j.INFLOWUSER.size())
        in.fail("input species " + std::to_string(m) + " is beyond the " +
                std::to_string(j.INFLOWUSER.size()) + " entries of INFLOWUSER");
      j.INFLOWUSER(m) = 1;
    }
  }
  if (data::CSOLRD.NSOLCP > 0) {
    in.set_section("solid and complex input list");
    int_table(in, data::CSOL103.ISOLCP, data::CSOLRD.NSOLCP, "ISOLCP");
  }
  elec::LAP10();
}

void read_compositions(ReadContext& cx) {
  DbsInput& in = cx.in;
  const auto& a = data::CSOL2A;
  const int nu = a.NU;
  const int ni = a.NI;
  in.set_section("organic names");
  if (const int n15 = control_item(15); n15 > 0) {
    name_table(in, data::CSOL2K.ORGNAM, n15, "ORGNAM");
    int_table(in, data::CSOL2B.ISPORG, nu, "ISPORG");
  } else {
    // Without organic names no ISPORG table is read, so zeros replace whatever an earlier model
    // left.
    in.require_fit(nu, data::CSOL2B.ISPORG.size(), "NU (species)", "ISPORG");
    for (int i = 1; i <= nu; ++i) data::CSOL2B.ISPORG(i) = 0;
  }
  in.set_section("compositions");
  auto& w = data::CSOL2A;
  const int c = control_item(56);
  int_table(in, w.NCOMP, c, nu, "NCOMP");
  int_table(in, w.NICOMP, c, ni, "NICOMP");
  real_table(in, w.CROMP, c, nu, "CROMP");
  // The comparison below reads rows 1 and 2 of the first column whatever the counts are, so tables
  // too small for that are refused first.
  require_block(in, w.CROMP, 2, 1, "CROMP");
  require_block(in, w.NCOMP, 2, 1, "NCOMP");
  // Species 1 decides: its component with the larger amount goes to MBCH and the other to MBCO, in
  // whichever order the file lists them. Amounts 1 and 2 make the second component MBCH; equal
  // amounts make it the first.
  if (w.CROMP(2, 1) > w.CROMP(1, 1)) {
    w.MBCH = w.NCOMP(2, 1);
    w.MBCO = w.NCOMP(1, 1);
  } else {
    w.MBCH = w.NCOMP(1, 1);
    w.MBCO = w.NCOMP(2, 1);
  }
  real_table(in, w.CIROMP, c, ni, "CIROMP");
  in.set_section("element table");
  const int ne = control_item(32);
  int_table(in, data::CSOL73.ELTCOD, ne, "ELTCOD");
  name_table(in, data::CSOL74.ELTNAM, ne, "ELTNAM");
  real_table(in, data::CSOL73.ELTMAS, ne, "ELTMAS");
  if (control_item(109) > 0) {
    auto& t = data::CSOL73;
    real_table(in, t.ELTVOL, ne, "ELTVOL");
    // A volume of practically 0 or above 1e35 counts as not given and is estimated from the mass
    // in the ratio 1.8e-05 to 18: a mass of 12 gives 1.2e-05.
    for (int i = 1; i <= ne; ++i)
      if (std::fabs(t.ELTVOL(i)) <= 1e-30 || t.ELTVOL(i) > 1e35) t.ELTVOL(i) = t.ELTMAS(i) * 1.8e-05 / 18.0;
  }
}

// Reads the reactions, the charges and then the liquid and ion parameters. The order matters in
// the middle: SCLOCA, IONLOCA and the check of the interaction entries come only after the charges
// are stored.
void read_reactions_ions(ReadContext& cx) {
  DbsInput& in = cx.in;
  const auto& a = data::CSOL2A;
  auto& c = data::CSOL2C;
  const int nw = control_item(98);
  const int nk = a.NK;
  const int nx = control_item(15);
  in.set_section("reaction species");
  int_table(in, c.NREACT, nw, nk, "NREACT");
  copy_whole(c.NREACO, c.NREACT);
  in.set_section("reaction coefficients table");
  // Kept for check_reaction_balance, which runs later and names the line of a faulty reaction.
  cx.reaction_coefficients_line = in.line_number();
  real_table(in, c.CREACT, nw, nk, "CREACT");
  copy_whole(c.CREACO, c.CREACT);
  in.set_section("extended equation tables");
  auto& e = data::CSOL96;
  // The extended tables have one column for each reaction and each organic name, and two rows more
  // than NREACT: with nw = 6, nk = 40 and nx = 2 they are 8 by 42.
  int_table(in, e.NEQSPA, nw + 2, nk + nx, "NEQSPA");
  int_table(in, e.NEQSPB, nw + 2, nk + nx, "NEQSPB");
  real_table(in, e.CEQSP, nw + 2, nk + nx, "CEQSP");
  in.set_section("charges");
  auto& f = data::CSOL2F;
  real_table(in, f.ZERM, a.NU, "ZERM");
  in.require_fit(a.NU, data::CSOL6.ZERMH.size(), "NU (species)", "ZERMH");
  for (int i = 1; i <= a.NU; ++i) data::CSOL6.ZERMH(i) = f.ZERM(i);
  if (data::CSOLRD.IPZMOD > 0) {
    // Checked before SCLOCA and IONLOCA are called, as these get no reader through which they
    // could refuse the file.
    const auto& m = data::CSOL2M;
    in.require_fit(a.NU, m.ZIONPZ.size(), "NU (species)", "ZIONPZ");
    in.require_fit(a.NU, m.IPZION.size(), "NU (species)", "IPZION");
    in.require_fit(a.NU, m.IPZNPS.size(), "NU (species)", "IPZNPS");
  }
  elec::SCLOCA();
  elec::IONLOCA();
  check_interaction_entries(cx);
  in.set_section("ion names");
  auto& j = data::CSOL2J;
  name_table(in, j.IONNAM, a.NNI, "IONNAM");
  const int nnl = a.NNL > 0 ? a.NNL : 0;
  const int nni = a.NNI > 0 ? a.NNI : 0;
  // LIQPAR holds six values per liquid, then six places per ion. Only the first place of each ion
  // is filled here, so the last ion needs one, not six: 2 liquids and 3 ions need 12 + 13 = 25.
  const long long need = 6LL * nnl + (nni > 0 ? 6LL * nni - 5 : 0);
  in.require_fit(need, c.LIQPAR.size(), "liquid and ion parameter", "LIQPAR");
  if (nnl >= 1) {
    in.set_section("liquid names");
    name_table(in, j.LIQNAM, nnl, "LIQNAM");
    in.set_section("liquid parameters");
    const std::vector<double> v = protected_block(in, 6LL * nnl);
    for (std::size_t k = 0; k < v.size(); ++k) c.LIQPAR(static_cast<long long>(k) + 1) = v[k];
    // Unlike the other blocks, this one is stored first and then unscrambled as a whole, 6 * nnl
    // values from the start of LIQPAR, so it must be done before the ion values are added behind
    // them.
    if (!reader_deciphers()) elec::WRONGI(6 * nnl, c.LIQPAR.ref());
    in.set_section("liquid density parameters");
    real_table(in, data::CSOL38.LIQDPAR, 2, nnl, "LIQDPAR");
  }
  in.set_section("ion parameters");
  if (nni > 0) {
    in.require_fit(nni, c.IONPA.size(), "NNI (ions)", "IONPA");
    in.require_fit(nni, c.IONPB.size(), "NNI (ions)", "IONPB");
  }
  // Three values per ion, with positions starting again at 1. Without ions the call still consumes
  // the header of the block.
  const std::vector<double> v = protected_block(in, 3LL * a.NNI);
  int pos = 0;
  for (int i = 1; i <= nni; ++i) {
    const std::size_t k = static_cast<std::size_t>(3 * (i - 1));
    c.IONPA(i) = plain_value(++pos, v[k]);
    c.IONPB(i) = plain_value(++pos, v[k + 1]);
    // The third value goes to the first of the ion's six places behind the liquids: with 1 liquid,
    // ion 2 is stored at 6 + 6 + 1 = 13.
    c.LIQPAR(6LL * nnl + 6LL * (i - 1) + 1) = plain_value(++pos, v[k + 2]);
  }
}

}  // namespace modelfile
