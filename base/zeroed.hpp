// Zero-filled storage of the numeric arrays, blank-filled storage of the text arrays, and the
// zeroed area that the storage step creates its arrays in.
//
// The area is two reserved mappings: an anonymous one for numeric arrays and a private mapping
// of a memory file of blanks for text arrays. While an AreaScope is open, allocations are laid
// out in them one after the other; their pages read as zeros (or blanks) without being written
// until an array in them is first written, so an array that a model never uses costs neither
// resident memory nor a page fault, and is not written at its creation. clear_area() returns
// every page of the area to the system at once: every array in it reads as zeros (or blanks)
// again, and pages never written since stay untouched. An array released from the area leaves
// a hole (its whole pages go back to the system); once no array lives in a mapping, it starts
// again from its beginning. Allocations that do not fit, or made while no scope is open, come
// from the ordinary heap, zero- or blank-filled.
#pragma once

#include <cstddef>

namespace base {

// COUNT elements of SIZE bytes, every byte 0 (at least one element); null when memory is short.
void* zeroed_allocate(std::size_t count, std::size_t size);
// COUNT elements of SIZE bytes, every byte a blank (at least one element); null when memory is
// short.
void* blank_allocate(std::size_t count, std::size_t size);
// Releases storage that zeroed_allocate or blank_allocate gave (null is ignored).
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
// Every byte of [P, P + N) a blank. Storage of a text array in the area is returned to its
// blanks by handing its whole pages back, so that pages nobody wrote stay untouched; the rest
// is written.
void blank_bytes(void* p, std::size_t n);

}  // namespace base
