// One name per quantity: no member name is declared twice across the module tables, and no
// routine is defined twice in the library (a stand-in beside the real routine, or two real
// definitions). Either fault would let two parts of the engine read different copies of one
// quantity, or let the linker pick a stand-in that stops the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Names declared by the rows of one table file, with the module of each: the member name of
// ELEC_SCALAR/FIXED/DYN/STORE rows and the second name of ELEC_ALIAS rows. The placeholder
// names A<n>, HA<n> and NSLOT recur in every module by design and are left out.
std::vector<std::pair<std::string, std::string>> declared_names(const std::string& text) {
  static const std::regex row(R"(^\s*ELEC_(SCALAR|FIXED|DYN|STORE|ALIAS)\((.*))");
  static const std::regex placeholder(R"(A\d+|HA\d+|NSLOT)");
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    const std::string kind = m[1];
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    for (char c : std::string(m[2])) {
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
      if (c == ',' && depth == 0) {
        args.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    args.push_back(cur);
    for (auto& a : args) {
      a.erase(0, a.find_first_not_of(" \t"));
      a.erase(a.find_last_not_of(" \t") + 1);
    }
    const std::size_t at = kind == "ALIAS" ? 1 : kind == "SCALAR" ? 2 : 3;
    if (args.size() <= at || std::regex_match(args[at], placeholder)) continue;
    out.emplace_back(args[at], args[0]);
  }
  return out;
}

// "NAME: M1, M2" for every name declared more than once.
std::vector<std::string> twice_declared(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::map<std::string, std::vector<std::string>> where;
  for (const auto& [name, module] : rows) where[name].push_back(module);
  std::vector<std::string> out;
  for (const auto& [name, modules] : where) {
    if (modules.size() < 2) continue;
    std::string s = name + ":";
    for (const auto& m : modules) s += " " + m;
    out.push_back(s);
  }
  return out;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ModuleNames, CheckFindsANameDeclaredInTwoModulesAndSkipsPlaceholders) {
  const std::string text =
      "ELEC_MODULE(M1)\n"
      "ELEC_SCALAR(M1, int, NERR, 0)  // status\n"
      "ELEC_DYN(M1, int, 2, A1, (P.MAXSPE, 3), FILL_ZERO, 1, GUARD)\n"
      "ELEC_ALIAS(M1, ISOLST, NERR)\n"
      "ELEC_END(M1)\n"
      "ELEC_MODULE(M2)\n"
      "ELEC_FIXED(M2, double, 1, ISOLST, (4))\n"
      "ELEC_DYN(M2, int, 1, A1)\n"
      "ELEC_STORE(M2, double, 2, JAC, (P.MAXJAC, P.MAXJAC), 1, HA1)\n"
      "ELEC_SCALAR(M2, int, HA1, -1)\n"
      "ELEC_END(M2)\n";
  const auto rows = declared_names(text);
  EXPECT_EQ(rows.size(), 4u);  // NERR, ISOLST twice, JAC
  EXPECT_EQ(twice_declared(rows), std::vector<std::string>{"ISOLST: M1 M2"});
}

TEST(ModuleNames, NoNameIsDeclaredTwiceAcrossTheModuleTables) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& e : std::filesystem::directory_iterator(std::string(ELEC_SOURCE_DIR) + "/data/modules"))
    if (e.path().extension() == ".def") {
      const auto r = declared_names(read_file(e.path()));
      rows.insert(rows.end(), r.begin(), r.end());
    }
  ASSERT_GT(rows.size(), 1000u) << "the module tables were not found or not parsed";
  EXPECT_EQ(twice_declared(rows), std::vector<std::string>{});
}

// Routines defined twice in the library, from the output of "nm -A --defined-only": a name that
// a stand-in (a weak definition in a pending.cpp object) and real code both define, or that two
// objects define strongly. Weak definitions elsewhere are the compiler's inline copies.
std::vector<std::string> twice_defined(const std::string& nm_output) {
  std::map<std::string, std::vector<std::string>> strong, standin;
  std::istringstream in(nm_output);
  std::string line;
  static const std::regex sym(R"(^(?:[^:]*:)?([^:]+\.o):\s*(?:[0-9a-fA-F]+)?\s+([TWV])\s+(\S+)$)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, sym)) continue;
    const std::string obj = m[1], kind = m[2], name = m[3];
    if (kind == "T") strong[name].push_back(obj);
    else if (kind == "W" && obj.find("pending") != std::string::npos) standin[name].push_back(obj);
  }
  std::vector<std::string> out;
  for (const auto& [name, objs] : strong) {
    const auto s = standin.find(name);
    if (objs.size() < 2 && s == standin.end()) continue;
    std::string t = name + ":";
    for (const auto& o : objs) t += " " + o;
    if (s != standin.end())
      for (const auto& o : s->second) t += " " + o + "(stand-in)";
    out.push_back(t);
  }
  return out;
}

TEST(LibrarySymbols, CheckFindsAStandInBesideRealCodeAndATwiceDefinedRoutine) {
  const std::string out =
      "libelec.a:pending.cpp.o:0000000000000000 W _ZN4elec4SRKFEv\n"
      "libelec.a:srkf.cpp.o:0000000000000010 T _ZN4elec4SRKFEv\n"
      "libelec.a:pending.cpp.o:0000000000000020 W _ZN4elec6ENTHASEv\n"
      "libelec.a:a.cpp.o:0000000000000000 T _ZN4elec6QOSETUEv\n"
      "libelec.a:b.cpp.o:0000000000000000 T _ZN4elec6QOSETUEv\n"
      "libelec.a:a.cpp.o:0000000000000000 W _ZN4base5ArrayC2Ev\n"
      "libelec.a:b.cpp.o:0000000000000000 W _ZN4base5ArrayC2Ev\n"
      "libelec.a:a.cpp.o:0000000000000000 t _ZN12_GLOBAL__N_14stepEv\n"
      "libelec.a:b.cpp.o:0000000000000000 t _ZN12_GLOBAL__N_14stepEv\n";
  EXPECT_EQ(twice_defined(out), (std::vector<std::string>{
                                    "_ZN4elec4SRKFEv: srkf.cpp.o pending.cpp.o(stand-in)",
                                    "_ZN4elec6QOSETUEv: a.cpp.o b.cpp.o"}));
}

TEST(LibrarySymbols, NoRoutineIsDefinedTwiceInTheLibrary) {
  const std::string cmd = std::string("nm -A --defined-only '") + ELEC_LIBRARY_FILE + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  ASSERT_EQ(status, 0) << "nm could not read " << ELEC_LIBRARY_FILE;
  ASSERT_NE(out.find(" T "), std::string::npos) << "no definitions read from the library";
  EXPECT_EQ(twice_defined(out), std::vector<std::string>{});
}

}  // namespace
