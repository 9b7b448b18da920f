// Number texts of the reports and listings.
#include "reports/numtext.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "services/strings.hpp"
#include "services/text.hpp"

namespace {

void blank(std::span<char> s, std::size_t from = 0) {
  for (std::size_t k = from; k < s.size(); ++k) s[k] = ' ';
}

// X in the form 1PD13.4, left-adjusted: one digit before the point, four decimals, the letter
// D and a signed two-digit exponent; a three-digit exponent replaces the letter.
std::string exponent_form(double x) {
  // "%.4E" pads the exponent to at least two digits, and some C libraries to three, so surplus
  // leading zeros go before the length decides whether the letter D stays.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4E", x);  // d.ddddE+xx or d.ddddE+xxx
  std::string s(buf);
  const std::size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  const char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  while (digits.size() > 2 && digits.front() == '0') digits.erase(0, 1);
  if (digits.size() == 2) return mant + "D" + sign + digits;
  return mant + sign + digits;
}

}  // namespace

namespace elec {

void ENDF(double X, int NDEC, std::span<char> STR, int NMAX, int& IERR) {
  IERR = 0;
  // This test comes before the blanking, so a refused call leaves STR untouched.
  if (NMAX > 16 || NMAX > static_cast<int>(STR.size())) {
    IERR = 1;
    return;
  }
  const std::size_t nmax = static_cast<std::size_t>(std::max(NMAX, 0));
  blank(STR.first(nmax));
  std::string text;
  if (std::abs(X) > 2147483648.0) {
    text = exponent_form(X);
  } else {
    const int ndec = std::max(NDEC, 0);
    // Rounds half away from zero by shifting X before the digits are cut off: 2.5 with NDEC 0
    // becomes 3.0 and prints "3.".
    const double xr = X + std::copysign(0.5 * std::pow(10.0, -ndec), X);
    if (xr < 0.0) text += '-';
    const double ax = std::abs(xr);
    // The integer part may pass 2^31 after rounding: 64 bits hold it.
    const auto ip = static_cast<std::int64_t>(ax);
    text += std::to_string(ip);
    text += '.';
    double f = ax - static_cast<double>(ip);
    // Marks the end of the text worth keeping. It moves only past a nonzero digit, so the resize
    // below drops trailing zeros but never the point.
    std::size_t last = text.size();  // just after the point
    if (f > 0.0 && ndec >= 1) {
      for (int n = 0; n < ndec && text.size() < nmax; ++n) {
        f *= 10.0;
        const int d = std::clamp(static_cast<int>(f), 0, 9);
        f -= d;
        text += static_cast<char>('0' + d);
        if (d != 0) last = text.size();
      }
    }
    text.resize(last);
  }
  std::copy_n(text.begin(), std::min(text.size(), nmax), STR.begin());
}

void CONEXP(double X, int NDEC, int IZERO, std::span<char> STR) {
  const std::size_t w = std::min<std::size_t>(STR.size(), 16);
  blank(STR.first(w));
  NDEC = std::clamp(NDEC, 0, 9);
  const std::size_t nd = static_cast<std::size_t>(NDEC);
  // Sign column, digit, point, NDEC decimals and four exponent columns must all fit; a narrower
  // field stays blank.
  if (w < nd + 7) return;
  if (!NZERO(X, 0.0)) {
    if (IZERO == 0) return;
    const std::string z = " 0." + std::string(nd, '0') + "E+00";
    std::copy(z.begin(), z.end(), STR.begin());
    return;
  }
  // Truncation goes toward zero, so magnitudes below 1 need one less: 0.00123 has log10 -2.91,
  // giving -2, then -3 and mantissa 1.23.
  int e = static_cast<int>(std::trunc(std::log10(std::abs(X))));
  if (std::abs(X) < 1.0) --e;
  double m = X / std::pow(10.0, e);
  // Exact powers below 1 overshoot (0.001 gives e = -4 and mantissa 10) and are brought back here
  // to 1 and -3. The 1e-6 margin also moves up a mantissa just under 10.
  while (!(std::abs(m) + 1e-6 < 10.0)) {
    ++e;
    m = X / std::pow(10.0, e);
  }
  char work[16];
  int ierr = 0;
  // ENDF drops trailing zeros, so the columns are refilled below: 12300 with NDEC 3 gives "1.23",
  // then " 1.230E+04". A negative mantissa starts in column 1 with its minus sign.
  ENDF(m, NDEC, work, 16, ierr);
  const std::string mant(base::trim_right(std::string_view(work, 16)));
  // Columns 1 .. NDEC + 3 (0-based 0 .. nd + 2) hold the mantissa, zero-filled.
  std::size_t col = m > 0.0 ? 1 : 0;
  for (char ch : mant) {
    // Keeps a long mantissa out of the exponent columns.
    if (col > nd + 2) break;
    STR[col++] = ch;
  }
  while (col <= nd + 2) STR[col++] = '0';
  const int ae = std::abs(e);
  const char sign = e >= 0 ? '+' : '-';
  if (ae < 100) {
    STR[nd + 3] = 'E';
    STR[nd + 4] = sign;
    STR[nd + 5] = static_cast<char>('0' + ae / 10);
    STR[nd + 6] = static_cast<char>('0' + ae % 10);
  } else {
    // Three exponent digits: the sign takes the letter's column. (Two digits alone would print
    // 1e123 as 1e23; the engine's values reach such exponents in results of near-zero amounts.)
    STR[nd + 3] = sign;
    STR[nd + 4] = static_cast<char>('0' + (ae / 100) % 10);
    STR[nd + 5] = static_cast<char>('0' + (ae / 10) % 10);
    STR[nd + 6] = static_cast<char>('0' + ae % 10);
  }
}

void BIGNUM(double X, int MODE, std::span<char> STR) {
  const std::size_t w = std::min<std::size_t>(STR.size(), 16);
  blank(STR.first(w));
  const double y = MODE == 1 ? X : X / 2.302585;
  // The floor keeps the fraction in 0..1 for negative logarithms too: -2.5 splits into -3 and 0.5,
  // and 10^0.5 gives the mantissa 3.16228.
  const double kf = std::floor(y);
  const double mant = std::pow(10.0, y - kf);
  CONEXP(mant, 5, 1, STR);
  const std::size_t i = std::string_view(STR.data(), w).find('E');
  // CONEXP leaves a field of fewer than 12 characters blank, so there is no E to build on.
  if (i == std::string_view::npos) return;
  auto put = [&](std::size_t at, const std::string& t) {
    for (std::size_t k = 0; k < t.size() && at + k < w; ++k) STR[at + k] = t[k];
  };
  // Only the mantissa and the E of CONEXP are kept; the exponent written next comes from kf.
  blank(STR.first(w), i + 1);
  if (kf == 0.0) {
    put(i + 1, "+00 ");
    return;
  }
  const double ak = std::abs(kf);
  std::string digits;
  if (ak < 10.0) digits = "0" + std::to_string(static_cast<int>(ak));
  else if (ak < 10000.0) digits = std::to_string(static_cast<int>(ak));
  else digits = "****";
  put(i + 1, std::string(1, kf >= 1.0 ? '+' : '-') + digits);
}

void COCON(double X, std::span<char> STR, int& NCHAR) {
  const std::size_t w = std::min<std::size_t>(STR.size(), 16);
  if (!NZERO(X, 0.0)) {
    if (w >= 1) STR[0] = '0';
    NCHAR = 1;
    return;
  }
  // Counts the digits before the point: 12.3457 gives 2, leaving 4 decimals. Magnitudes below 1
  // count as 1, so they get five decimals, not six significant digits.
  const int t = static_cast<int>(std::trunc(std::log10(std::abs(X)) + 1.0));
  const int n = std::max(1, t);
  int ierr = 0;
  ENDF(X, 6 - n, STR.first(w), static_cast<int>(w), ierr);
  const std::string_view text(STR.data(), w);
  // Exponent forms are left alone, since stripping their final zeros would change the exponent. In
  // plain forms the point shields the zeros of the integer part: "100." loses only its point.
  if (text.find('D') == std::string_view::npos && text.find('.') != std::string_view::npos &&
      text.find_first_of("+", 1) == std::string_view::npos) {
    std::size_t end = base::trim_right(text).size();
    while (end > 0 && STR[end - 1] == '0') STR[--end] = ' ';
    if (end > 0 && STR[end - 1] == '.') STR[--end] = ' ';
  }
  NCHAR = LENQOR(std::string_view(STR.data(), w), static_cast<int>(w));
}

double BDEXP(double& X) {
  // The limits keep the result finite and above zero in double precision. X is a reference, so the
  // caller's variable is clipped as well.
  if (X > 690.78) X = 690.77554;
  else if (X < -690.78) X = -690.77554;
  return std::exp(X);
}

}  // namespace elec
