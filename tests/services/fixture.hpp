// Module state of the services reset for each test, with the lists and buffers allocated at
// small extents, and string streams in place of the units a test watches.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "services/streams.hpp"

// Creates the array anew with the given extents, filled with zeros or blanks.
template <class A, class... N>
void fresh(A& a, N... n) {
  a.reset();
  a.allocate(n...);
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data::CSERVS = data::CSERVS_t{};
    data::CDEBUG = data::CDEBUG_t{};
    data::CTRA2A.LCFILO = 0;
    fresh(data::CTRA2K.LINBUF, 1200);
    fresh(data::CGEN2.IEOFFL, 100);
    fresh(data::CGEN2B.MSGBUF, 20);
    auto& g = data::CGEN56;
    fresh(g.IWRNCD, 40);
    fresh(g.IERRCD, 40);
    fresh(g.CWRNLN, 6, 40);
    fresh(g.CERRLN, 6, 40);
    g.NWRNLS = g.NERRLS = 0;
    data::CSERVS.IOUEUN = 16;
    data::CSERVS.ITRMUN = 6;
    data::CSERVS.ITTYUN = 6;
    base::units().close_all();
    elec::SET_FILEFCALL(nullptr);
    watch(6);
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    base::units().close_all();
    streams_.clear();
  }
  // Attaches a fresh stream to the unit.
  std::stringstream& watch(int unit) {
    auto& s = streams_[unit];
    s = std::make_unique<std::stringstream>();
    base::units().attach(unit, s.get());
    return *s;
  }
  // The records written to a watched unit so far.
  std::vector<std::string> records(int unit) {
    std::vector<std::string> out;
    auto it = streams_.find(unit);
    if (it == streams_.end()) return out;
    std::istringstream in(it->second->str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

 private:
  std::map<int, std::unique_ptr<std::stringstream>> streams_;
};

// A directory of its own under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "svcXXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for one scope, restoring the previous state.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};
