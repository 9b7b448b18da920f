// The memmove of the test programs of the checking build. The address sanitizer's own memmove
// checks both ranges and then copies with its runtime's internal copy, one byte at a time, where
// its memcpy hands the copy to the C library's: the saves and restores of the pair-term caches
// around each numerical derivative (std::copy, thousands of entries) took a tenth of a random
// sequence's time in that byte loop. This memmove makes the same checks through the sanitizer's
// memcpy, which checks the source range for reading and the destination range for writing as
// its memmove does (and reports an error in either the same way): ranges apart are copied at
// once, overlapping ones through a buffer of their own, each copy a memcpy of ranges apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" void* memmove(void* to, const void* from, std::size_t n) {
  const auto t = reinterpret_cast<std::uintptr_t>(to);
  const auto f = reinterpret_cast<std::uintptr_t>(from);
  if (n == 0) return to;
  if (t >= f + n || f >= t + n) return std::memcpy(to, from, n);
  unsigned char small[512];
  void* buffer = n <= sizeof small ? small : std::malloc(n);
  if (buffer == nullptr) std::abort();
  std::memcpy(buffer, from, n);
  std::memcpy(to, buffer, n);
  if (buffer != small) std::free(buffer);
  return to;
}
