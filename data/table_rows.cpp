/*
 * Turns the module tables into one run-time list of rows, so that dumps and the restoring of kept
 * state can loop over members without knowing their types. Each row pairs an untyped member
 * address with functions instantiated for that member's element type and rank, which cast the
 * address back. The order of the rows is fixed, and callers may match them by position. The same
 * tables drive the reset of scalars and fixed arrays to their load values, and ListWriter lays out
 * the values that the rows print.
 */
#include "data/table_rows.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "base/format.hpp"
#include "base/units.hpp"
#include "numerics/matrix_store.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"

namespace data {

using base::idx;

// ---- parameters -----------------------------------------------------------------------------

ParamView param_view() {
  // A copy taken now: extents computed from it do not follow later changes to the parameters, so
  // take a new view after setting one.
  ParamView p;
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) p.NAME = data::M.NAME;
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules/probqo.def"
#include "data/row_macros_end.hpp"
  return p;
}

namespace {

// ---- list-directed items ----------------------------------------------------------------------

void write_item(ListWriter& w, int v) { w.integer(v); }
void write_item(ListWriter& w, double v) { w.real(v); }
void write_item(ListWriter& w, float v) { w.real(v); }
template <std::size_t N>
void write_item(ListWriter& w, const base::FString<N>& v) {
  w.text(v.view());
}

template <class T>
void write_scalar(const void* p, ListWriter& w) {
  // A bool promotes to the int overload of write_item, so logicals print as 0 or 1.
  write_item(w, *static_cast<const T*>(p));
}

// ---- array operations ---------------------------------------------------------------------------

template <class T, int R>
base::Array<T, R>& arr(void* p) {
  // Nothing checks this cast: T and R must be those the member was declared with. The row macros
  // ensure it by taking the address and the functions from the same table row.
  return *static_cast<base::Array<T, R>*>(p);
}
template <class T, int R>
const base::Array<T, R>& carr(const void* p) {
  return *static_cast<const base::Array<T, R>*>(p);
}

template <class T, int R>
void create_array(void* p, const idx* e) {
  auto& a = arr<T, R>(p);
  if constexpr (R == 1) a.allocate(e[0]);
  else if constexpr (R == 2) a.allocate(e[0], e[1]);
  else a.allocate(e[0], e[1], e[2]);
}

template <class T, int R>
void create_filled(void* p, const idx* e, double v) {
  auto& a = arr<T, R>(p);
  // Non-arithmetic elements cannot take a numeric fill value, so v is ignored and the array is
  // created the ordinary way.
  if constexpr (!std::is_arithmetic_v<T>) {
    create_array<T, R>(p, e);
  } else if constexpr (R == 1) {
    a.allocate_filled(static_cast<T>(v), e[0]);
  } else if constexpr (R == 2) {
    a.allocate_filled(static_cast<T>(v), e[0], e[1]);
  } else {
    a.allocate_filled(static_cast<T>(v), e[0], e[1], e[2]);
  }
}

// Every element the value; where the array lies in the zeroed area's storage of that value,
// its pages are handed back rather than written.
template <class T, int R>
void fill_array(void* p, double v) {
  if constexpr (std::is_arithmetic_v<T>) {
    auto& a = arr<T, R>(p);
    // The value is repeated to fill an 8-byte pattern, which works only for element sizes that
    // divide 8: a 4-byte int fits twice, a double once. Other sizes are written element by
    // element.
    if constexpr (8 % sizeof(T) == 0) base::pattern_bytes(a.data(), a.bytes(), base::pattern_of(static_cast<T>(v)));
    else a.fill(static_cast<T>(v));
  }
}

// Every element back at 0, 0.0, false or blanks.
template <class T, int R>
void clear_array(void* p) {
  auto& a = arr<T, R>(p);
  // Zero bytes read as 0, 0.0 or false in arithmetic types, but character storage needs blanks,
  // and remaining types are assigned their default value.
  if constexpr (std::is_arithmetic_v<T>) clear_bytes(a.data(), a.bytes());
  else if constexpr (base::BlankStored<T>) base::blank_bytes(a.data(), a.bytes());
  else a.fill(T{});
}

template <class T, int R>
void write_array(const void* p, ListWriter& w) {
  const auto& a = carr<T, R>(p);
  if (!a.allocated()) return;
  for (const T& x : a) write_item(w, x);
}

template <class T, int R>
constexpr ArrayOps make_ops() {
  // Initialised by position, so this order must match the members of ArrayOps; swapping two
  // entries of the same signature would still compile.
  return ArrayOps{
      R,
      sizeof(T),
      [](const void* p) { return carr<T, R>(p).allocated(); },
      &create_array<T, R>,
      [](void* p) { arr<T, R>(p).reset(); },
      [](const void* p) { return carr<T, R>(p).bytes(); },
      [](const void* p, int d) { return carr<T, R>(p).extent(d); },
      &fill_array<T, R>,
      &clear_array<T, R>,
      &write_array<T, R>,
      [](const void* p) -> const void* { return carr<T, R>(p).data(); },
      &create_filled<T, R>,
  };
}

// One constant table per type and rank; rows keep its address, so it must have static lifetime.
template <class T, int R>
constexpr ArrayOps kOps = make_ops<T, R>();

// ---- matrix-store arrays -------------------------------------------------------------------------

int to_int(idx e) { return static_cast<int>(std::clamp<idx>(e, 0, INT_MAX)); }

// Returns the store's handle, which the caller must put in the row's handle. Extents pass through
// to_int because the store takes int: -3 becomes 0, and 3000000000 becomes 2147483647 instead of
// wrapping to a negative size.
template <class T, int R>
int store_create(void* p, const idx* e) {
  auto& a = arr<T, R>(p);
  if constexpr (std::is_same_v<T, double>) {
    if constexpr (R == 1) return elec::F_RMATRIXCREATE_1(a, to_int(e[0]));
    else if constexpr (R == 2) return elec::F_RMATRIXCREATE_2(a, to_int(e[0]), to_int(e[1]));
    else return elec::F_RMATRIXCREATE_3(a, to_int(e[0]), to_int(e[1]), to_int(e[2]));
  } else {
    if constexpr (R == 1) return elec::F_IMATRIXCREATE_1(a, to_int(e[0]));
    else if constexpr (R == 2) return elec::F_IMATRIXCREATE_2(a, to_int(e[0]), to_int(e[1]));
    else return elec::F_IMATRIXCREATE_3(a, to_int(e[0]), to_int(e[1]), to_int(e[2]));
  }
}

// The handle goes by reference so that the store can change it along with the array.
template <class T, int R>
void store_delete(int& handle, void* p) {
  auto& a = arr<T, R>(p);
  if constexpr (std::is_same_v<T, double>) {
    if constexpr (R == 1) elec::F_RMATRIXDELETE_1(handle, a);
    else if constexpr (R == 2) elec::F_RMATRIXDELETE_2(handle, a);
    else elec::F_RMATRIXDELETE_3(handle, a);
  } else {
    if constexpr (R == 1) elec::F_IMATRIXDELETE_1(handle, a);
    else if constexpr (R == 2) elec::F_IMATRIXDELETE_2(handle, a);
    else elec::F_IMATRIXDELETE_3(handle, a);
  }
}

// ---- the table ----------------------------------------------------------------------------------

#define ELEC_UNPAREN(...) __VA_ARGS__
// The extents of a row: products and sums of parameters in 64 bits, which cannot overflow, so
// the thousand small functions go without sanitizer checks (they would only slow the build).
// A row gives one extent per dimension, or none when its user creates the array.
#define ELEC_NARGS_(_1, _2, _3, _4, N, ...) N
// Counts arguments by shifting the list 4, 3, 2, 1, 0 to the right: for (a, b) the fifth position
// holds 2, for () it holds 0. __VA_OPT__ drops the comma when there are no arguments.
#define ELEC_NARGS(...) ELEC_NARGS_(__VA_ARGS__ __VA_OPT__(, ) 4, 3, 2, 1, 0)
// The lambda's parameter must be called P, since table rows write their extents as P.NAME. An
// empty () leaves v value-initialised, so every extent is 0. Negative results are passed on
// unchanged here.
#define ELEC_EXTENTS(R, DIMS)                                                           \
  [](const ParamView& P, idx* e) __attribute__((no_sanitize("address", "undefined"))) { \
    static_assert(ELEC_NARGS DIMS == (R) || ELEC_NARGS DIMS == 0, "extents and rank differ"); \
    const std::array<idx, R> v{ELEC_UNPAREN DIMS};                                      \
    std::copy(v.begin(), v.end(), e);                                                   \
  }
// Each FILL macro expands to two initialisers, the kind and its value, and so fills two
// neighbouring fields of Row.
#define FILL_ZERO FillKind::Zero, 0.0
#define FILL_UNSET FillKind::Unset, 0.0
#define FILL_VALUE(x) FillKind::Value, (x)
// OWNER is looked up where a row is expanded, not here, which lets each group of tables below set
// its own. Module rows have null pointers throughout, so loops must test the kind before using
// one.
#define ELEC_MODULE(M)                                                                       \
  {RowKind::Module, OWNER, #M, "", nullptr, nullptr, nullptr, 0, Role::NONE, FILL_ZERO, nullptr, \
   nullptr, nullptr, nullptr},
#define ELEC_SCALAR(M, T, NAME, INIT)                                                        \
  {RowKind::Scalar, OWNER, #M, #NAME, &data::M.NAME, nullptr, nullptr, 0, Role::NONE, FILL_ZERO, \
   nullptr, nullptr, nullptr, &write_scalar<T>},
#define ELEC_FIXED(M, T, R, NAME, DIMS)                                                            \
  {RowKind::Fixed, OWNER, #M, #NAME, &data::M.NAME, &kOps<T, R>, nullptr, 0, Role::NONE, FILL_ZERO, \
   nullptr, nullptr, nullptr, nullptr},
#define ELEC_DYN(M, T, R, NAME, DIMS, FILL, GROUP, ROLE)                                     \
  {RowKind::Dynamic, OWNER, #M, #NAME, &data::M.NAME, &kOps<T, R>, ELEC_EXTENTS(R, DIMS), GROUP, \
   Role::ROLE, FILL, nullptr, nullptr, nullptr, nullptr},
// Group 0 marks a store array as RUNTIME_STORE; other group numbers give STORE. The row points at
// the module's own handle member, so changes made through the row are seen by code that uses the
// record.
#define ELEC_STORE(M, T, R, NAME, DIMS, GROUP, HANDLE)                                          \
  {RowKind::Store, OWNER, #M, #NAME, &data::M.NAME, &kOps<T, R>, ELEC_EXTENTS(R, DIMS), GROUP, \
   (GROUP) == 0 ? Role::RUNTIME_STORE : Role::STORE, FILL_ZERO, &data::M.HANDLE,               \
   &store_create<T, R>, &store_delete<T, R>, nullptr},
// An alias is a reference to a member that has its own row; a second row would make loops handle
// the same storage twice.
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)

}  // namespace

