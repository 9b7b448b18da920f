#include "base/zeroed.hpp"

#include <sys/mman.h>
#include <sys/uio.h>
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
#include <array>
#include <climits>
#include <cstring>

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

// The reserved span of numeric arrays: far more than the storage step of the largest model
// creates (about 110 MB); it is address space only until written.
constexpr std::size_t kReserve = std::size_t{1} << 30;
// The reserved spans of the kept part: the storage step's kept modules (about 0.2 MB) and the
// driver's work tables (about 20 MB, mostly room for 2000 points).
constexpr std::size_t kKeptReserve = std::size_t{1} << 28;
// The reserved span of each pattern (text arrays: about 1 MB for the shipped models).
constexpr std::size_t kFileReserve = std::size_t{1} << 28;
// The patterns served from files, per part; arrays of further patterns come from the heap.
constexpr int kFileSpans = 8;
// Every array starts on a 64-byte boundary. With the address sanitizer a poisoned gap of the
// same size follows each array, so that an access just past its end is reported as on the heap.
constexpr std::size_t kAlign = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kGap = 64;
#else
constexpr std::size_t kGap = 0;
#endif

// One reserved span and the arrays laid out in it.
struct Span {
  std::atomic<std::uintptr_t> lo{0}, hi{0};  // the reserved span; 0, 0 before it exists
  std::size_t reserve = 0;                  // its bytes
  std::size_t used = 0;                     // bytes laid out from the start
  // The arrays laid out, by rising start, with their bytes (0 once released).
  std::vector<std::pair<std::uintptr_t, std::size_t>> laid;
  std::size_t live = 0;  // arrays of `laid` not released
  // A file span only: the file whose pattern its pages show, the pattern (byte k of it at
  // every address k modulo 8), the part it belongs to, and the bytes of the file written with
  // the pattern so far (whole pages from the start).
  int fd = -1;
  std::uint64_t pattern = 0;
  AreaPart part = AreaPart::Cleared;
  std::size_t filled = 0;
};

// The area's state, guarded by its mutex, which an open scope holds. A zero span is an
// anonymous mapping, whose untouched pages read as zeros. A file span is a private mapping of
// a memory file holding one 8-byte pattern (blanks for texts, a value for numeric arrays
// filled with it): its untouched pages read as the pattern, a written page becomes the
// process's own copy, and a page handed back reads as the pattern again. Each part of the area
// has one zero span and a file span per pattern, made at its first use.
struct Area {
  std::mutex m;
  bool tried = false;  // the reservation was attempted
  Span zero, kept_zero;
  std::array<Span, kFileSpans> files;
  std::atomic<int> nfiles{0};  // file spans made (each set before it is counted)
  // The span of storage at Q, or null.
  Span* span_of(std::uintptr_t q) {
    if (q >= zero.lo.load() && q < zero.hi.load()) return &zero;
    if (q >= kept_zero.lo.load() && q < kept_zero.hi.load()) return &kept_zero;
    const int n = nfiles.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
      if (q >= files[static_cast<std::size_t>(i)].lo.load() && q < files[static_cast<std::size_t>(i)].hi.load())
        return &files[static_cast<std::size_t>(i)];
    return nullptr;
  }
};

constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;

// Whether this thread has a scope open (and so holds the area's mutex), and of which part.
thread_local bool t_open = false;
thread_local AreaPart t_part = AreaPart::Cleared;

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

// Hands the whole pages inside [a, b) back to the system; they read as zeros (or as the
// blanks of the text span's file) from then on.
void drop_pages(std::uintptr_t a, std::uintptr_t b) {
  const std::size_t pg = page_size();
  const std::uintptr_t first = (a + pg - 1) / pg * pg, last = b / pg * pg;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void set_span(Span& s, void* p, std::size_t bytes) {
  s.reserve = bytes;
  const auto lo = reinterpret_cast<std::uintptr_t>(p);
  s.lo.store(lo);
  s.hi.store(lo + bytes);
}

// A numeric span of BYTES; none when the system refuses it.
void reserve_zero(Span& s, std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p != MAP_FAILED) set_span(s, p, bytes);
}

// A file span of BYTES: a memory file as long as the span, mapped privately. Its pattern is
// written as arrays are laid out (see fill_file); none when the system has no memory files.
void reserve_file(Span& s, std::size_t bytes) {
#ifdef MFD_CLOEXEC
  const int fd = memfd_create("elec-area", MFD_CLOEXEC);
  if (fd < 0) return;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_NORESERVE, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return;
  }
  s.fd = fd;
  set_span(s, p, bytes);
