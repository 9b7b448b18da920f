// Test support: a temporary run directory and a model species list in the work area.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "driver/databank.hpp"
#include "driver/work.hpp"

namespace fx {

class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "tarvenXXXXXX").string();
    dir_ = mkdtemp(t.data());
    elec::set_run_dir(dir_);
    elec::reset_databanks();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    elec::set_run_dir(".");
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Fills the model species of the work area: names with types and charges.
inline void species(const std::vector<std::tuple<std::string, int, double>>& list) {
  elec::DriverWork& w = elec::dw();
  w.NSPEC = static_cast<int>(list.size());
  for (int i = 1; i <= w.NSPEC; ++i) {
    const auto& [n, t, z] = list[static_cast<std::size_t>(i - 1)];
    w.SPNAMS(i) = n;
    w.SPTYPE(i) = t;
    w.SPCHRG(i) = z;
  }
}

// A name padded to 16 columns.
inline std::string n16(const std::string& s) { return base::C16(s).str(); }

// A "LIMCON.DAT" name record: species, B-coefficient fields (from column 21), solvent.
inline std::string limname(const std::string& sp, const std::string& b, const std::string& solv) {
  std::string l = n16(sp) + "    " + b;
  l.resize(53, ' ');
  return l + solv;
}
// A pair-file parameter record: n in columns 1-3, then fields of the given width.
inline std::string params(int n, const std::vector<std::string>& v, int width) {
  std::string l = base::fmt_I(n, 3);
  for (const auto& x : v) l += base::fmt_A(x, width);
  return l;
}

}  // namespace fx