std::span<const Row> table_rows() {
  // Built on the first call and kept for the life of the program, so the returned span stays
  // valid. Rows hold addresses of the global records, not copies, and therefore show current
  // values.
  static const Row rows[] = {
#define OWNER StepOwner::ALLELEC
#include "data/modules/allelec.def"
#undef OWNER
#define OWNER StepOwner::GAMM
#include "data/modules/allgamm.def"
#undef OWNER
#define OWNER StepOwner::ALLELEC2
#include "data/modules/allelec2.def"
#undef OWNER
#define OWNER StepOwner::ALLELEC3
#include "data/modules/allelec3.def"
#undef OWNER
#define OWNER StepOwner::NONE
#include "data/modules/probqo.def"
#undef OWNER
  };
  return rows;
}

#undef ELEC_UNPAREN
#undef ELEC_EXTENTS
#undef ELEC_NARGS
#undef ELEC_NARGS_
#undef FILL_ZERO
#undef FILL_UNSET
#undef FILL_VALUE
#include "data/row_macros_end.hpp"

// ---- list-directed output -----------------------------------------------------------------------

void ListWriter::item(const std::string& s) {
  // Wraps before an item that would pass column 80, but never before the first one, so an overlong
  // item is written whole. A continuation line starts with one blank: three 25-column reals bring
  // it to 76, and a fourth would make 101, so it moves on.
  if (!empty_ && line_.size() + s.size() > 80) {
    base::units().write(unit_, line_);
    line_ = " ";
  }
  line_ += s;
  empty_ = false;
}

