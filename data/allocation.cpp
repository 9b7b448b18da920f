#include "data/allocation.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "base/zeroed.hpp"
#include "data/records.hpp"
#include "data/table_rows.hpp"

namespace data {

namespace {

using base::idx;

// One module's block: its rows in table order.
struct Block {
  std::string_view module;
  Step step;
  std::span<const Row> rows;
};

Step step_of(const Row& m) {
  switch (m.owner) {
    case StepOwner::ALLELEC: return Step::ALLELEC;
    case StepOwner::ALLELEC2: return Step::ALLELEC2;
    case StepOwner::ALLELEC3: return Step::ALLELEC3;
    default: break;
  }
  const std::string_view name = m.module;
  if (name == "CMSE06") return Step::ALLGAMM1;
  if (name == "CMSE05") return Step::ALLGAMM2;
  if (name == "CSOL134") return Step::ALLELEC1;
  return Step::ALLGAMM;
}

const std::vector<Block>& blocks() {
  static const std::vector<Block> all = [] {
    std::vector<Block> out;
    const auto rows = table_rows();
    // At its length at once: a vector grown by doubling writes the pages of each copy.
    out.reserve(static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.kind == RowKind::Module; })));
    for (std::size_t i = 0; i < rows.size();) {
      std::size_t j = i + 1;
      while (j < rows.size() && rows[j].kind != RowKind::Module) ++j;
      if (rows[i].owner != StepOwner::NONE) {
        out.push_back({rows[i].module, step_of(rows[i]), rows.subspan(i + 1, j - i - 1)});
      }
      i = j;
    }
    return out;
  }();
  return all;
}

const Block* find_block(std::string_view module) {
  for (const Block& b : blocks())
    if (b.module == module) return &b;
  return nullptr;
}

bool is_array(const Row& r) { return r.kind == RowKind::Dynamic || r.kind == RowKind::Store; }
bool present(const Row& r) { return r.ops->present(r.member); }

int group_count(const Block& b) {
  int n = 0;
  for (const Row& r : b.rows)
    if (is_array(r)) n = std::max(n, r.group);
  return n;
}

const Row* guard_of(const Block& b, int group) {
  for (const Row& r : b.rows)
    if (r.kind == RowKind::Dynamic && r.group == group && r.role == Role::GUARD) return &r;
  return nullptr;
}

// A matrix-store array exists when its handle names a sparse matrix or its module array holds
// the matrix.
bool store_exists(const Row& r) { return *r.handle >= 0 || present(r); }

void delete_store(const Row& r) {
  if (store_exists(r)) r.store_delete(*r.handle, r.member);
}

// ---- scalars that blocks set -----------------------------------------------------------------

// Set on every call of the routine, before the guard tests.
void on_every_call(std::string_view m, int mode) {
  if (m == "CSOL2A" && mode < 1) CSOL2A.LSOLVE = 0;
  if (m == "CSOL5A") CSOL5A.LOCSPV.fill(0);
}

// Set before a group is created.
void before_create(std::string_view m, int group) {
  if (group != 1) return;
  if (m == "CMEPCN") CMEPCN.NSLOT = 5;
  else if (m == "CMOMCN") CMOMCN.NSLOT = 6;
  else if (m == "CSOL141") CSOL141.NNAMEVSRT = 0;
  else if (m == "CSOL146") CSOL146.NCACHE = 10;
  else if (m == "CSOL129") {
    CSOL129.NMIXD = 5;
    CSOL129.NMIXC = 50;
    CSOL129.NMIX = 0;
  }
}

