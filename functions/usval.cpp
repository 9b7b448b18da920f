// The built-in function dispatcher: loads a term's arguments into the argument block and calls
// the numbered function.
#include <array>
#include <cmath>
#include <utility>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "functions/usval_forms.hpp"
#include "kinetics/kinetics.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

using usval_forms::kForms;
using usval_forms::kUsed;

// Value of argument entry j as code 1 (the constant) or code 2 (the variable's value) give it.
inline bool argument_value(int j, double& v) {
  const auto& x = data::CSOL99;
  const int code = x.EXARGI(j);
  if (code == 1) {
    v = x.EXARGV(j);
    return true;
  }
  if (code == 2) {
    v = vars::value(data::CSOL100.A2(j));
    return true;
  }
  return false;  // any other code leaves the slot as the previous call left it
}

using Vector = base::ArrayRef<const double, 1>;

// Loads argument entry j, position n (1-based) of form `form` into the argument block. An entry
// past the argument table (`last`) is not loaded: the last term may give fewer arguments than
// its function reads, and those slots keep what the previous call left there.
template <char form>
[[gnu::always_inline]] inline void load_argument(int j, int n, int last, Vector& vec) {
  if (j > last) return;
  if constexpr (form == 'V') {
    // The vector starts at the entry's variable, whatever the entry's code; it runs to the end
    // of the value vector.
    const auto& av = data::CSOL3L.AV;
    const auto& kv = data::CSOL3L.KV;
    const int v = data::CSOL100.A2(j);
    int pos = 0;
    if (v >= 1 && kv.allocated() && v <= kv.extent(2)) pos = kv(8, v);
    if (pos >= 1 && av.allocated() && pos <= av.size()) vec = Vector(av.data() + (pos - 1), av.size() - pos + 1);
  } else if constexpr (form == 'D' || form == 'I') {
    double v = 0.0;
    if (!argument_value(j, v)) return;
    if constexpr (form == 'D') data::CENGIN.USARGD(n) = v;
    else data::CENGIN.USARGI(n) = trunc_int(v);
  }
}

// Loads the argument entries first .. first + kUsed[f] - 1 of function f, in order, each by
// its form.
template <int f>
void load_arguments(int first, int last, Vector& vec) {
  [&]<int... n>(std::integer_sequence<int, n...>) {
    (load_argument<kForms[f][n]>(first + n, n + 1, last, vec), ...);
  }(std::make_integer_sequence<int, kUsed[static_cast<std::size_t>(f)]>{});
}

// Function f with its arguments loaded from entries first, first + 1, ...
template <int f>
double run(int first, int last) {
  Vector vec;
  load_arguments<f>(first, last, vec);
  auto& d = data::CENGIN.USARGD;
  auto& i = data::CENGIN.USARGI;
  if constexpr (f == 1) return USER1(d(1), d(2));
  else if constexpr (f == 2) return USER2(d(1), vec, d(3), d(4));
  else if constexpr (f == 3) return USER3(d(1), d(2), d(3), i(4));
  else if constexpr (f == 4) return USER4(d(1), vec, d(3), d(4));
  else if constexpr (f == 5) return USER5(d(1), i(2), i(3));
  else if constexpr (f == 6) return USER6(d(1), vec, d(3), d(4));
  else if constexpr (f == 7) return USER7(d(1), vec, d(3), d(4));
  else if constexpr (f == 8) return USER8(d(1), vec, d(3), d(4));
  else if constexpr (f == 9) return USER9(i(1));
  else if constexpr (f == 10) return USER10(i(1));
  else if constexpr (f == 11) return USER11(d(1));
  else if constexpr (f == 12) return USER12(d(1), d(2));
  else if constexpr (f == 13) return USER13(i(1), i(2), i(3));
  else if constexpr (f == 14) return USER14(d(1), d(2), d(3));
  else if constexpr (f == 15) return USER15(i(1));
  else if constexpr (f == 16) return USER16(i(1));
  else if constexpr (f == 17) return USER17(d(1), i(2));
  else if constexpr (f == 18) return USER18(d(1));
  else if constexpr (f == 19) return USER19(i(1));
  else if constexpr (f == 20) return USER20(i(1));
  else if constexpr (f == 21) return USER21(i(1), i(2));
  else if constexpr (f == 23) return USER23(d(1), d(2), i(3));
  else if constexpr (f == 24) return USER24(i(1));
  else if constexpr (f == 25) return USER25(i(1));
  else if constexpr (f == 26) return USER26(i(1), i(2), i(3));
  else if constexpr (f == 27) return USER27(i(1));
  else if constexpr (f == 28) return USER28(i(1));
  else if constexpr (f == 30) return USER30(i(1));
  else if constexpr (f == 31) return USER31(trunc_int(d(1)));
  else if constexpr (f == 32) return USER32A(trunc_int(d(1)));
  else return 0.0;
}

constexpr auto kRun = []<int... f>(std::integer_sequence<int, f...>) {
  return std::array<double (*)(int, int), 33>{&run<f>...};
}(std::make_integer_sequence<int, 33>{});

}  // namespace

double USVAL(int K) {
  const auto& x = data::CSOL99;
  const auto& f100 = data::CSOL100;
  const int f = usval_forms::function_of(K);
  if (f == 0 || f == 22 || f == 29) return 0.0;
  const int first = x.EXTRM3(K);
  // Argument entries are read only inside the argument tables; those of a last term that gives
  // fewer than its function reads are left unloaded.
  const base::idx nargs = std::min({x.EXARGI.extent(1), x.EXARGV.extent(1), f100.A2.extent(1),
                                    static_cast<base::idx>(data::CSOLRD.NEXARG)});
  if (first < 1 || first > nargs) return 0.0;
  return kRun[static_cast<std::size_t>(f)](first, static_cast<int>(nargs));
}

}  // namespace elec