void ListWriter::text(std::string_view s) { item(std::string(s)); }

void ListWriter::integer(long long v) { item(base::fmt_I(v, 12)); }

// Seventeen significant digits: fixed notation between 0.1 and 1e17, else exponent form.
void ListWriter::real(double v) {
  const double a = std::fabs(v);
  // Zero is tested separately because it fails the 0.1 bound. NaN fails both tests and infinity
  // the upper bound, so they take the exponent form, as does 0.05.
  if (v == 0.0 || (a >= 0.1 && a < 1e17)) item(base::fmt_G(v, 25, 17, 0, 3));
  else item(base::fmt_E(v, 25, 16, 1, 3));
}

void ListWriter::end() {
  // Writes even when no values followed the label, which is how an absent array still gets its
  // line. Without this call the last partial line would stay in line_ and run into the next
  // record.
  base::units().write(unit_, line_);
  line_ = " ";
  empty_ = true;
}

}  // namespace data

namespace data {

// Dynamic and store rows expand to nothing, so arrays are not released here. Store handles are
// ordinary scalars and go back to their start value, so store arrays must be deleted first or the
// handle needed to delete them is lost.
void reset_values() {
#define ELEC_MODULE(M)
// INIT is used in the same form as in the record's declaration, so the same conversions apply. One
// that names another record's member reads its value at this moment, so that member's table must
// be included earlier.
#define ELEC_SCALAR(M, T, NAME, INIT) \
  {                                   \
    T v = INIT;                       \
    data::M.NAME = v;                 \
  }
#define ELEC_FIXED(M, T, R, NAME, DIMS) data::M.NAME = base::Array<T, R> DIMS;
#define ELEC_DYN(...)
#define ELEC_STORE(...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules/services.def"
#include "data/modules/probqo.def"
#include "data/modules/allelec.def"
#include "data/modules/allgamm.def"
#include "data/modules/allelec2.def"
#include "data/modules/allelec3.def"
#include "data/modules/thermo.def"
#include "data/modules/setup.def"
#include "data/modules/engine.def"
#include "data/row_macros_end.hpp"
}

}  // namespace data
