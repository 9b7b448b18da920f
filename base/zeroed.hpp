// Zero-filled storage of the numeric arrays, blank-filled storage of the text arrays, storage
// filled with one value, and the zeroed area that the storage step creates its arrays in.
//
// The area is reserved mappings: an anonymous one for zero-filled arrays and, per fill pattern
// (blanks for texts, a value), a private mapping of a memory file holding the pattern. While an
// AreaScope is open, allocations are laid out in them one after the other; their pages read as
// zeros (or the pattern) without being written until an array in them is first written, so an
// array that a model never uses costs neither resident memory nor a page fault, and is not
// written at its creation. clear_area() returns every page of the area to the system at once:
// every array in it reads as zeros (or its pattern) again, and pages never written since stay
// untouched. An array released from the area leaves a hole (its whole pages go back to the
// system); once no array lives in a mapping, it starts again from its beginning. Allocations
// that do not fit, or made while no scope is open, come from the ordinary heap, filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace base {

// COUNT elements of SIZE bytes, every byte 0 (at least one element); null when memory is short.
void* zeroed_allocate(std::size_t count, std::size_t size);
// COUNT elements of SIZE bytes, every byte a blank (at least one element); null when memory is
// short.
void* blank_allocate(std::size_t count, std::size_t size);
// The eight bytes of V repeated (elements of 1, 2, 4 or 8 bytes): storage holding V in every
// element holds byte k of the pattern at every address k modulo 8, for element-aligned storage.
template <class T>
std::uint64_t pattern_of(const T& v) {
  static_assert(std::is_trivially_copyable_v<T> && 8 % sizeof(T) == 0);
  unsigned char b[8];
  for (std::size_t k = 0; k < 8; k += sizeof(T)) std::memcpy(b + k, &v, sizeof(T));
  std::uint64_t p = 0;
  std::memcpy(&p, b, 8);
  return p;
}
// COUNT elements of SIZE bytes holding PATTERN (see pattern_of; at least one element); null
// when memory is short.
void* pattern_allocate(std::size_t count, std::size_t size, std::uint64_t pattern);
// Releases storage that zeroed_allocate, blank_allocate or pattern_allocate gave (null is
// ignored).
void zeroed_release(void* p);

// Sets the C library's allocator, once per process, so that zero-filled storage from the heap
// is served by untouched pages where it can be: allocations of 128 KiB and more always get
// mappings of their own (the allocator would otherwise raise that bound after the first such
// block is released and serve the next ones from its heap, zeroing every byte of them), and
// the heap grows by what is asked only (a zero-filled block carved from the spare end of the
// heap is zeroed byte by byte, though those pages were never used). Called by the storage step
// and at the start of a program run.
void prefer_zero_pages();

// The two parts of the area: the arrays a model load clears (clear_area()), and arrays kept
// whatever the loads do (a module the load leaves as it is, the driver's work tables).
enum class AreaPart { Cleared, Kept };

// Opens a part of the zeroed area for the allocations of this thread during its lifetime
// (scopes do not nest; other threads that use the area wait for its end).
class AreaScope {
 public:
  explicit AreaScope(AreaPart part = AreaPart::Cleared);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;
};

// Whether P is storage inside the part of the zeroed area that clear_area() clears.
bool in_area(const void* p);
// Whether P is storage inside the kept part of the zeroed area.
bool in_kept_area(const void* p);
// Every byte of every array living in the cleared part of the area back to 0 (a blank in a
// text array); false when there is no area (then nothing was cleared).
bool clear_area();
// PATTERN over [P, P + N) (see pattern_of). Storage in the area whose mapping holds the same
// pattern (0: the zero-filled storage) is returned to it by handing its whole pages back, so
// that pages nobody wrote stay untouched; the rest is written.
void pattern_bytes(void* p, std::size_t n, std::uint64_t pattern);
// Every byte of [P, P + N) a blank, as pattern_bytes.
void blank_bytes(void* p, std::size_t n);

}  // namespace base
