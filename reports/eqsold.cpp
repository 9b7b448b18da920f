// The engine's result accessor: a quantity by numeric code, as a count and that many values.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "phases/phases.hpp"
#include "reports/numtext.hpp"
#include "reports/reports.hpp"
#include "solver/solver.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/mse_terms.hpp"
#include "thermo/vars.hpp"
#include "transport/conductivity.hpp"
#include "transport/driver.hpp"

namespace {

// Moles of water in one kilogram, about 1000 / 18.015. The constant after it is its natural
// logarithm, so multiplying a coefficient by the first and adding the second to its logarithm are
// the same change of basis.
constexpr double kWaterMolality = 55.508250191225926;
constexpr double kLnWaterMolality = 4.016531661798922;

using elec::vars::of;

// The caller's values: entries beyond its array are not written and mark the answer as not
// delivered (IERR 1 with the full count).
struct Out {
  base::ArrayRef<double, 1> v;
  // Refers to the caller's N, so the count grows as values are put. EQSOLD must therefore set N to
  // 0 before it builds an Out.
  int& n;
  bool overflow = false;
  // Counts first and stores second, because the array is 1-based and the count has to go on past
  // its end. With room for 3 values and 5 puts, the first three are stored, N ends at 5 and
  // overflow is set, which tells the caller the size it needs.
  void put(double x) {
    ++n;
    if (n <= v.size()) v(n) = x;
    else overflow = true;
  }
};

// Element j of the saved stream vector (0 beyond it).
double stream(int j) {
  const auto& s = data::CSOL116.A1;
  return (s.allocated() && j >= 1 && j <= s.size()) ? s(j) : 0.0;
}
double species_saved(int j) {
  const auto& s = data::CSOL116.A2;
  return (s.allocated() && j >= 1 && j <= s.size()) ? s(j) : 0.0;
}

// Offset of section k of the stream vector: IGC when the engine entry has set it, else the
// layout at the input-species maximum.
int section(int k) {
  const auto& igc = data::CTRA2A.IGC;
  // Section 1 starts at offset 0, so entry 2 is the first that can show whether the table has been
  // filled. The caller must keep k within 1 to 12, since neither branch checks it.
  if (igc.allocated() && igc.size() >= 12 && igc(2) > 0) return igc(k);
  const int m = data::PROBQO.MAXINP;
  // The offset is mult * MAXINP + add. With MAXINP 50, section 3 starts at 1 * 50 + 20 = 70 and
  // section 4 at 2 * 50 + 20 = 120. Odd sections 1 to 7 hold MAXINP inflow amounts, and the even
  // section after each holds a block of 20 properties.
  static const std::array<int, 12> mult = {0, 1, 1, 2, 2, 3, 3, 4, 0, 4, 4, 4};
  static const std::array<int, 12> add = {0, 0, 20, 20, 40, 40, 60, 60, 0, 80, 100, 130};
  return mult[static_cast<std::size_t>(k - 1)] * m + add[static_cast<std::size_t>(k - 1)];
}
// Property j of stream column k, which sits in even section 2k. In the fallback layout with MAXINP
// 50, P(1, 2) is element 50 + 2 = 52.
double P(int k, int j) { return stream(section(2 * k) + j); }
double E(int j) { return stream(section(10) + j); }
double F(int j) { return stream(section(11) + j); }

// Mass per volume of stream section k (grams per litre), 0 for an empty phase or no volume.
double mass_per_volume(int k) {
  // Written as a negated comparison so that a NaN total also counts as an empty phase. The volume
  // test keeps the division below from a zero divisor.
  if (!(std::abs(P(k, 1)) > 1e-35) || P(k, 8) == 0.0) return 0.0;
  return P(k, 10) / P(k, 8) / 1000.0;
}

// Callers take an idx of 0 as "no such variable". The value alone cannot tell that case from a
// variable that is really 0.
double named(const std::string& name, int& idx) {
  double v = 0.0;
  elec::KORVAL(name, v, idx);
  return v;
}
double named(const std::string& name) {
  int idx = 0;
  return named(name, idx);
}

// The special variable NAME: its number (0 when absent) and whether it has a value slot.
struct Special {
  int v = 0;
  bool has_value = false;
  double value = 0.0;
};
// The value is read whether or not there is a slot, so callers test v or has_value before relying
// on it. A name can have a number and still no slot, and several codes answer those two cases
// differently.
Special special(const char* name) {
  Special s;
  s.v = elec::IVQT(name);
  const auto& kv = data::CSOL3L.KV;
  s.has_value = s.v > 0 && kv.allocated() && s.v <= kv.extent(2) && kv(8, s.v) > 0;
  s.value = elec::vars::value(s.v);
  return s;
}

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

// Single values of the stream vector; false when CODE is none of them.
bool stream_value(int code, double& x) {
  switch (code) {
    case 1: x = P(1, 2); return true;
    case 2: x = P(1, 3); return true;
    // Falls back to 300.0 when the first saved species amount is not positive. Code 108 reads the
    // same entry without that fallback.
    case 3: x = species_saved(1) > 0.0 ? P(1, 6) : 300.0; return true;
    case 4: x = E(6); return true;
    case 5: x = E(3); return true;
    case 6: x = E(2); return true;
    case 7: x = E(5); return true;
    case 8: x = P(1, 7); return true;
    case 9: x = P(1, 9); return true;
    case 10: x = P(1, 12); return true;
    // Codes 11 to 14 map to entries 13 to 16. Codes 110 to 113 reach the same entries through code
    // - 97, and 410 to 413 reach those of column 4 through code - 397.
    case 11: case 12: case 13: case 14: x = P(1, code + 2); return true;
    case 15: x = F(6); return true;
    case 16: x = E(11); return true;
    case 101: x = P(1, 1); return true;
    case 102: x = P(1, 10); return true;
    case 103: x = P(1, 8); return true;
    case 104: x = P(1, 4); return true;
    case 105: x = P(1, 5); return true;
    case 106: x = mass_per_volume(1); return true;
    case 107: x = P(1, 11); return true;
    case 108: x = P(1, 6); return true;
    case 109: x = P(1, 7); return true;
    case 110: case 111: case 112: case 113: x = P(1, code - 97); return true;
    case 114: x = P(1, 18); return true;
    case 115: x = P(1, 17); return true;
    case 116: x = P(1, 19); return true;
    case 117: x = P(1, 20); return true;
    case 408: x = P(4, 6); return true;
    case 409: x = P(4, 7); return true;
    case 410: case 411: case 412: case 413: x = P(4, code - 397); return true;
    case 415: x = P(4, 17); return true;
    case 416: x = P(4, 19); return true;
    case 417: x = P(4, 20); return true;
    default: break;
  }
  // The remaining codes split into a column and an item: 307 gives k = 3 and r = 7. Codes such as
  // 308 to 310 match no item here, return false and are handled by the switch in EQSOLD.
  const int k = code / 100, r = code % 100;
  if (code < 201 || code > 414 || k < 2 || k > 4) return false;
  switch (r) {
    case 1: x = P(k, 1); return true;
    case 2: x = P(k, 10); return true;
    case 3: x = P(k, 8); return true;
    case 4: x = P(k, 4); return true;
    case 5: x = P(k, 5); return true;
    case 6:
      // Column 4 gives a mass per volume for this item. Columns 2 and 3 give entry 5 times entry
      // 10 over entry 1, or 0 when entry 1 is practically zero.
      if (k == 4) x = mass_per_volume(4);
      else x = std::abs(P(k, 1)) > 1e-35 ? P(k, 5) * P(k, 10) / P(k, 1) : 0.0;
      return true;
    case 7: x = P(k, 11); return true;
    case 14: x = P(k, 18); return true;
    default: return false;
  }
}

// Ionic strengths (mole-fraction and molal) of the liquid whose saved amounts start at s.
void ionic_strengths(int s, double& ix, double& im) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  // Indexed from 1 with element 0 unused. The size is at least 2, so w[1] exists even when there
  // are no species.
  std::vector<double> w(static_cast<std::size_t>(std::max(a.NU, 1)) + 1, 0.0);
  w[1] = species_saved(s);
  for (int i = 2; i <= a.NU; ++i)
    if (of(e.IAQ, i) + of(e.IION, i) + of(e.ICPI, i) + of(e.ICPM, i) > 0) w[static_cast<std::size_t>(i)] = species_saved(s + i - 1);
  double sum = 0.0;
  for (int i = 1; i <= a.NU; ++i) sum += w[static_cast<std::size_t>(i)];
  // An empty liquid divides by 1 rather than 0, so its fractions stay 0 and the mole-fraction
  // strength comes out as 0.
  if (sum <= 0.0) sum = 1.0;
  for (double& x : w) x /= sum;
  ix = 0.0;
  // Half the sum of charge squared times mole fraction, over the ions alone, although the
  // fractions are normalised over the other liquid species too. With water at 0.98 and two ions of
  // charge +1 and -1 at 0.01 each, ix is 0.01.
  for (int i = 1; i <= a.NU; ++i)
    if (of(e.IION, i) > 0) ix += 0.5 * z(i) * z(i) * w[static_cast<std::size_t>(i)];
  const double threshold = data::CSOL127.MSEFRAME == 1 ? 0.0 : 0.01;
  // The molal value rescales ix to a kilogram of water: 0.01 * 55.508 / 0.98 is about 0.566. With
  // water at or below the threshold the ratio has no useful meaning, and 1e30 is returned instead.
  im = w.size() > 1 && w[1] > threshold ? ix * kWaterMolality / w[1] : 1e30;
}

