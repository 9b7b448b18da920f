// The user rate library loader. A library is taken only from the directory of the running
// program, by its absolute path (never searched for along the library path), and only when
// neither it nor that directory can have been changed by another user: a regular file (not a
// symbolic link) owned by root or by the effective user and writable by neither group nor
// others, in a directory that meets the same ownership and write conditions. The library must
// export the routine; a library that also exports "<routine>_ABI" must return from it the
// interface number this program was built for (one without it is taken as built for this
// interface, as the interface asks only for the routine). A library that fails any of these is
// released again, a line in the engine's message file says why, and the ID stays unavailable
// for the rest of the run: each ID is tried once.
#include "kinetics/user_library.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

#include "base/units.hpp"
#include "data/records.hpp"
#include "kinetics/user_kinetics.h"
#include "services/files.hpp"

namespace elec {

namespace {

struct LibraryEntry {
  const char* file;
  const char* routine;
  const char* abi;
};
constexpr std::array<LibraryEntry, 2> kLibraries{{
    {"user_kinetics.so", "USER_KINETICS", "USER_KINETICS_ABI"},
    {"user_mtc_calc.so", "USER_MTC_CALC", "USER_MTC_CALC_ABI"},
}};

// Loader state per ID: tried, available, the library handle and the routine's address. It is
// process state (a handle must be released before it is forgotten), so it lives here and not in
// a module record that a fresh engine state would clear.
struct LibraryState {
  bool tried = false;
  bool available = false;
  void* handle = nullptr;
  void* routine = nullptr;
  std::string refusal;  // why a library that was there was not taken
};
std::array<LibraryState, 2> g_state;

bool trusted_owner(const struct stat& st) { return st.st_uid == 0 || st.st_uid == geteuid(); }
bool writable_by_others(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool safe_place(const std::string& dir, const std::string& path) {
  struct stat d {};
  if (lstat(dir.c_str(), &d) != 0 || !S_ISDIR(d.st_mode) || !trusted_owner(d) || writable_by_others(d)) return false;
  struct stat f {};
  if (lstat(path.c_str(), &f) != 0 || !S_ISREG(f.st_mode) || !trusted_owner(f) || writable_by_others(f)) return false;
  return true;
}

// Notes that the library at PATH is not used, and why, in the engine's message file.
int refuse(LibraryState& s, const std::string& path, const std::string& why) {
  s.refusal = "the rate library \"" + path + "\" is not used: " + why;
  const int unit = data::CSERVS.IOUEUN;
  if (unit > 0 && base::units().is_open(unit)) base::units().write(unit, " " + s.refusal);
  return -1;
}

int try_load(LibraryState& s, const LibraryEntry& e, const std::string& dir) {
  s.tried = true;
  s.refusal.clear();
  if (dir.empty() || dir.front() != '/') return -1;
  const std::string path = dir + (dir.back() == '/' ? "" : "/") + e.file;
  struct stat there {};
  if (lstat(path.c_str(), &there) != 0) return -1;  // no library: nothing to say
  if (!safe_place(dir, path))
    return refuse(s, path,
                  "it or its folder is not a regular file or folder owned by root or this user and "
                  "closed to writes by the group and others");
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* err = dlerror();
    return refuse(s, path, std::string("it cannot be loaded (") + (err ? err : "unknown reason") + ")");
  }
  using AbiFn = int (*)();
  auto abi = reinterpret_cast<AbiFn>(dlsym(h, e.abi));
  void* routine = dlsym(h, e.routine);
  if (routine == nullptr) {
    dlclose(h);
    return refuse(s, path, std::string("it does not export ") + e.routine);
  }
  if (abi != nullptr && abi() != USER_KINETICS_ABI_VERSION) {
    const int got = abi();
    dlclose(h);
    return refuse(s, path, std::string(e.abi) + " returns " + std::to_string(got) + ", not " +
                               std::to_string(USER_KINETICS_ABI_VERSION));
  }
  s.handle = h;
  s.routine = routine;
  s.available = true;
  return 0;
}

std::string program_directory() {
  const std::string p = program_path();
  const std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

}  // namespace

int load_user_library_from(int ID, const std::string& dir) {
  if (ID < 1 || ID > static_cast<int>(g_state.size())) return -1;
  LibraryState& s = g_state[static_cast<std::size_t>(ID - 1)];
  if (s.available) return 0;
  if (s.tried) return -1;
  return try_load(s, kLibraries[static_cast<std::size_t>(ID - 1)], dir);
}

int LOADUSERDLL(int ID) {
  if (ID < 1 || ID > static_cast<int>(g_state.size())) return -1;
  const LibraryState& s = g_state[static_cast<std::size_t>(ID - 1)];
  if (s.available) return 0;
  if (s.tried) return -1;
  return load_user_library_from(ID, program_directory());
}

int UNLOADUSERDLL(int ID) {
  if (ID < 1 || ID > static_cast<int>(g_state.size())) return 0;
  LibraryState& s = g_state[static_cast<std::size_t>(ID - 1)];
  if (!s.available) return 0;
  const int rc = dlclose(s.handle);
  s.available = false;
  s.handle = nullptr;
  s.routine = nullptr;
  return rc == 0 ? 1 : 0;
}

std::string user_library_refusal(int ID) {
  if (ID < 1 || ID > static_cast<int>(g_state.size())) return {};
  return g_state[static_cast<std::size_t>(ID - 1)].refusal;
}

void* user_library_routine(int ID) {
  if (ID < 1 || ID > static_cast<int>(g_state.size())) return nullptr;
  const LibraryState& s = g_state[static_cast<std::size_t>(ID - 1)];
  return s.available ? s.routine : nullptr;
}

void reset_user_libraries_for_tests() {
  for (int id = 1; id <= static_cast<int>(g_state.size()); ++id) UNLOADUSERDLL(id);
  g_state = {};
}

}  // namespace elec
