// Fixed-length, blank-padded character strings and the character operations on them.
//
// `FString<N>` holds exactly N characters. Assignment cuts a longer text and pads a shorter
// one with blanks. Two texts compare equal when they are equal once the shorter is padded with
// blanks (trailing blanks do not count; leading blanks and case do). Positions are 1-based.
//
// The free functions work on any character buffer of a given length (`std::span<char>`), as
// the engine's routines receive character arguments of the caller's length.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace base {

// Length without trailing blanks.
inline std::size_t len_trim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}
inline std::string_view trim_right(std::string_view s) { return s.substr(0, len_trim(s)); }
// Without leading and trailing blanks.
inline std::string_view trim(std::string_view s) {
  s = trim_right(s);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
inline bool is_blank(std::string_view s) { return len_trim(s) == 0; }

// Blank-padded comparison: -1, 0 or 1 as a is below, equal to or above b.
inline int compare_padded(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
inline bool eq_padded(std::string_view a, std::string_view b) { return compare_padded(a, b) == 0; }

// Copies s into dst, cut or blank-filled to dst's length.
inline void assign(std::span<char> dst, std::string_view s) {
  const std::size_t n = std::min(dst.size(), s.size());
  if (n > 0) std::copy_n(s.data(), n, dst.data());
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), ' ');
}
// Moves leading blanks to the end.
inline void adjustl(std::span<char> s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == 0) return;
  std::copy(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), s.begin());
  std::fill(s.end() - static_cast<std::ptrdiff_t>(i), s.end(), ' ');
}
inline char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline void upper(std::span<char> s) {
  for (char& c : s) c = to_upper(c);
}
inline void lower(std::span<char> s) {
  for (char& c : s) c = to_lower(c);
}
inline std::string upper(std::string_view s) {
  std::string r(s);
  upper(std::span<char>(r));
  return r;
}
inline std::string lower(std::string_view s) {
  std::string r(s);
  lower(std::span<char>(r));
  return r;
}
// 1-based position of the first occurrence of sub in s, 0 when absent.
inline std::size_t index(std::string_view s, std::string_view sub) {
  const std::size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

template <std::size_t N>
class FString {
  static_assert(N > 0);

 public:
  static constexpr std::size_t length = N;
  // N blank characters are the default text, and a text is its characters alone: arrays of
  // texts may take blank-filled storage without constructing each element.
  static constexpr bool blank_stored = true;

  FString() { c_.fill(' '); }
  FString(std::string_view s) { assign(std::span<char>(c_), s); }  // NOLINT: implicit by design
  FString(const char* s) : FString(std::string_view(s)) {}           // NOLINT
  template <std::size_t M>
  explicit FString(const FString<M>& o) : FString(o.view()) {}

  FString& operator=(std::string_view s) {
    assign(std::span<char>(c_), s);
    return *this;
  }
  FString& operator=(const char* s) { return *this = std::string_view(s); }
  template <std::size_t M>
  FString& operator=(const FString<M>& o) requires(M != N) {
    return *this = o.view();
  }

  // The whole N characters, blanks included.
  std::string_view view() const { return {c_.data(), N}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design
  std::string str() const { return std::string(view()); }
  std::string_view trimmed() const { return trim_right(view()); }
  std::size_t len_trim() const { return base::len_trim(view()); }
  bool blank() const { return len_trim() == 0; }

  std::span<char> span() { return {c_.data(), N}; }
  char* data() { return c_.data(); }
  const char* data() const { return c_.data(); }

  // 1-based character access.
  char& operator()(std::size_t i) { return c_.at(i - 1); }
  char operator()(std::size_t i) const { return c_.at(i - 1); }
  // Characters i to j (1-based, inclusive), as a view.
  std::string_view sub(std::size_t i, std::size_t j) const {
    if (i < 1) i = 1;
    if (j > N) j = N;
    return i > j ? std::string_view{} : std::string_view(c_.data() + i - 1, j - i + 1);
  }
  // Assigns s to characters i to j (cut or blank-filled to that width).
  void set_sub(std::size_t i, std::size_t j, std::string_view s) {
    if (i < 1) i = 1;
    if (j > N) j = N;
    if (i <= j) base::assign(std::span<char>(c_.data() + i - 1, j - i + 1), s);
  }

  void adjustl() { base::adjustl(span()); }
  void to_upper() { base::upper(span()); }
  void clear() { c_.fill(' '); }

  friend bool operator==(const FString& a, std::string_view b) { return eq_padded(a.view(), b); }
  template <std::size_t M>
  friend bool operator==(const FString& a, const FString<M>& b) {
    return eq_padded(a.view(), b.view());
  }
  friend std::strong_ordering operator<=>(const FString& a, const FString& b) {
    return compare_padded(a.view(), b.view()) <=> 0;
  }

 private:
  std::array<char, N> c_;
};

using C16 = FString<16>;
using C80 = FString<80>;
using C256 = FString<256>;

}  // namespace base
