// Species classes from the name endings, and the links between species and input species.
#include <span>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "modelfile/derived.hpp"
#include "setup/setup.hpp"

namespace modelfile {

namespace {

using base::C16;

int len_trim16(const C16& s) { return static_cast<int>(s.len_trim()); }

// Position of an ending searched with its trailing blank; the fixed-column test (the ending
// reaching column 16) wins when it holds.
int ending(const C16& name, std::string_view with_blank, int fixed_col) {
  int pos = static_cast<int>(base::index(name.view(), with_blank));
  if (fixed_col > 0) {
    const std::string_view bare = with_blank.substr(0, with_blank.size() - 1);
    if (name.sub(static_cast<std::size_t>(fixed_col), 16) == bare) pos = fixed_col;
  }
  return pos;
}

bool starts_with(const C16& name, std::string_view prefix) {
  return name.view().substr(0, prefix.size()) == prefix;
}

// The stem of a species name as the set-up's name mover takes it: the part in front of its
// phase ending, searched in the name blank-padded to 80 columns so that an ending in columns
// 15-16 is found, or in front of ".", or two characters before "LT ", or the whole name.
int stem_length(const C16& name) {
  char buf[16];
  int pos = 1;
  elec::MOVEX(std::span<char>(buf, 16), pos, name.view(), 1, 16);
  return pos - 1;
}

// First input species whose trimmed length is `len` and whose first `head` characters equal
// those of the name; 0 when none.
int find_input(const C16& name, int len, int head) {
  const auto& sp = data::CSOL2J.SPNAME;
  const int ni = data::CSOL2A.NI;
  for (int j = 1; j <= ni; ++j)
    if (len_trim16(sp(j)) == len && sp(j).view().substr(0, static_cast<std::size_t>(std::max(head, 0))) ==
                                        name.view().substr(0, static_cast<std::size_t>(std::max(head, 0))))
      return j;
  return 0;
}

}  // namespace

}  // namespace modelfile

namespace elec {

void LAP10() {
  using namespace modelfile;
  auto& e = data::CSOL2E;
  auto& rd = data::CSOLRD;
  const auto& vn = data::CSOL2J.VNAME;
  const auto& sp = data::CSOL2J.SPNAME;
  const int nu = data::CSOL2A.NU;
  const int ni = data::CSOL2A.NI;

  e.NHION = 0;
  for (int i = 1; i <= nu; ++i) {
    const base::C16& n = vn(i);
    e.IION(i) = static_cast<int>(base::index(n.view(), "ION "));
    if (starts_with(n, "HION")) e.NHION = i;
    if (starts_with(n, "OHION")) e.NOHION = i;
    if (starts_with(n, "H3OION") && e.NHION == 0) e.NHION = i;
    if (e.IION(i) != 0) continue;
    e.IAQ(i) = ending(n, "AQ ", 15);
    if (starts_with(n, "H2AQ")) rd.NH2AQ = i;
    // The first class found ends the chain; its base length is the stem in front of it.
    int v = 0;
    bool found = true;
    if (e.IAQ(i) != 0) v = e.IAQ(i) - 1;
    else if ((e.ISOL(i) = ending(n, "SOL ", 14)) != 0) v = e.ISOL(i) - 1;
    else if ((e.IVAP(i) = ending(n, "VAP ", 14)) != 0) v = e.IVAP(i) - 1;
    else if ((e.ILT(i) = ending(n, "LT ", 15)) != 0) v = e.ILT(i) - 3;
    else if ((e.IDOT(i) = static_cast<int>(base::index(n.view(), "."))) != 0) v = e.IDOT(i) - 1;
    else if ((e.IPPT(i) = ending(n, "PPT ", 14)) != 0) v = e.IPPT(i) - 1;
    else if ((e.ICPI(i) = ending(n, "CPI ", 14)) != 0) v = e.ICPI(i) - 1;
    else if ((e.ICPM(i) = ending(n, "CPM ", 14)) != 0) v = e.ICPM(i) - 1;
    else if ((e.ISUS(i) = ending(n, "SUS ", 14)) != 0) v = e.ISUS(i) - 1;
    else found = false;
    if (!found || ni < 1) continue;
    if (const int j = find_input(n, v + 2, v); j != 0) e.IINFLO(i) = j;
  }

  auto& h = data::CSOL5H;
  if (h.ISPINF.size() >= 1) h.ISPINF(1) = 1;
  if (h.IINFSP.size() >= 1) h.IINFSP(1) = 1;
  for (int g = 2; g <= nu; ++g) {
    if (e.IION(g) != 0 || e.ICPI(g) != 0) continue;
    const base::C16& n = vn(g);
    int j = 0;
    if (e.IDOT(g) > 0) {
      const int l = len_trim16(n);
      j = find_input(n, l + 2, l);
      if (j == 0) j = find_input(n, e.IDOT(g) + 1, e.IDOT(g) - 1);
    } else {
      if (e.IPPT(g) >= 1) {
        const std::size_t blank = n.view().find(' ');
        const std::string cand = std::string(n.view().substr(0, blank == std::string_view::npos ? 16 : blank)) + "IN";
        for (int k = 1; k <= ni; ++k)
          if (sp(k) == std::string_view(cand).substr(0, std::min<std::size_t>(cand.size(), 16))) j = k;
      }
      if (j == 0 && ni >= 1) {
        const int s = stem_length(n);
        j = find_input(n, s + 2, s);
      }
    }
    if (j == 0) continue;
    h.ISPINF(g) = j;
    if (j >= 2) h.IINFSP(j) = g;
  }

  const auto& solcp = data::CSOL103.ISOLCP;
  const int nsolcp = std::min<long long>(rd.NSOLCP, solcp.size());
  for (int i = 1; i <= ni; ++i) {
    const base::C16& m = sp(i);
    e.IIN(i) = ending(m, "IN ", 15);
    const std::size_t b = e.IIN(i) > 0 ? static_cast<std::size_t>(e.IIN(i) - 1) : 0;
    const std::string stem(m.view().substr(0, b));
    std::string form = stem;
    for (int k = 1; k <= nsolcp; ++k) {
      if (solcp(k) == i) {
        form = stem + "SOL";
        break;
      }
      if (solcp(k) == -i) {
        form = stem + "CPM";
        break;
      }
    }
    data::CTRA2D.INFBNM(i) = form;
    data::CTRA2C.INFPNM(i) = stem + "PPT";
  }
}

}  // namespace elec
