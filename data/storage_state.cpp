// The engine state that the storage step leaves, kept so that a model load can return to it.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "data/table_rows.hpp"
#include "base/zeroed.hpp"

namespace data {

// Modules that a model load leaves as they are: the services' state (units, print switches,
// trace level, message state: the caller's settings), the debug switches from the environment
// and the collected message lists (pending messages are never lost).
bool kept_by_load(std::string_view m) { return m == "CSERVS" || m == "CDEBUG" || m == "CGEN56"; }

namespace {

// Every module scalar and fixed array as the storage step left it, and whether each array that
// its user creates at run time (the modules outside the allocation tables) was present.
struct Values {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) T M##_##NAME{};
#define ELEC_FIXED(M, T, R, NAME, DIMS) base::Array<T, R> M##_##NAME;
#define ELEC_DYN(M, T, R, NAME, ...) bool M##_##NAME = false;
#define ELEC_STORE(M, T, R, NAME, ...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules.def"
#include "data/row_macros_end.hpp"
};

// One array of the allocation tables: whether it existed and its extents.
struct ArrayState {
  bool present = false;
  std::array<base::idx, 3> extents{};
};

struct Kept {
  bool held = false;
  Values values;
  std::vector<ArrayState> arrays;  // one per array row of table_rows(), in table order
};

Kept& kept() {
  static Kept k;
  return k;
}

bool is_array(const Row& r) { return r.kind == RowKind::Dynamic || r.kind == RowKind::Store; }
bool store_exists(const Row& r) { return *r.handle >= 0 || r.ops->present(r.member); }

ArrayState state_of(const Row& r) {
  ArrayState s;
  if (!is_array(r)) return s;
  s.present = r.kind == RowKind::Store ? store_exists(r) : r.ops->present(r.member);
  if (r.ops->present(r.member))
    for (int d = 1; d <= r.ops->rank; ++d) s.extents[static_cast<std::size_t>(d - 1)] = r.ops->extent(r.member, d);
  else if (s.present)
    r.extents(param_view(), s.extents.data());  // a store held sparse: the extents it was made with
  return s;
}

bool same_extents(const Row& r, const ArrayState& s) {
  if (!r.ops->present(r.member)) return false;
  for (int d = 1; d <= r.ops->rank; ++d)
    if (r.ops->extent(r.member, d) != s.extents[static_cast<std::size_t>(d - 1)]) return false;
  return true;
}

void copy_values(Values& v) {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) v.M##_##NAME = data::M.NAME;
#define ELEC_FIXED(M, T, R, NAME, DIMS) v.M##_##NAME = data::M.NAME;
#define ELEC_DYN(M, T, R, NAME, ...) v.M##_##NAME = data::M.NAME.allocated();
#define ELEC_STORE(M, T, R, NAME, ...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules.def"
#include "data/row_macros_end.hpp"
}

