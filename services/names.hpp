// Lookups in the name tables of species (VNAME), input species (SPNAME), reactions (AKNAME)
// and model variables (NAMEV), and the sorted index of NAMEV. Names are equal when they are
// equal blank-padded (trailing blanks do not count; leading blanks and case do). A lookup
// gives the 1-based position of the first equal entry, or 0.
#pragma once

#include <string_view>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

int LOOKUPVNAME(std::string_view NAME);
int LOOKUPSPNAME(std::string_view NAME);
int LOOKUPAKNAME(std::string_view NAME);
// The input species of the stem of NAME (its characters before the first blank) followed by
// "IN": NACL finds NACLIN.
int LOOKUPSPNAMENOIN(std::string_view NAME);
// NAME taken as a 16-character name (cut or blank-padded), looked up through the sorted index
// when one exists, else linearly over NAMEV(1..N(1)).
int LOOKUPNAMEV(std::string_view NAME);
// LOOKUPNAMEV of the first 16 characters of NAME.
int IVQT(std::string_view NAME);

// A model variable name resolved to its NAMEV number once per build of the sorted index, for
// callers that look up the same name at every call (kept as a function-local static, say, or
// one per entry of a table the caller fills again and again). number() is LOOKUPNAMEV(name);
// services/name_reuse.hpp says when it is looked up again.
class ResolvedName {
 public:
  ResolvedName() = default;
  explicit ResolvedName(std::string_view name) : name_(name) {}
  int number();
  // LOOKUPNAMEV(NAME); the kept name becomes NAME (looked up again) when it was another.
  int number(std::string_view NAME);

 private:
  // The lookup of the kept name and the state of the index it is kept for.
  [[gnu::noinline]] int look_up();
  // number(NAME) of a name that is not the kept one as it stands.
  [[gnu::noinline]] int renamed(std::string_view NAME);

  base::C16 name_;
  int generation_ = -1;          // names_generation() when looked up; -1: not looked up yet
  int count_ = 0;                // the index's entry count then
  const void* index_ = nullptr;  // and its storage
  int number_ = 0;
};

inline void LOOKUPVNAME(std::string_view NAME, int& IDX) { IDX = LOOKUPVNAME(NAME); }
inline void LOOKUPSPNAME(std::string_view NAME, int& IDX) { IDX = LOOKUPSPNAME(NAME); }
inline void LOOKUPAKNAME(std::string_view NAME, int& IDX) { IDX = LOOKUPAKNAME(NAME); }
inline void LOOKUPSPNAMENOIN(std::string_view NAME, int& IDX) { IDX = LOOKUPSPNAMENOIN(NAME); }
inline void LOOKUPNAMEV(std::string_view NAME, int& IDX) { IDX = LOOKUPNAMEV(NAME); }
inline void IVQT(std::string_view NAME, int& IDX) { IDX = IVQT(NAME); }

// Phase type of a species from the ending of its name (NAME taken as 16 characters): 1 water
// ("H2O" alone, NLEN 3), 2 "AQ", 3 "ION", 4 "PPT", 5 another name ending in "H2O", 6 "VAP",
// 7 "SOL", 8 "IN", 9 "SUS", 10 "LT", 11 "CPI", 12 "CPM", 0 none of these. An ending counts
// where it is followed by a blank or ends the 16 characters, tested in that order (the first
// that occurs anywhere in the name decides). NLEN is the trimmed length of the name.
void SPETYP(std::string_view NAME, int& ITYPE, int& NLEN);

// Builds the sorted index of NAMEV(1..N(1)): names in ascending byte order, equal names in
// ascending NAMEV position.
void INITIALIZENAMEV();
inline void INITIALIZENAMEV(const base::Array<base::C16, 1>& /*NAMES*/, int /*N*/) { INITIALIZENAMEV(); }
// The other three tables have no index: these do nothing.
inline void INITIALIZEVNAME(const base::Array<base::C16, 1>& /*NAMES*/, int /*N*/) {}
inline void INITIALIZESPNAME(const base::Array<base::C16, 1>& /*NAMES*/, int /*N*/) {}
inline void INITIALIZEAKNAME(const base::Array<base::C16, 1>& /*NAMES*/, int /*N*/) {}

}  // namespace elec
