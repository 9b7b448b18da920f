// The module tables as one run-time table: every row of the allocation-table files
// (data/modules/*.def, apart from the modules no allocation routine owns) becomes one entry,
// in file order, with type-erased access to its member. The allocation routines, the storage
// accounting, the dump procedures and the tests read the tables through it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>

#include "base/array.hpp"

namespace data {

class ListWriter;

// The problem-size parameters widened to 64 bits, so that an extent expression cannot
// overflow before its array's byte count is checked.
template <class T>
using Wide = std::conditional_t<std::is_integral_v<T>, base::idx, T>;

struct ParamView {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) Wide<T> NAME{};
#define ELEC_ALIAS(M, NAME, TARGET) decltype(TARGET)& NAME = TARGET;
#define ELEC_END(M)
#include "data/modules/probqo.def"
#include "data/row_macros_end.hpp"
};

// The parameters as they are now.
ParamView param_view();

enum class RowKind { Module, Scalar, Fixed, Dynamic, Store };
// GUARD, MEMBER and RUNTIME as the tables spell them; STORE a matrix-store array of a group,
// RUNTIME_STORE one that its user creates at run time.
enum class Role { GUARD, MEMBER, RUNTIME, STORE, RUNTIME_STORE, NONE };
enum class FillKind { Zero, Unset, Value };
enum class StepOwner { ALLELEC, ALLELEC2, ALLELEC3, GAMM, NONE };

// Operations on one base::Array<T, R>, reached through a void pointer.
struct ArrayOps {
  int rank;
  std::size_t elem_size;
  bool (*present)(const void*);
  // Creates the array with the extents (negative counts as 0); a run-time fatal error when the
  // byte count overflows, memory is short or the array is present.
  void (*create)(void*, const base::idx*);
  void (*release)(void*);
  std::size_t (*bytes)(const void*);
  base::idx (*extent)(const void*, int);
  void (*fill_value)(void*, double);  // numeric arrays only
  void (*clear)(void*);               // every element back at 0, 0.0, false or blanks
  void (*write)(const void*, ListWriter&);
  const void* (*storage)(const void*);  // the first element (null when absent)
  // Creates a numeric array as create, with every element the value (others value-initialised).
  void (*create_filled)(void*, const base::idx*, double);
};

struct Row {
  RowKind kind;
  StepOwner owner;
  const char* module;
  const char* name;
  void* member;
  const ArrayOps* ops;                                   // arrays
  void (*extents)(const ParamView&, base::idx*);         // dynamic and store arrays
  int group;
  Role role;
  FillKind fill;
  double fill_value;
  int* handle;                                           // store arrays
  int (*store_create)(void*, const base::idx*);
  void (*store_delete)(int&, void*);
  void (*write_scalar)(const void*, ListWriter&);        // scalars
};

std::span<const Row> table_rows();

// A record written as list-directed output: a leading blank, each item in its list-directed
// form, records wrapped before they would pass 80 characters.
class ListWriter {
 public:
  explicit ListWriter(int unit) : unit_(unit) {}
  void text(std::string_view s);
  void integer(long long v);
  void real(double v);
  void end();  // ends the record

 private:
  void item(const std::string& s);
  int unit_;
  std::string line_ = " ";
  bool empty_ = true;
};

}  // namespace data

namespace data {
// Every scalar and fixed array of the tables back at its value at load.
void reset_values();
}  // namespace data