// The arrays that their users create at run time (the modules outside the allocation tables).
// With the kept values V (the kept modules excepted): released where the storage step left
// them absent, cleared where it left them present. Without (a fresh state): every one of them
// released, as a new process starts.
void put_run_time_arrays(const Values* v) {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT)
#define ELEC_FIXED(M, T, R, NAME, DIMS)
#define ELEC_DYN(M, T, R, NAME, ...)                           \
  if (v == nullptr) {                                          \
    data::M.NAME.reset();                                      \
  } else if (!kept_by_load(#M)) {                              \
    if (!v->M##_##NAME) data::M.NAME.reset();                  \
    else if (data::M.NAME.allocated()) data::M.NAME.fill(T{}); \
  }
#define ELEC_STORE(M, T, R, NAME, ...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules/services.def"
#include "data/modules/other.def"
#include "data/modules/transport.def"
#include "data/modules/transport_borrowed.def"
#include "data/modules/modelfile_borrowed.def"
#include "data/modules/thermo.def"
#include "data/modules/setup.def"
#include "data/modules/engine.def"
#include "data/row_macros_end.hpp"
}

// Scalars and fixed arrays back at the kept values (the kept modules excepted); the arrays of
// the modules outside the allocation tables released, or cleared where the storage step left
// them present. The arrays of the allocation tables are restored row by row elsewhere.
void put_values(const Values& v) {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) \
  if (!kept_by_load(#M)) data::M.NAME = v.M##_##NAME;
#define ELEC_FIXED(M, T, R, NAME, DIMS) \
  if (!kept_by_load(#M)) data::M.NAME = v.M##_##NAME;
#define ELEC_DYN(M, T, R, NAME, ...)
#define ELEC_STORE(M, T, R, NAME, ...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M)
#include "data/modules.def"
#include "data/row_macros_end.hpp"
  put_run_time_arrays(&v);
}

// One array of the allocation tables back at its kept state: cleared (or filled with its
// value) where it has the kept extents, made again where they differ, released where the
// storage step left it absent. AREA_ZERO: the zeroed area has just been cleared, so an array
// in it reads as zeros (or blanks, or the fill value its storage holds) already.
void put_array(const Row& r, const ArrayState& s, bool area_zero) {
  if (r.kind == RowKind::Dynamic) {
    if (!s.present) {
      if (r.ops->present(r.member)) r.ops->release(r.member);
      return;
    }
    if (!same_extents(r, s)) {
      if (r.ops->present(r.member)) r.ops->release(r.member);
      if (r.fill == FillKind::Value) r.ops->create_filled(r.member, s.extents.data(), r.fill_value);
      else r.ops->create(r.member, s.extents.data());
      return;
    }
    if (!(area_zero && base::in_area(r.ops->storage(r.member)))) r.ops->clear(r.member);
    if (r.fill == FillKind::Value) r.ops->fill_value(r.member, r.fill_value);
    return;
  }
  // A matrix-store array: cleared when it is held dense at the kept extents (in the zeroed
  // area it is clear already), else made anew through the matrix store.
  if (s.present && *r.handle < 0 && same_extents(r, s)) {
    if (!(area_zero && base::in_area(r.ops->storage(r.member)))) r.ops->clear(r.member);
    return;
  }
  if (store_exists(r)) r.store_delete(*r.handle, r.member);
  if (s.present) *r.handle = r.store_create(r.member, s.extents.data());
}

}  // namespace

void keep_storage_state() {
  Kept& k = kept();
  copy_values(k.values);
  const auto rows = table_rows();
  k.arrays.clear();
  k.arrays.reserve(static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), is_array)));
  for (const Row& r : rows)
    if (is_array(r)) k.arrays.push_back(state_of(r));
  k.held = true;
}

void drop_storage_state() { kept().held = false; }

void release_run_time_arrays() { put_run_time_arrays(nullptr); }

bool storage_state_kept() { return kept().held; }

void restore_storage_state() {
  Kept& k = kept();
  if (!k.held) return;
  const auto rows = table_rows();
  // The arrays first: the matrix-store handles they set are the handles of now, and stay.
  std::vector<int> handles;
  // Only arrays of the rows below live in the cleared part of the zeroed area (see
  // create_group): each of them is cleared, or released, here.
  const bool area_zero = storage_shortcuts().zero_pages && base::clear_area();
  std::size_t j = 0;  // the array rows in table order
  for (const Row& r : rows) {
    if (!is_array(r)) continue;
    const ArrayState& state = k.arrays[j++];
    if (!kept_by_load(r.module)) put_array(r, state, area_zero);
  }
  for (const Row& r : rows)
    if (r.kind == RowKind::Store) handles.push_back(*r.handle);
  // The layout stamp is never given twice: lists built for an earlier layout keyed on it (some
  // of them outside the module records) must not pass for current.
  const int stamp = CENGIN.LAYSTP;
  put_values(k.values);
  CENGIN.LAYSTP = stamp;
  std::size_t h = 0;
  for (const Row& r : rows)
    if (r.kind == RowKind::Store) *r.handle = handles[h++];
}

}  // namespace data