// Set after a group has been created and filled.
void after_create(std::string_view m, int group) {
  if (group != 1) return;
  if (m == "CSOL2A") {
    CSOL2A.MAXRETR = 7;
    CSOL2A.MAXCELL = 7;
    // The per-species values of the vector variables "Y" and "Z" come with the species data,
    // zero-filled.
    CENGIN.PHASEV.reset();
    CENGIN.PHASEV.allocate(PROBQO.MAXSPE);
  } else if (m == "CSOL109") {
    CSOL109.ICPXMD = 3;
    CSOL109.NSURF = 0;
    CSOL109.NPAIRS = 0;
    CSOL109.ICPXS = 0;
    CSOL109.ISCSOL = 0;
  } else if (m == "CSOL114") {
    CSOL114.N114A = CSOL114.N114B = CSOL114.N114C = CSOL114.N114D = 0;
  } else if (m == "CSOL2M") {
    CSOL2M.PZW1 = CSOL2M.PZW2 = CSOL2M.PZW3 = CSOL2M.PZW4 = 0.0;
    CSOL2M.PZW5 = CSOL2M.PZW6 = CSOL2M.PZW7 = 0.0;
    CSOL2M.NPZCAT = CSOL2M.NPZANI = 0;
  } else if (m == "CSOL5C") {
    CSOL5C.NALGNM = 0;
  } else if (m == "CSOL5F") {
    CSOL5F.NKINRD = 0;
  } else if (m == "CSOL5I") {
    CSOL5I.NMRGL = 1;
    // The solid-solution layout switch starts at one phase whose amount is "SOLMAS"; the layout
    // of a solve raises it to 2 when it finds several phases.
    CENGIN.ISSLAY = 1;
  } else if (m == "CSOL143") {
    CSOL143.NLIQ2 = 0;
  } else if (m == "CSOL7B") {
    CSOL7B.NLST13 = 0;
  } else if (m == "CSOL126") {
    CSOL126.ICTL123 = 0;
  } else if (m == "CMSE17") {
    CMSE17.XMSE17 = 0.0;
  } else if (m == "CMSE19") {
    CMSE19.S19A = CMSE19.S19B = 0.0;
  } else if (m == "CGEN56") {
    // New message lists start empty.
    CGEN56.NERRLS = 0;
    CGEN56.NWRNLS = 0;
  }
}

// Messages wait in the lists: the lists must stay.
bool messages_pending() { return CGEN56.NERRLS != 0 || CGEN56.NWRNLS != 0; }

// Set after a group has been released (only when its guard was present).
void after_release(std::string_view m, int group) {
  if (m == "CSOL141" && group == 1) CSOL141.NNAMEVSRT = 0;
  if (m == "CSOL2A" && group == 1) CENGIN.PHASEV.reset();
}

// Set after the release of the block's run-time arrays, when the first of them was present.
void after_runtime_release(std::string_view m) {
  if (m == "CMSE21") CMSE21.ISPRS = 0;
}

// Whether the block creates its arrays at all in this state.
bool may_create(std::string_view m) {
  if (m == "CSOL127") return CSOL127.MSEFRAME == 3;
  return true;
}

// ---- one block -----------------------------------------------------------------------------------

void create_group(const Block& b, int group, const ParamView& p) {
  before_create(b.module, group);
  std::array<idx, 3> e{};
  // The arrays that the first storage step creates, which every model load clears again, are
  // laid out in the zeroed area (the dense matrix-store arrays among them): neither their
  // creation nor a load's clearing writes their pages, so a page that no model uses is never
  // made resident. The modules a load keeps go to the area's kept part, which a load leaves
  // alone.
  std::optional<base::AreaScope> area;
  if (storage_shortcuts().zero_pages && !storage_state_kept())
    area.emplace(kept_by_load(b.module) ? base::AreaPart::Kept : base::AreaPart::Cleared);
  // Matrix-store arrays: a matrix that exists already (created by another routine while the
  // guard was absent) is kept; a second matrix for the same array is never made.
  for (const Row& r : b.rows) {
    if (r.kind != RowKind::Store || r.role != Role::STORE || r.group != group) continue;
    if (store_exists(r)) continue;
    r.extents(p, e.data());
    *r.handle = r.store_create(r.member, e.data());
  }
  for (const Row& r : b.rows) {
    if (r.kind != RowKind::Dynamic || r.group != group || r.role == Role::RUNTIME) continue;
    r.extents(p, e.data());
    // A member of an absent group may be present when a user re-created it alone; it is
    // released first, so that the group comes back whole and at the current extents.
    if (present(r)) r.ops->release(r.member);
    // Created zero- or blank-filled, or holding its fill value.
    if (r.fill == FillKind::Value) r.ops->create_filled(r.member, e.data(), r.fill_value);
    else r.ops->create(r.member, e.data());
  }
  area.reset();
  // Run-time arrays of the group that a user created take the fill value too.
  for (const Row& r : b.rows) {
    if (r.kind == RowKind::Dynamic && r.group == group && r.role == Role::RUNTIME && r.fill == FillKind::Value)
      r.ops->fill_value(r.member, r.fill_value);
  }
  after_create(b.module, group);
}

