// Test support of the programs that link the real engine: a scratch folder holding the
// shipped example's files, made the working directory, in which the program runs with its
// console answers on standard input.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "driver/console.hpp"
#include "driver/tarven.hpp"

namespace linked_fx {

namespace fs = std::filesystem;

inline std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a line of TEXT starts with START.
inline bool has_line(const std::string& start, const std::string& text) {
  return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

// A scratch folder holding the shipped example's files, made the working directory.
class RunFolder {
 public:
  RunFolder()
      : RunFolder({"h2o-nacl-pitzer", "h2o-nacl-pitzer.dbs", "LIMCON.DAT", "VPURE.DAT", "VISSOL.DAT",
                   "CONPAR.DAT", "BINPAR.DAT"}) {}
  // The given files, relative to the top of the checkout, copied in order (a later file
  // replaces an earlier one of the same name).
  explicit RunFolder(const std::vector<std::string>& files) {
    char tmpl[] = "/tmp/tarven_readme_XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = fs::current_path();
    for (const std::string& f : files) {
      const fs::path from = f.find('/') == std::string::npos ? fs::path(ELEC_SOURCE_DIR) / "examples" / f
                                                             : fs::path(ELEC_SOURCE_DIR) / f;
      fs::copy_file(from, dir_ / from.filename(), fs::copy_options::overwrite_existing);
    }
    fs::current_path(dir_);
  }
  ~RunFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

  // Runs the program with the answers on its console input; returns the exit status.
  int run(const std::string& answers) {
    in_.str(answers);
    base::units().attach(base::kConsoleIn, &in_);
    base::units().attach(base::kConsoleOut, &out_);
    elec::set_error_stream(&err_);
    const int status = elec::TARVEN(".");
    elec::set_error_stream(nullptr);
    base::units().close(base::kConsoleIn);
    base::units().close(base::kConsoleOut);
    return status;
  }
  std::string errors() const { return err_.str(); }
  std::string console() const { return out_.str(); }

 private:
  fs::path dir_, old_;
  std::stringstream in_, out_, err_;
};

}  // namespace linked_fx