#else
  (void)s;
  (void)bytes;
#endif
}

// A span that is missing serves nothing: its allocations come from the heap.
void reserve(Area& a) {
  if (a.tried) return;
  a.tried = true;
  reserve_zero(a.zero, kReserve);
  reserve_zero(a.kept_zero, kKeptReserve);
  // Room for the arrays of the storage step (about 1,100 numeric) and the driver's tables from
  // the start: a list grown by doubling writes the pages of every copy.
  a.zero.laid.reserve(2048);
  a.kept_zero.laid.reserve(256);
}

// The file span of PART and PATTERN, made at its first use (the area's mutex is held); null
// when all are taken.
Span* file_span(Area& a, AreaPart part, std::uint64_t pattern) {
  const int n = a.nfiles.load();
  for (int i = 0; i < n; ++i) {
    Span& s = a.files[static_cast<std::size_t>(i)];
    if (s.part == part && s.pattern == pattern) return &s;
  }
  if (n == kFileSpans) return nullptr;
  Span& s = a.files[static_cast<std::size_t>(n)];
  s.part = part;
  s.pattern = pattern;
  reserve_file(s, kFileReserve);
  s.laid.reserve(pattern == kBlanks ? 128 : 8);
  a.nfiles.store(n + 1, std::memory_order_release);
  return &s;
}

// PATTERN's bytes over [P, P + N), byte k of it at every address k modulo 8.
void write_pattern(unsigned char* p, std::size_t n, std::uint64_t pattern) {
  unsigned char pat[8];
  std::memcpy(pat, &pattern, 8);
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(p + i) & 7) != 0; ++i) p[i] = pat[reinterpret_cast<std::uintptr_t>(p + i) & 7];
  for (; i + 8 <= n; i += 8) std::memcpy(p + i, &pattern, 8);
  for (; i < n; ++i) p[i] = pat[reinterpret_cast<std::uintptr_t>(p + i) & 7];
}

// The file span's file holds its pattern up to END (rounded up to whole pages); false when the
// file could not be written. Pages past the written part are never mapped: no array lies there.
bool fill_file(Span& s, std::size_t end) {
  const std::size_t pg = page_size();
  end = std::min(s.reserve, (end + pg - 1) / pg * pg);
  if (end <= s.filled) return true;
  // One page of the pattern written again and again (file offsets and the page are aligned
  // alike, so byte k of the pattern lands at every offset k modulo 8).
  alignas(8) std::array<unsigned char, 4096> page;
  write_pattern(page.data(), page.size(), s.pattern);
  std::array<iovec, 16> iov;
  for (iovec& v : iov) v = {page.data(), page.size()};
  while (s.filled < end) {
    const std::size_t left = end - s.filled;
    std::size_t n = 0, bytes = 0;
    while (n < iov.size() && bytes < left) {
      iov[n].iov_len = std::min(page.size(), left - bytes);
      bytes += iov[n++].iov_len;
    }
    const ssize_t w = pwritev(s.fd, iov.data(), static_cast<int>(n), static_cast<off_t>(s.filled));
    for (std::size_t k = 0; k < n; ++k) iov[k].iov_len = page.size();
    if (w <= 0) return false;
    s.filled += static_cast<std::size_t>(w);
  }
  return true;
}

// Storage from the span, or null when there is none or it is full.
void* take(Span& s, std::size_t bytes) {
  const std::uintptr_t lo = s.lo.load();
  if (lo == 0) return nullptr;
  const std::size_t start = (s.used + kAlign - 1) / kAlign * kAlign;
  if (bytes > s.reserve || start > s.reserve - bytes || start + bytes > s.reserve - kGap) return nullptr;
  if (s.fd >= 0 && !fill_file(s, start + bytes)) return nullptr;
  s.used = start + bytes + kGap;
  const std::uintptr_t p = lo + start;
  s.laid.emplace_back(p, bytes);
  ++s.live;
  ELEC_AREA_UNPOISON(reinterpret_cast<void*>(p), bytes);
  if (kGap > 0) ELEC_AREA_POISON(reinterpret_cast<void*>(p + bytes), kGap);
  return reinterpret_cast<void*>(p);
}

