// The example program of the README's section "Calling the engine from your own program"
// (examples/host.cpp, built as host_example), run as a user runs it: in a folder that holds the
// shipped model. Its output is the one the section shows, and its answers are those published
// for halite and brine at 25 C.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/readme_text.hpp"

namespace engine_host_example_test {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

// A scratch folder with the files named (from examples/), in which the example runs.
struct ExampleRun {
  explicit ExampleRun(const std::vector<std::string>& files) {
    char tmpl[] = "/tmp/elec_host_XXXXXX";
    dir = mkdtemp(tmpl);
    for (const std::string& f : files)
      fs::copy_file(fs::path(ELEC_SOURCE_DIR) / "examples" / f, dir / f, fs::copy_options::overwrite_existing);
    const std::string command = "cd '" + dir.string() + "' && '" + ELEC_HOST_EXAMPLE + "' 2>err.txt";
    FILE* p = popen(command.c_str(), "r");
    char buf[512];
    while (p != nullptr && fgets(buf, sizeof buf, p) != nullptr) out += buf;
    const int st = p != nullptr ? pclose(p) : -1;
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    err = read(dir / "err.txt");
  }
  ~ExampleRun() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string out, err;
  int status = -1;
};

// The number that follows WORD in LINE (NaN where none does).
double number_after(const std::string& line, const std::string& word) {
  const std::size_t at = line.find(word);
  return at == std::string::npos ? std::nan("") : std::atof(line.c_str() + at + word.size());
}

TEST(HostExample, PrintsWhatTheReadmeShows) {
  const ExampleRun run({"h2o-nacl-halite.dbs"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<std::string> out = lines_of(run.out);
  const std::vector<std::string> shown =
      lines_of(readme_text::block("Calling the engine from your own program", "it prints"));
  ASSERT_EQ(out.size(), 4u) << run.out;
  ASSERT_EQ(shown.size(), out.size());
  // The brine's density moves with the model's volumetric terms: the section's value stands
  // within 0.1 %; every other line is the program's.
  const double density = number_after(out[0], "density "), shown_density = number_after(shown[0], "density ");
  EXPECT_NEAR(shown_density, density, 1e-3 * density);
  EXPECT_EQ(out[0].substr(0, out[0].find("density")), shown[0].substr(0, shown[0].find("density")));
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], shown[i]);

  // Published: 1 mol/kg NaCl at 25 C, 1.0365 g/cm3; halite's solubility at 25 C, 6.15 mol/kg.
  EXPECT_EQ(out[0].rfind("function 1: IERR 0, pH 6.9229, density ", 0), 0u) << out[0];
  EXPECT_NEAR(density, 1.0365, 1e-3 * 1.0365);
  EXPECT_EQ(out[1], "function 16: IERR 0, NaCl 6.1574 mol in 55.508 mol of water at 25.00 C");
  EXPECT_NEAR(number_after(out[1], "NaCl "), 6.15, 0.005 * 6.15);
  // The answer's pH by the property routine is the solve's, and the answer is saturated.
  EXPECT_EQ(out[2], "EQPROP 40: pH 6.5897 (KORVAL: 6.5897)");
  EXPECT_EQ(out[3], "EQPROP 54: saturation ratio of halite 1.000000");
  EXPECT_EQ(run.err, "");
}

// Without the model file the program ends with status 1, and the engine's line on standard
// error names the file it looked for and why it was not read.
TEST(HostExample, WithoutTheModelFileTheConsoleSaysWhy) {
  const ExampleRun run({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("the chemistry model \"h2o-nacl-halite.dbs\" could not be read"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("not found"), std::string::npos) << run.err;
}

}  // namespace engine_host_example_test