// Reaction names and per-reaction values are read by name: the reaction's log-K variable
// carries the reaction's name.
double log_k(int k, bool& has) {
  int idx = 0;
  const double v = named(trimmed(data::CSOL2J.AKNAME(k).view()), idx);
  has = idx != 0;
  return v;
}

// "KEQ" followed by all digits of reaction k.
std::string keq_name(int k) { return "KEQ" + std::to_string(k); }

// Codes that EQSOLD can answer with more than one value. A list code added there belongs here too;
// otherwise EQSOLD_S would pass it on with room for a single value.
bool is_list_code(int code) {
  if (code == 55 || code == 310 || code == 2040 || code == 2041 || code == 2610 || code == 4000 || code == 5000)
    return true;
  if ((code >= 2001 && code <= 2014) || (code >= 2021 && code <= 2030)) return true;
  if (code == 20004 || code == 30004 || code == 20005 || code == 20011 || code == 20012) return true;
  if ((code >= 3001 && code <= 3004) || code == 3010 || code == 3011 || (code >= 3101 && code <= 3104)) return true;
  return false;
}

}  // namespace

namespace elec {

// Tries the stream values first, then the switch, then the rows 2021 to 2030, and fails on
// anything else. With LCNTON set, the cases that test it report their length in N and store
// nothing, so a caller can size its array first.
void EQSOLD(int ICODE, int& N, base::ArrayRef<double, 1> VALUES, int& IERR) {
  IERR = 0;
  N = 0;
  Out out{VALUES, N};
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& c = data::CENGIN;
  const int nu = std::max(a.NU, 0);
  const int model = data::CSOL127.MSEFRAME;
  const bool count_only = c.LCNTON;
  // Used when there is no answer at all: N goes back to 0. This differs from an overflow, where
  // finish sets IERR to 1 but leaves the full count in N.
  auto fail = [&]() {
    IERR = 1;
    N = 0;
  };
  auto finish = [&]() {
    if (out.overflow) IERR = 1;
  };

  double x = 0.0;
  if (stream_value(ICODE, x)) {
    out.put(x);
    return finish();
  }
  switch (ICODE) {
    case 308:
    case 309: {
      int idx = 0;
      x = named(ICODE == 308 ? "VISGAS" : "THERMGAS", idx);
      if (idx == 0) return fail();
      out.put(x);
      return finish();
    }
    case 310:
      for (int i = 1; i <= a.NP; ++i) {
        int idx = 0;
        // The prefix and 14 characters of the species name make at most 16 characters, the length
        // of a name. The loop covers species 2 to NP + 1, since species 1 is water.
        x = named("D_" + trimmed(data::CSOL2J.VNAME(i + 1).view()).substr(0, 14), idx);
        if (idx == 0) {
          // A missing variable marks the answer as failed but does not end the loop. Its value is
          // left out, so N counts the variables found and later values move up one place.
          IERR = 1;
          continue;
        }
        if (count_only) ++N;
        else out.put(x);
      }
      if (out.overflow) IERR = 1;
      return;
    case 501: out.put(1e30); return finish();
    case 1001: out.put(c.SRCHRV); return finish();
    case 55: {
      static std::array<double, 4> kept{};
      ionic_strengths(1, kept[0], kept[1]);
      // The second liquid's saved amounts start at element MAXSPE + 6 of the species vector. The
      // four values come out as mole-fraction and molal strength of the first liquid, then the
      // same pair for the second.
      ionic_strengths(data::PROBQO.MAXSPE + 6, kept[2], kept[3]);
      for (double v : kept) out.put(v);
      return finish();
    }
    case 2001:
    case 2002:
    case 2003: {
      // Codes 2001 and 2002 give their whole vectors; code 2003 the model's scaling solids
      // (control item 25, the N3 that EQINIT hands back), so that a caller's scaling array of
      // that length takes the answer.
      const auto& v = ICODE == 2001 ? data::CSOL116.A1 : ICODE == 2002 ? data::CSOL116.A2 : data::CSOL116.A3;
      int n = v.allocated() ? static_cast<int>(v.size()) : 0;
      if (ICODE == 2003) n = std::min(n, std::max(0, modelfile::control_item(25)));
      if (count_only) {
        N = n;
        return;
      }
      for (int j = 1; j <= n; ++j) out.put(v(j));
      return finish();
    }
    case 2004:
    case 20004:
    case 30004: {
      if (count_only) {
        N = nu;
        return;
      }
      std::vector<double> act(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
      STRACT(base::ArrayRef<double, 1>(act.data(), nu));
      const double h2o = special("H2O").value;
      for (int i = 1; i <= nu; ++i) {
        double v = act[static_cast<std::size_t>(i - 1)];
        const bool solute = i >= 2 && (of(e.IAQ, i) > 0 || of(e.IION, i) > 0);
        // These conversions apply when MSEFRAME is 0 or less. Code 20004 multiplies water and the
        // solutes by the H2O value, while 30004 multiplies the solutes alone by the water
        // molality. With H2O at 0.9, a solute's 1.2 becomes 1.08 under 20004 and about 66.6 under
        // 30004.
        if (model <= 0 && ICODE == 20004 && (i == 1 || solute)) v *= h2o;
        if (model <= 0 && ICODE == 30004 && solute) v *= kWaterMolality;
        out.put(v);
      }
      return finish();
    }
    case 2005:
    case 20005: {
      const Special t = special("T"), p = special("PT");
      // A model without T or PT is a failure. If both exist but one has no value slot, the next
      // line returns an empty answer with IERR still 0.
      if (t.v == 0 || p.v == 0) return fail();
      if (!t.has_value || !p.has_value) return;
      if (count_only) {
        N = nu;
        return;
      }
      std::vector<double> g(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
      const double tc = t.value - 273.15;
      STRGIB(tc, p.value, base::ArrayRef<double, 1>(g.data(), nu));
      for (int i = 1; i <= nu; ++i) {
        double v = g[static_cast<std::size_t>(i - 1)];
        // Moves a solute's value between the molal and mole-fraction bases by subtracting RT ln
        // 55.508, with R in cal/(mol K). At 298.15 K that is 298.15 * 1.9872 * 4.0165, about 2380.
        if (ICODE == 20005 && model <= 0 && i >= 2 && (of(e.IAQ, i) > 0 || of(e.IION, i) > 0))
          v -= (tc + 273.15) * 1.9872 * kLnWaterMolality;
        out.put(v);
      }
      return finish();
    }
    case 2006: {
      const Special h = special("H2O"), vol = special("VOLLIQ"), liq = special("LIQMOL");
      if (!h.has_value || !vol.has_value || !liq.has_value) return fail();
      if (count_only) {
        N = nu;
        return;
      }
      for (int i = 1; i <= nu; ++i) {
        const int v = of(data::CSOL5D.NVLOC, i);
        double m = 0.0;
        // An amount per liquid volume is formed for water, ions and aqueous species that have a
        // value slot. The others, and a liquid of zero volume, give 0, so positions still match
        // species numbers.
        if ((i == 1 || of(e.IION, i) > 0 || of(e.IAQ, i) > 0) && v > 0 && data::CSOL3L.KV(8, v) > 0 && vol.value != 0.0)
          m = vars::value(v) * liq.value / vol.value;
        out.put(m);
      }
      return finish();
    }
    case 2007: {
      const Special t = special("T");
      if (t.v == 0) return fail();
      if (!t.has_value) return;
      if (count_only) {
        N = nu;
        return;
      }
      auto& contrib = data::CSOL115.A2;
      if (model == 1) {
        // The answer is read from this shared record and not from the arguments handed back by
        // TRANCALC. Clearing it first keeps entries of an earlier calculation out of the answer.
        for (int i = 1; i <= contrib.size(); ++i) contrib(i) = 0.0;
        double r3 = 0.0, r4 = 0.0, r5 = 0.0;
        std::vector<double> res(static_cast<std::size_t>(std::max(nu, 1)) + 8, 0.0);
        TRANCALC(1, 1, r3, r4, r5, base::ArrayRef<double, 1>(res.data(), static_cast<base::idx>(res.size())));
        for (int i = 1; i <= nu; ++i) out.put(i <= contrib.size() ? contrib(i) : 0.0);
        return finish();
      }
      const Special h = special("H2O"), liq = special("LIQMOL");
      // Too little water or liquid for the conductivity calculation. Unlike fail(), this still
      // hands over nu zeros and keeps N, with IERR 1.
      if (h.v == 0 || liq.v == 0 || h.value < 0.3 || liq.value < 1e-20) {
        for (int i = 1; i <= nu; ++i) out.put(0.0);
        IERR = 1;
        return;
      }
      double cond = 0.0;
      CONCALA(1, t.value, cond);
      for (int i = 1; i <= nu; ++i) out.put(i <= contrib.size() ? contrib(i) / 96485.0 : 0.0);
      return finish();
    }
    case 2008:
      if (count_only) {
        N = nu;
        return;
      }
      for (int i = 1; i <= nu; ++i) out.put(vars::value(of(data::CSETUP.NDFLOC, i)));
      return finish();
    case 2009:
    case 2010: {
      const Special h = special("H2O"), liq = special("LIQMOL");
      if (!h.has_value || !liq.has_value) {
        IERR = 1;
        // The length is still reported with the error, so N is nu here although no value has been
        // stored.
        N = nu;
        return;
      }
      if (count_only) {
        N = nu;
        return;
      }
      const double v = vars::by_name("V"), solmas = vars::by_name("SOLMAS");
      const auto& mw = data::CSOL2F.AMWSPE;
      for (int i = 1; i <= nu; ++i) {
        double amt = 0.0;
        const double av = vars::value(of(data::CSOL5D.NVLOC, i));
        // The basis of the stored variable decides the factor: liquid species are per mole of
        // liquid and scale with LIQMOL, vapours with V and solid-phase members with SOLMAS, while
        // pure solids are amounts already. The first matching class wins. For example, 0.02 in a
        // liquid of 50 gives 1.0.
        if (i == 1) amt = h.value * liq.value;
        else if (of(e.IION, i) > 0 || of(e.IAQ, i) > 0 || of(e.ICPI, i) > 0 || of(e.ICPM, i) > 0) amt = av * liq.value;
        else if (of(e.IVAP, i) > 0) amt = av * v;
        else if (of(e.IPPT, i) > 0 || of(e.IDOT, i) > 0 || of(e.ISUS, i) > 0 || of(e.ILT, i) > 0) amt = av;
        else if (of(e.ISOL, i) > 0) amt = av * solmas;
        // Code 2010 turns the amount into a mass: an amount of 1.0 with a molecular weight of 44
        // gives 44.
        if (ICODE == 2010) amt *= mw(i);
        out.put(amt);
      }
      return finish();
    }
    case 2011:
    case 20011:
      if (count_only) {
        N = a.NKA;
        return;
      }
      for (int k = 1; k <= a.NKA; ++k) {
        bool has = false;
        double v = log_k(k, has);
        if (!has) v = 0.0;
        // The variables hold natural logarithms. Code 2011 returns the plain exponential, or 0 for
        // a reaction without a variable; code 20011 passes such a reaction on with a logarithm of
        // 0 and, outside model 1, converts the basis before the exponential.
        if (ICODE == 2011) {
          out.put(has ? std::exp(v) : 0.0);
        } else if (model == 1) {
          out.put(BDEXP(v));
        } else {
          double y = v;
          KCONVERT(1, data::CSOL2J.AKNAME(k).view(), v, y);
          out.put(BDEXP(y));
        }
      }
      return finish();
    case 2012:
    case 20012: {
      if (c.TWOLIQ < 1) return fail();
      if (count_only) {
        N = nu;
        return;
      }
      const double pt = vars::by_name("PT");
      for (int i = 1; i <= nu; ++i) {
        std::string n17(data::CSOL2J.VNAME(i).view());
        // The added blank lets the searches for "AQ " and "ION " match an ending even when the
        // name fills its whole field.
        n17 += ' ';
        double val = 0.0;
        // Combines the logarithm of an activity coefficient with a companion variable. A logarithm
        // of -200 or lower means absent and gives 0. Outside model 1, code 2012 returns exp(av +
        // ln PT + sv): with av 0.1, PT 1 and sv -3 that is exp(-2.9), about 0.055. Code 20012
        // returns exp(av) alone.
        auto pair = [&](const std::string& an, const std::string& sn, bool always, bool mse) {
          int ia = 0, is = 0;
          const double av = named(an, ia), sv = named(sn, is);
          if (ia != 0 || always) val = av;
          if (is == 0 && !always) return;
          if (mse) val = sv <= -200.0 ? 0.0 : std::exp(av);
          else val = (av <= -200.0 || sv <= -200.0) ? 0.0 : (ICODE == 2012 ? std::exp(av + std::log(pt) + sv) : std::exp(av));
        };
        if (model == 1) {
          if (i == 1) pair("AH2OO", "LXH2OO", true, true);
          // Builds the second-liquid names from the stem: CO2AQ leads to ACO2AQO and LXCO2AQO. The
          // ion case below keeps its ending, so NAION leads to ANAIONO and LXNAIONO.
          if (const std::size_t p = n17.find("AQ "); i > 1 && p != std::string::npos)
            pair("A" + n17.substr(0, p) + "AQO", "LX" + n17.substr(0, p) + "AQO", false, true);
          if (const std::size_t p = n17.find("ION "); i > 1 && p != std::string::npos)
            pair("A" + n17.substr(0, p + 3) + "O", "LX" + n17.substr(0, p + 3) + "O", false, true);
        } else {
          if (i == 1) pair("AH2OO", "KH2OVAP", true, false);
          else if (const std::size_t p = n17.find("VAP"); p != std::string::npos)
            pair("A" + n17.substr(0, p) + "AQO", "K" + n17.substr(0, p) + "VAP", false, false);
        }
        out.put(val);
      }
      return finish();
    }
    case 2013: {
      if (count_only) {
        N = nu;
        return;
      }
      // The second liquid's diffusivity list that DIFF2LIQ fills (species name + "O").
      const auto& names = c.L2NAME;
      const auto& vals = c.L2VAL;
      const int nl = std::min({c.NL2, names.allocated() ? static_cast<int>(names.size()) : 0,
                               vals.allocated() ? static_cast<int>(vals.size()) : 0});
      for (int i = 1; i <= nu; ++i) {
        // Trailing blanks must go before the prefix comparison, or the name could not match a list
        // entry that carries an "O" in their place. The first match is taken, and a species
        // without one gives 0.
        const std::string_view name = base::trim_right(data::CSOL2J.VNAME(i).view());
        double v = 0.0;
        for (int k = 1; k <= nl; ++k)
          if (names(k).view().substr(0, name.size()) == name) {
            v = vals(k);
            break;
          }
        out.put(v);
      }
      return finish();
    }
    case 2014: {
      int n = 0;
      if (count_only) {
        // The call with an empty array serves to obtain the length. The later call gets a work
        // array of MAXSPE entries, and the loop after it is bounded by both the returned count and
        // that size.
        GETPRESCALE(n, base::ArrayRef<double, 1>());
        N = n;
        return;
      }
      std::vector<double> t(static_cast<std::size_t>(std::max(data::PROBQO.MAXSPE, 1)), 0.0);
      GETPRESCALE(n, base::ArrayRef<double, 1>(t.data(), static_cast<base::idx>(t.size())));
      for (int k = 1; k <= n && k <= static_cast<int>(t.size()); ++k) out.put(t[static_cast<std::size_t>(k - 1)]);
      return finish();
    }
    case 2610: {
      const Special t = special("T"), pt = special("PT"), v = special("V");
      if (t.v == 0 || pt.v == 0 || v.v == 0) return fail();
      std::vector<double> act(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
      STRACT(base::ArrayRef<double, 1>(act.data(), nu));
      // With vapour present, a partial pressure comes straight from the saved value, the
      // coefficient and the total pressure. Without vapour, the code below works out the pressures
      // that the liquid would exert.
      if (v.value > 0.0) {
        for (int i = 1; i <= nu; ++i)
          if (of(e.IVAP, i) > 0) out.put(species_saved(i) * act[static_cast<std::size_t>(i - 1)] * pt.value);
        return finish();
      }
      std::vector<double> pp(static_cast<std::size_t>(std::max(a.NP, 1)) + 1, 0.0);
      std::vector<double> xl(static_cast<std::size_t>(nu) + 1, 0.0);
      double sum = 0.0;
      for (int i = 1; i <= nu; ++i)
        if (i == 1 || of(e.IAQ, i) + of(e.IION, i) + of(e.ICPI, i) + of(e.ICPM, i) > 0)
          sum += xl[static_cast<std::size_t>(i)] = species_saved(i);
      if (sum <= 0.0) sum = 1.0;
      for (double& q : xl) q /= sum;
      for (int i = 1; i <= nu; ++i) {
        const std::string n = std::string(data::CSOL2J.VNAME(i).view()) + " ";
        std::string stem;
        if (i == 1) stem = n.substr(0, 3);
        else if (of(e.IAQ, i) > 0 && n.find("AQ ") != std::string::npos) stem = n.substr(0, n.find("AQ "));
        else continue;
        // Pairs a liquid species with the vapour of the same stem, such as CO2AQ with CO2VAP.
        // Water has no class ending, so its stem is the first three characters of its name.
        for (int j = 2; j <= a.NP + 1 && j <= nu; ++j) {
          const std::string vn = std::string(data::CSOL2J.VNAME(j).view()) + " ";
          const std::size_t p = vn.find("VAP ");
          if (p == std::string::npos || vn.substr(0, p) != stem) continue;
          const double k = named("K" + stem + "VAP");
          // The pressure is x * gamma / K, with K stored as a logarithm. For x = 0.01, gamma = 1
          // and ln K = -3 this gives about 0.201. At -200 or below the entry stays 0.
          if (k > -200.0) pp[static_cast<std::size_t>(j - 1)] = xl[static_cast<std::size_t>(i)] * act[static_cast<std::size_t>(i - 1)] / std::exp(k);
        }
      }
      int nvap = 0;
      for (int i = 1; i <= nu; ++i)
        if (of(e.IVAP, i) > 0) {
          ++nvap;
          // Reads by order of appearance, whereas pp was filled at species number minus 1. The two
          // agree as long as the vapours occupy species places 2 to NP + 1 in sequence.
          out.put(nvap < static_cast<int>(pp.size()) ? pp[static_cast<std::size_t>(nvap)] : 0.0);
        }
      return finish();
    }
    case 3001: case 3002: case 3003: case 3004: {
      const int s = ICODE - 3000;
      std::vector<double> amt(static_cast<std::size_t>(std::max(data::PROBQO.MAXINP, a.NI)) + 1, 0.0);
      // Takes the inflow amounts of column s from its odd section; code 3003 reads section 5.
      // STRMBL then turns them into one total per material.
      for (int i = 1; i <= a.NI; ++i) amt[static_cast<std::size_t>(i - 1)] = stream(section(2 * s - 1) + i);
      const int nm = std::max(data::CSOLRD.NMATL, 0);
      std::vector<double> tot(static_cast<std::size_t>(std::max(nm, 1)), 0.0);
      int st = 0;
      STRMBL(1, base::ArrayRef<double, 1>(amt.data(), a.NI), base::ArrayRef<double, 1>(tot.data(), nm), st);
      if (count_only) {
        N = nm;
        return;
      }
      for (int k = 1; k <= nm; ++k) out.put(tot[static_cast<std::size_t>(k - 1)]);
      return finish();
    }
    case 3101: case 3102: case 3103: case 3104:
      if (count_only) {
        N = a.NI;
        return;
      }
      for (int i = 1; i <= a.NI; ++i) out.put(stream(section(2 * (ICODE - 3100) - 1) + i));
      return finish();
    case 3010:
    case 3011: {
      if (count_only) {
        N = a.NP;
        return;
      }
      const auto& t = data::CSOL2G.A2;
      for (int k = 1; k <= a.NP; ++k)
        out.put(t.allocated() && k <= t.extent(2) ? t(ICODE - 3009, k) : 0.0);
      return finish();
    }
    case 4000: {
      const auto& d = data::DIFFUSD.DIFBIN;
      if (!d.allocated()) return fail();
      const int n = std::min<int>(d.extent(1), d.extent(2));
      if (count_only) {
        N = n * n;
        return;
      }
      for (int r = 1; r <= n; ++r)
        for (int q = 1; q <= n; ++q) out.put(d(r, q));
      return finish();
    }
    case 5000: {
      // This case bypasses Out. It starts as an error and clears the two places first, so a caller
      // with another model gets zeros, N 0 and IERR 1.
      IERR = 1;
      if (VALUES.size() >= 1) VALUES(1) = 0.0;
      if (VALUES.size() >= 2) VALUES(2) = 0.0;
      if (model != 1) return;
      IERR = 0;
      N = 2;
      if (VALUES.size() < 2) {
        IERR = 1;
        return;
      }
      // The pressure is converted from atmospheres to bar.
      const double t = vars::by_name("T"), p = vars::by_name("PT") * 1.01325;
      const int nmse = std::max(data::PROBQO.NMSE, 0);
      // The table argument selects the liquid by its variable locations. Fractions are normalised
      // only when their sum is positive, so an empty liquid is not divided by zero.
      auto eps = [&](const base::Array<int, 1>& table) {
        std::vector<double> w(static_cast<std::size_t>(std::max(nmse, 1)), 0.0);
        for (int s = 1; s <= nu; ++s)
          if (const int k = mse_column(s); k >= 1 && k <= nmse) w[static_cast<std::size_t>(k - 1)] = vars::value(of(table, s));
        double sum = 0.0;
        for (double q : w) sum += q;
        if (sum > 1e-35)
          for (double& q : w) q /= sum;
        double r = 0.0;
        AMSEDIELCONST(t, p, base::ArrayRef<double, 1>(w.data(), nmse), r);
        return r;
      };
      if (vars::by_name("LIQMOL") > 0.0) VALUES(1) = eps(data::CSOL5D.NVLOC);
      int itoto = 0;
      const double toto = vars::by_name("TOTO", itoto);
      // The second liquid needs the two-liquid option, a TOTO variable and a positive total.
      // Otherwise its place keeps the 0 set above and IERR stays 0.
      if (c.TWOLIQ >= 1 && itoto != 0 && toto > 0.0) VALUES(2) = eps(data::CSOL5D.NV2LOC);
      return;
    }
    case 2040: {
      const int nk = data::CSOLRD.NKINR;
      if (nk < 1) return fail();
      const auto& f = data::CSOL5F;
      const auto& ext = data::CSOL117.A1;
      auto tab = [](const base::Array<double, 1>& t, int k) { return t.allocated() && k <= t.size() ? t(k) : 0.0; };
      auto var = [](const base::Array<int, 1>& t, int k) { return vars::value(of(t, k)); };
      // A reaction takes exactly 11 values in this order, so two reactions give N = 22. Absent
      // tables yield 0 instead of being skipped, which keeps the records aligned.
      for (int k = 1; k <= nk; ++k) {
        out.put(tab(f.A17, k));
        out.put(tab(f.A18, k));
        out.put(tab(f.A19, k));
        out.put(tab(f.A20, k));
        out.put(f.NKRCPT.allocated() && k <= f.NKRCPT.extent(2) ? vars::value(f.NKRCPT(1, k)) : 0.0);
        out.put(f.NKRCPT.allocated() && k <= f.NKRCPT.extent(2) ? vars::value(f.NKRCPT(2, k)) : 0.0);
        out.put(var(f.NRATPT, k));
        out.put(var(f.NEXTPT, k));
        out.put(tab(ext, k));
        out.put(var(f.NCONPT, k));
        out.put(named(keq_name(k)));
      }
      return finish();
    }
    case 2041: {
      const int nk = data::CSOLRD.NKINR;
      if (nk < 1) return fail();
      const auto& f = data::CSOL5F;
      const int nt = f.CSTOIC.allocated() ? std::min<int>(20, f.CSTOIC.extent(1)) : 0;
      // The terms of a reaction end at the first zero in its parameter column, or after row 26.
      auto term_ok = [&](int t, int k) { return 6 + t <= 26 && f.KINPAR(6 + t, k) != 0.0; };
      int R = 0, Q = 0;
      for (int k = 1; k <= nk; ++k) {
        int r = 0, q = 0;
        for (int t = 1; t <= nt && term_ok(t, k); ++t) {
          if (f.CSTOIC(t, k) < 0.0) ++r;
          if (f.CSTOIC(t, k) > 0.0) ++q;
        }
        R = std::max(R, r);
        Q = std::max(Q, q);
      }
      // Records share one width, set by the largest counts of negative and positive coefficients.
      // If one reaction has 2 and 1 and another 1 and 3, then R = 2, Q = 3 and W = 11. The second
      // reaction leaves place 8 at 0, and its positive terms start at place 9.
      const int W = 6 + R + Q;
      std::vector<double> rec(static_cast<std::size_t>(W), 0.0);
      for (int k = 1; k <= nk; ++k) {
        std::fill(rec.begin(), rec.end(), 0.0);
        rec[0] = f.KINPAR(1, k);
        rec[1] = f.KINPAR(2, k);
        rec[2] = f.KINPAR(4, k);
        rec[3] = f.KINPAR(5, k);
        rec[4] = f.KINPR2(1, k);
        rec[5] = f.KINPR2(2, k);
        int r = 0, q = 0;
        for (int t = 1; t <= nt && term_ok(t, k); ++t) {
          if (f.CSTOIC(t, k) < 0.0) rec[static_cast<std::size_t>(6 + r++)] = f.KINPAR(6 + t, k);
          else if (f.CSTOIC(t, k) > 0.0) rec[static_cast<std::size_t>(6 + R + q++)] = f.KINPAR(6 + t, k);
        }
        for (double v : rec) out.put(v);
      }
      return finish();
    }
    default: break;
  }
  if (ICODE >= 2021 && ICODE <= 2030) {
    const int row = ICODE - 2020;
    // The stored count is held to 0 to 3 before it is used as the loop limit over VEXTRA.
    const int n = std::clamp(c.NEXTRA(row), 0, 3);
    if (count_only) {
      N = n;
      return;
    }
    for (int k = 1; k <= n; ++k) out.put(c.VEXTRA(k, row));
    return finish();
  }
  fail();
}

void EQSOLD_S(int ICODE, int& N, double& VALUE, int& IERR) {
  static std::array<double, 1> store{};
  // List codes are refused before EQSOLD runs, with N 0, IERR 1 and VALUE left as the caller had
  // it.
  if (is_list_code(ICODE)) {
    N = 0;
    IERR = 1;
    return;
  }
  EQSOLD(ICODE, N, base::ArrayRef<double, 1>(store.data(), 1), IERR);
  VALUE = store[0];
}

}  // namespace elec