void give_back(Span& s, std::uintptr_t p) {
  const auto it = std::lower_bound(s.laid.begin(), s.laid.end(), std::make_pair(p, std::size_t{0}));
  if (it == s.laid.end() || it->first != p || it->second == 0) return;
  const std::size_t bytes = it->second;
  it->second = 0;
  --s.live;
  ELEC_AREA_POISON(reinterpret_cast<void*>(p), bytes);
  if (s.live == 0) {
    // Nothing lives in the span any more: it starts again from its beginning.
    drop_pages(s.lo.load(), s.lo.load() + s.used + page_size() - 1);
    s.used = 0;
    s.laid.clear();
  } else {
    drop_pages(p, p + bytes);
  }
}

// Storage from the open part's zero span while a scope is open, else null.
void* from_zero_span(std::size_t bytes) {
  if (!t_open) return nullptr;
  Area& a = area();
  return take(t_part == AreaPart::Kept ? a.kept_zero : a.zero, bytes);
}

// Storage from the open part's span of PATTERN while a scope is open, else null.
void* from_file_span(std::size_t bytes, std::uint64_t pattern) {
  if (!t_open) return nullptr;
  Area& a = area();
  if (a.zero.lo.load() == 0) return nullptr;  // no area
  Span* s = file_span(a, t_part, pattern);
  return s ? take(*s, bytes) : nullptr;
}

}  // namespace

void* zeroed_allocate(std::size_t count, std::size_t size) {
  if (count == 0) count = 1;
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (void* p = from_zero_span(count * size)) return p;
  return std::calloc(count, size);
}

void* pattern_allocate(std::size_t count, std::size_t size, std::uint64_t pattern) {
  if (count == 0) count = 1;
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (void* p = from_file_span(count * size, pattern)) return p;
  void* p = std::malloc(count * size > 0 ? count * size : 1);
  if (p != nullptr) write_pattern(static_cast<unsigned char*>(p), count * size, pattern);
  return p;
}

void* blank_allocate(std::size_t count, std::size_t size) { return pattern_allocate(count, size, kBlanks); }

void zeroed_release(void* p) {
  if (p == nullptr) return;
  const auto q = reinterpret_cast<std::uintptr_t>(p);
  Area& a = area();
  Span* s = a.span_of(q);
  if (s == nullptr) {
    std::free(p);
    return;
  }
  if (t_open) {
    give_back(*s, q);
  } else {
    std::lock_guard<std::mutex> lock(a.m);
    give_back(*s, q);
  }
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

AreaScope::AreaScope(AreaPart part) {
  Area& a = area();
  a.m.lock();
  reserve(a);
  t_open = true;
  t_part = part;
}

AreaScope::~AreaScope() {
  t_open = false;
  area().m.unlock();
}

bool in_area(const void* p) {
  Area& a = area();
  const Span* s = a.span_of(reinterpret_cast<std::uintptr_t>(p));
  return s != nullptr && s != &a.kept_zero && s->part == AreaPart::Cleared;
}

bool in_kept_area(const void* p) {
  Area& a = area();
  const Span* s = a.span_of(reinterpret_cast<std::uintptr_t>(p));
  return s != nullptr && (s == &a.kept_zero || (s != &a.zero && s->part == AreaPart::Kept));
}

bool clear_area() {
  Area& a = area();
  std::unique_lock<std::mutex> lock(a.m, std::defer_lock);
  if (!t_open) lock.lock();
  const std::uintptr_t lo = a.zero.lo.load();
  if (lo == 0) return false;
  drop_pages(lo, lo + a.zero.used + page_size() - 1);
  for (int i = 0; i < a.nfiles.load(); ++i) {
    const Span& s = a.files[static_cast<std::size_t>(i)];
    if (s.part == AreaPart::Cleared && s.lo.load() != 0) drop_pages(s.lo.load(), s.lo.load() + s.used + page_size() - 1);
  }
  return true;
}

void pattern_bytes(void* p, std::size_t n, std::uint64_t pattern) {
  if (n == 0) return;
  auto* c = static_cast<unsigned char*>(p);
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const Span* s = area().span_of(a);
  if (s != nullptr && s->pattern == pattern) {
    // The storage of one array lies inside one span: its whole pages read as the span's
    // pattern (zeros for a zero span) once handed back; the partial pages at the ends are
    // written.
    const std::size_t pg = page_size();
    const std::uintptr_t first = (a + pg - 1) / pg * pg, last = (a + n) / pg * pg;
    if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
      write_pattern(c, first - a, pattern);
      write_pattern(reinterpret_cast<unsigned char*>(last), a + n - last, pattern);
      return;
    }
  }
  write_pattern(c, n, pattern);
}

void blank_bytes(void* p, std::size_t n) { pattern_bytes(p, n, kBlanks); }

}  // namespace base
