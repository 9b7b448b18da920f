#include "base/zeroed.hpp"

#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>
#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ELEC_AREA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ELEC_AREA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ELEC_AREA_POISON(p, n) ((void)(p), (void)(n))
#define ELEC_AREA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace base {

namespace {

// The reserved span: far more than the storage step of the largest model creates (about
// 110 MB); it is address space only until written.
constexpr std::size_t kReserve = std::size_t{1} << 30;
// Every array starts on a 64-byte boundary. With the address sanitizer a poisoned gap of the
// same size follows each array, so that an access just past its end is reported as on the heap.
constexpr std::size_t kAlign = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kGap = 64;
#else
constexpr std::size_t kGap = 0;
#endif

// The area's state, guarded by its mutex, which an open scope holds.
struct Area {
  std::mutex m;
  std::atomic<std::uintptr_t> lo{0}, hi{0};  // the reserved span; 0, 0 before it exists
  bool tried = false;                       // the reservation was attempted
  std::size_t used = 0;                     // bytes laid out from the start
  // The arrays laid out, by rising start, with their bytes (0 once released).
  std::vector<std::pair<std::uintptr_t, std::size_t>> laid;
  std::size_t live = 0;  // arrays of `laid` not released
};

// Whether this thread has a scope open (and so holds the area's mutex).
thread_local bool t_open = false;

// Never destroyed: module arrays in the area are released by the destructors of their
// records at exit, which may run after those of this file.
Area& area() {
  static Area* a = new Area;
  return *a;
}

std::size_t page_size() {
  static const std::size_t p = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return p;
}

// Hands the whole pages inside [a, b) back to the system; they read as zeros from then on.
void drop_pages(std::uintptr_t a, std::uintptr_t b) {
  const std::size_t pg = page_size();
  const std::uintptr_t first = (a + pg - 1) / pg * pg, last = b / pg * pg;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void reserve(Area& a) {
  if (a.tried) return;
  a.tried = true;
  void* p = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;  // no area: the heap serves every allocation
  const auto lo = reinterpret_cast<std::uintptr_t>(p);
  a.lo.store(lo);
  a.hi.store(lo + kReserve);
}

// Storage from the area, or null when there is none or it is full.
void* take(Area& a, std::size_t bytes) {
  const std::uintptr_t lo = a.lo.load();
  if (lo == 0) return nullptr;
  const std::size_t start = (a.used + kAlign - 1) / kAlign * kAlign;
  if (bytes > kReserve || start > kReserve - bytes || start + bytes > kReserve - kGap) return nullptr;
  a.used = start + bytes + kGap;
  const std::uintptr_t p = lo + start;
  a.laid.emplace_back(p, bytes);
  ++a.live;
  ELEC_AREA_UNPOISON(reinterpret_cast<void*>(p), bytes);
  if (kGap > 0) ELEC_AREA_POISON(reinterpret_cast<void*>(p + bytes), kGap);
  return reinterpret_cast<void*>(p);
}

void give_back(Area& a, std::uintptr_t p) {
  const auto it = std::lower_bound(a.laid.begin(), a.laid.end(), std::make_pair(p, std::size_t{0}));
  if (it == a.laid.end() || it->first != p || it->second == 0) return;
  const std::size_t bytes = it->second;
  it->second = 0;
  --a.live;
  ELEC_AREA_POISON(reinterpret_cast<void*>(p), bytes);
  if (a.live == 0) {
    // Nothing lives in the area any more: it starts again from its beginning.
    drop_pages(a.lo.load(), a.lo.load() + a.used + page_size() - 1);
    a.used = 0;
    a.laid.clear();
  } else {
    drop_pages(p, p + bytes);
  }
}

}  // namespace

void* zeroed_allocate(std::size_t count, std::size_t size) {
  if (count == 0) count = 1;
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (t_open)
    if (void* p = take(area(), count * size)) return p;
  return std::calloc(count, size);
}

void zeroed_release(void* p) {
  if (p == nullptr) return;
  if (in_area(p)) {
    Area& a = area();
    if (t_open) {
      give_back(a, reinterpret_cast<std::uintptr_t>(p));
    } else {
      std::lock_guard<std::mutex> lock(a.m);
      give_back(a, reinterpret_cast<std::uintptr_t>(p));
    }
    return;
  }
  std::free(p);
}

void prefer_zero_pages() {
#ifdef __GLIBC__
  [[maybe_unused]] static const bool set = [] {
    const bool own_mappings = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
    const bool no_pad = mallopt(M_TOP_PAD, 0) != 0;
    return own_mappings && no_pad;
  }();
#endif
}

AreaScope::AreaScope() {
  Area& a = area();
  a.m.lock();
  reserve(a);
  t_open = true;
}

AreaScope::~AreaScope() {
  t_open = false;
  area().m.unlock();
}

bool in_area(const void* p) {
  const auto q = reinterpret_cast<std::uintptr_t>(p);
  const Area& a = area();
  return q >= a.lo.load() && q < a.hi.load();
}

bool clear_area() {
  Area& a = area();
  std::unique_lock<std::mutex> lock(a.m, std::defer_lock);
  if (!t_open) lock.lock();
  const std::uintptr_t lo = a.lo.load();
  if (lo == 0) return false;
  drop_pages(lo, lo + a.used + page_size() - 1);
  return true;
}

}  // namespace base