void release_group(const Block& b, int group) {
  for (const Row& r : b.rows)
    if (r.kind == RowKind::Store && r.role == Role::STORE && r.group == group) delete_store(r);
  for (const Row& r : b.rows)
    if (r.kind == RowKind::Dynamic && r.group == group && r.role != Role::RUNTIME)
      r.ops->release(r.member);
  after_release(b.module, group);
}

void release_runtime(const Block& b) {
  bool any = false, first = true, first_present = false;
  for (const Row& r : b.rows) {
    if (r.role == Role::RUNTIME) {
      if (first) first_present = present(r);
      first = false;
      if (present(r)) r.ops->release(r.member);
      any = true;
    } else if (r.role == Role::RUNTIME_STORE) {
      delete_store(r);
      any = true;
    }
  }
  if (any && first_present) after_runtime_release(b.module);
}

void create_block(const Block& b, const ParamView& p) {
  on_every_call(b.module, 0);
  if (!may_create(b.module)) return;
  // The mixed-solvent pair tables are one step guarded by UQPAR01: while it exists nothing is
  // created (a group released on its own stays released until the whole block is).
  if (b.module == "CSOL126") {
    const Row* first = guard_of(b, 1);
    if (first != nullptr && present(*first)) return;
  }
  for (int g = 1; g <= group_count(b); ++g) {
    const Row* guard = guard_of(b, g);
    if (guard == nullptr || present(*guard)) continue;
    create_group(b, g, p);
  }
}

void release_block(const Block& b, int mode) {
  on_every_call(b.module, mode);
  for (int g = 1; g <= group_count(b); ++g) {
    const Row* guard = guard_of(b, g);
    if (guard == nullptr || !present(*guard)) continue;
    release_group(b, g);
  }
  release_runtime(b);
}

void run_step(Step step, int mode) {
  const ParamView p = param_view();
  for (const Block& b : blocks()) {
    if (b.step != step) continue;
    if (mode < 1) create_block(b, p);
    else release_block(b, mode);
  }
}

StorageUse use_of(const Block& b) {
  StorageUse u;
  for (const Row& r : b.rows) {
    if (!is_array(r) || !present(r)) continue;
    if (r.kind == RowKind::Store) {
      ++u.stores;
      u.store_bytes += r.ops->bytes(r.member);
    } else {
      ++u.arrays;
      u.bytes += r.ops->bytes(r.member);
    }
  }
  return u;
}

// ---- the message lists and general arrays -----------------------------------------------------------

void allelec3(int mode) {
  const Block* lists = find_block("CGEN56");
  const bool pending = messages_pending();
  // Every mode first releases; mode 0 then creates the arrays anew, so that the general arrays
  // (end-of-file flags, log K cache, input-species table, message line buffer) always come
  // back fresh. The message lists are released, and so refreshed, only while no message is
  // pending in them; pending messages survive the call.
  for (const Block& b : blocks()) {
    if (b.step != Step::ALLELEC3) continue;
    if (&b == lists && pending) continue;
    release_block(b, 1);
  }
  if (mode != 0) return;
  const ParamView p = param_view();
  for (const Block& b : blocks()) {
    if (b.step != Step::ALLELEC3) continue;
    const Row* guard = guard_of(b, 1);
    if (guard == nullptr || present(*guard)) continue;
    create_group(b, 1, p);
  }
}

}  // namespace

StorageShortcuts& storage_shortcuts() {
  static StorageShortcuts s;
  return s;
}

