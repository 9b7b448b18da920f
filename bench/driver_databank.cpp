// Reading "BINPAR.DAT" for 50 species and 5 solvents (62,500 searches, answered from the
// file's index), and one evaluation of the regression objective over 200 conductivity points
// (with closed-form stand-ins for the models, and with the transport models).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "base/units.hpp"
#include "driver/databank.hpp"
#include "driver/regfun.hpp"
#include "driver/transport_link.hpp"
#include "driver/work.hpp"
#include "tests/driver/fake_transport.hpp"

namespace {

// The four names of a record line are written without separators, so each goes through the
// fixed-length C16 first.
std::string n16(const std::string& s) { return base::C16(s).str(); }

void BM_Rdbinp(benchmark::State& state) {
  std::string t = (std::filesystem::temp_directory_path() / "tarvenbenchXXXXXX").string();
  // mkdtemp fills in the X characters inside the buffer it is given, so the template has to be a
  // writable string and not a literal.
  const std::string dir = mkdtemp(t.data());
  {
    std::ofstream f(dir + "/BINPAR.DAT");
    // Record k = 61 is for SP1, SP1, S1, S2. The names repeat after 3600 records (60 x 60, also a
    // multiple of 5), so with 5000 records the last 1400 carry the same keys as the first 1400,
    // and k = 3600 matches k = 0.
    for (int k = 0; k < state.range(0); ++k) {
      f << n16("SP" + std::to_string(k % 60)) << n16("SP" + std::to_string((k / 60) % 60))
        << n16("S" + std::to_string(k % 5)) << n16("S" + std::to_string((k + 1) % 5)) << '\n';
      f << base::fmt_I(2, 3) << base::fmt_F(1.5, 15, 4) << base::fmt_F(0.5, 15, 4)
        << base::fmt_F(400.0, 15, 2) << base::fmt_F(280.0, 15, 2) << '\n';
    }
  }
  elec::reset_work();
  elec::DriverWork& w = elec::dw();
  w.NSELSP = 50;
  for (int i = 1; i <= 50; ++i) w.SELNMS(i) = "SP" + std::to_string(i);
  w.NSOLV = 5;
  // The file numbers its solvents from S0, hence s - 1. All five are selected, while of the 60
  // species names SP0 and SP51 to SP59 are not.
  for (int s = 1; s <= 5; ++s) w.SOLNMS(s) = "S" + std::to_string(s - 1);
  elec::set_run_dir(dir);
  for (auto _ : state) {
    // The reset stands inside the timed loop, so its cost is part of the reported time.
    elec::reset_databanks();
    elec::RDBINP();
    benchmark::DoNotOptimize(w.TMAXB);
  }
  elec::set_run_dir(".");
  std::filesystem::remove_all(dir);
  state.counters["lines"] = static_cast<double>(2 * state.range(0));
}

void BM_RegfunConductivity(benchmark::State& state) {
  elec::reset_work();
  if (state.range(1) == 0) fake::install_transport();
  else elec::transport_link() = elec::model_transport_link();
  elec::DriverWork& w = elec::dw();
  const int npt = static_cast<int>(state.range(0));
  w.IPROP = 1;
  w.NSOLV = 1;
  w.SOLNMS(1) = "H2O";
  w.BINTAB.resize(50, 50, 5, 5, 15);
  w.BIPPT.resize(50, 50, npt);
  w.BIPPT2.resize(50, 50, npt);
  w.BIPPT3.resize(50, 50, npt);
  w.LAMLPT.resize(50, 5, 2000);
  w.NPAIRS = 1;
  w.PAIRA(1) = "NAION";
  w.PAIRB(1) = "CLION";
  w.NBIP = 2;
  w.NXBASE = 2;
  w.ISOLV1 = w.ISOLV2 = 1;
  w.NPT = npt;
  w.TMAXB = 1000.0;
  w.TMINB = -1000.0;
  for (int p = 1; p <= npt; ++p) {
    w.TPT(p) = 298.15 + 0.1 * p;
    w.YEXP(p) = 0.01;
    w.NIONPT(p) = 3;
    w.IONNMS(1, p) = "H2O";
    w.IONNMS(2, p) = "NAION";
    w.IONNMS(3, p) = "CLION";
    w.IONZPT(2, p) = 1;
    w.IONZPT(3, p) = -1;
    w.IONCPT(1, p) = 55;
    // Equal amounts of the +1 and -1 ions keep the solution electrically neutral.
    w.IONCPT(2, p) = w.IONCPT(3, p) = 0.1;
    w.LAM0PT(2, p) = 50;
    w.LAM0PT(3, p) = 76;
    w.XSOLPT(1, p) = 1.0;
    w.EPSPT(p) = 78.4;
    w.VISPT0(p) = 0.89;
    for (int i = 1; i <= 50; ++i)
      for (int j = 1; j <= 50; ++j) w.BIPPT(i, j, p) = 2.0;
    for (int i = 1; i <= 3; ++i) w.SPMAPPT(i, p) = 2.0;
  }
  std::stringstream sink;
  base::units().attach(base::kConsoleOut, &sink);
  // The two entries of x match NBIP, and f holds one value per point.
  std::vector<double> x{3.0, 0.01}, f(static_cast<std::size_t>(npt));
  for (auto _ : state) {
    elec::REGFUN({x.data(), 2}, npt, 2, {f.data(), npt});
    benchmark::DoNotOptimize(f.data());
    // Emptying the sink in every iteration keeps captured console text from piling up over a long
    // run.
    sink.str("");
  }
  // The unit holds a pointer to the local sink, so it is closed before the sink goes out of scope.
  base::units().close(base::kConsoleOut);
}

}  // namespace

BENCHMARK(BM_Rdbinp)->Arg(5000)->Unit(benchmark::kMillisecond);
// Second argument: 0 closed-form stand-ins for the models, 1 the transport models.
BENCHMARK(BM_RegfunConductivity)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