void clear_bytes(void* p, std::size_t n) {
  if (n == 0) return;
  auto* c = static_cast<unsigned char*>(p);
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // In the zeroed area at any length: zero-filled storage has the whole pages inside the range
  // handed back (a page nobody wrote is not made resident by the clear), storage holding a
  // fill value is written.
  if (storage_shortcuts().zero_pages && (base::in_area(p) || base::in_kept_area(p))) {
    base::pattern_bytes(p, n, 0);
    return;
  }
  // Elsewhere the whole pages inside the range go back to the system: the storage of the
  // arrays is private anonymous memory (the allocator's heap or its own mappings), whose
  // dropped pages read as zeros from then on. The partial pages at the ends are written. Below
  // 16 pages the writes are as cheap.
  if (storage_shortcuts().zero_pages && n >= 16 * page) {
    const auto a = reinterpret_cast<std::uintptr_t>(c);
    const std::uintptr_t first = (a + page - 1) / page * page, last = (a + n) / page * page;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
      std::memset(c, 0, first - a);
      std::memset(reinterpret_cast<void*>(last), 0, a + n - last);
      return;
    }
  }
  std::memset(c, 0, n);
}

StorageUse block_use(std::string_view module) {
  const Block* b = find_block(module);
  return b ? use_of(*b) : StorageUse{};
}

StorageUse step_use(Step step) {
  StorageUse u;
  for (const Block& b : blocks()) {
    if (b.step != step) continue;
    const StorageUse x = use_of(b);
    u.arrays += x.arrays;
    u.bytes += x.bytes;
    u.stores += x.stores;
    u.store_bytes += x.store_bytes;
  }
  return u;
}

std::vector<std::string_view> step_blocks(Step step) {
  std::vector<std::string_view> out;
  for (const Block& b : blocks())
    if (b.step == step) out.push_back(b.module);
  return out;
}

void recreate_block(std::string_view module) {
  const Block* b = find_block(module);
  if (b == nullptr || !may_create(module)) return;
  if (module == "CGEN56" && messages_pending()) return;
  for (int g = 1; g <= group_count(*b); ++g) {
    const Row* guard = guard_of(*b, g);
    if (guard != nullptr && present(*guard)) release_group(*b, g);
  }
  release_runtime(*b);
  const ParamView p = param_view();
  for (int g = 1; g <= group_count(*b); ++g) create_group(*b, g, p);
}

double block_bytes_needed(std::string_view module) {
  const Block* b = find_block(module);
  if (b == nullptr) return 0.0;
  const ParamView p = param_view();
  double bytes = 0.0;
  for (const Row& r : b->rows) {
    const bool created = (r.kind == RowKind::Dynamic && r.role != Role::RUNTIME) ||
                         (r.kind == RowKind::Store && r.role == Role::STORE);
    if (!created) continue;
    std::array<idx, 3> e{};
    r.extents(p, e.data());
    double n = static_cast<double>(r.ops->elem_size);
    for (int k = 0; k < r.ops->rank; ++k) n *= static_cast<double>(std::max<idx>(e[static_cast<std::size_t>(k)], 0));
    bytes += n;
  }
  return bytes;
}

void fresh_state() {
  for (const Block& b : blocks()) {
    for (const Row& r : b.rows) {
      if (r.kind == RowKind::Store) delete_store(r);
      else if (r.kind == RowKind::Dynamic && present(r)) r.ops->release(r.member);
    }
  }
  release_run_time_arrays();
  reset_values();
  drop_storage_state();
}

}  // namespace data

namespace elec {

void ALLELEC(int MODE) {
  base::prefer_zero_pages();
  data::run_step(data::Step::ALLELEC, MODE);
  if (MODE >= 1) ALLGAMM(MODE);
  ALLELEC1(MODE);
  ALLELEC2(MODE);
  ALLELEC3(MODE);
  // The first creation keeps the state it leaves, which every model load returns to.
  if (MODE >= 1) data::drop_storage_state();
  else if (!data::storage_state_kept()) data::keep_storage_state();
}

void ALLELEC1(int MODE) { data::run_step(data::Step::ALLELEC1, MODE); }

void ALLELEC2(int MODE) { data::run_step(data::Step::ALLELEC2, MODE); }

void ALLELEC3(int MODE) { data::allelec3(MODE); }

void ALLGAMM(int MODE) {
  data::run_step(data::Step::ALLGAMM, MODE);
  ALLGAMM1(MODE);
  ALLGAMM2(MODE);
}

void ALLGAMM1(int MODE) { data::run_step(data::Step::ALLGAMM1, MODE); }

void ALLGAMM2(int MODE) { data::run_step(data::Step::ALLGAMM2, MODE); }

}  // namespace elec
