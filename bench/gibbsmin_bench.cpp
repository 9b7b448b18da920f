// Time of one Gibbs-energy minimisation from the inflows on the shipped water + sodium chloride
// model (1 mol/kg at 25 C and 1 atm, no vapour), and on a 60-species model: the writer-built
// water + ammonia + carbon dioxide model with 48 further carbon species (1 mol each of ammonia
// and carbon dioxide in 55.5 mol of water at 25 C and 1 atm, no vapour). Each also reports the
// memory one run takes (run_MB: the growth of the resident set over one call, measured in a
// child process).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "shipped_model.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

// GMIN in every iteration at 25 C and 1 atm, no vapour and no second liquid; its last code.
int run_gmin(benchmark::State& state, std::vector<double>& feed) {
  int ierr = 0;
  for (auto _ : state) {
    double tc = 25.0, p = 1.0, aq = 0, vap = 0, org = 0;
    elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(feed.size()),
               base::ArrayRef<double, 1>(feed.data(), static_cast<long>(feed.size())), 1, 1, 0, aq, vap, org, ierr);
  }
  return ierr;
}

// Resident-set line NAME ("VmRSS:", "VmHWM:") of the process, in bytes.
double status_bytes(const std::string& name) {
  std::ifstream in("/proc/self/status");
  std::string key;
  double kb = 0.0;
  while (in >> key) {
    if (key == name) {
      in >> kb;
      return kb * 1024.0;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0.0;
}

// Growth of the resident set over one GMIN call on FEED, in MB. The call runs in a child
// process whose peak is reset first; there every block of 128 kB or more is mapped afresh (a
// fixed threshold), so the peak counts each large array that the run makes. -1 when the
// measurement is not available.
double run_megabytes(std::vector<double>& feed) {
  int fd[2];
  if (pipe(fd) != 0) return -1.0;
  const pid_t pid = fork();
  if (pid < 0) return -1.0;
  if (pid == 0) {
    close(fd[0]);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    double grown = -1.0;
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
      const double before = status_bytes("VmRSS:");
      double tc = 25.0, p = 1.0, aq = 0, vap = 0, org = 0;
      int ierr = 0;
      elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(feed.size()),
                 base::ArrayRef<double, 1>(feed.data(), static_cast<long>(feed.size())), 1, 1, 0, aq, vap, org, ierr);
      grown = (status_bytes("VmHWM:") - before) / (1024.0 * 1024.0);
    }
    const ssize_t w = write(fd[1], &grown, sizeof grown);
    _exit(w == static_cast<ssize_t>(sizeof grown) ? 0 : 1);
  }
  close(fd[1]);
  double grown = -1.0;
  if (read(fd[0], &grown, sizeof grown) != static_cast<ssize_t>(sizeof grown)) grown = -1.0;
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return grown;
}

void BM_GminShippedNacl(benchmark::State& state) {
  if (!benchmodel::read_shipped("h2o-nacl.dbs")) {
    state.SkipWithError("h2o-nacl.dbs not read");
    return;
  }
  std::vector<double> feed(static_cast<std::size_t>(data::CSOL2A.NI), 0.0);
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = 1.0;
  state.counters["run_MB"] = run_megabytes(feed);
  const int ierr = run_gmin(state, feed);
  state.counters["ierr"] = ierr;
  state.counters["NGMAX"] = data::GMINSIZ.NGMAX;
}
BENCHMARK(BM_GminShippedNacl)->Unit(benchmark::kMillisecond);

void BM_GminSixtySpecies(benchmark::State& state) {
  const std::string path = "/tmp/elec_bench_gibbsmin_60.dbs";
  {
    std::ofstream out(path, std::ios::binary);
    out << tools::write_model(tools::build_model(tools::water_ammonia_carbon_dioxide(48))).text();
  }
  const bool read = benchmodel::read_model_file(path);
  std::remove(path.c_str());
  if (!read || data::CSOL2A.NU != 60) {
    state.SkipWithError("the 60-species model was not read");
    return;
  }
  std::vector<double> feed(static_cast<std::size_t>(data::CSOL2A.NI), 0.0);
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("NH3IN") - 1)] = 1.0;
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("CO2IN") - 1)] = 1.0;
  state.counters["run_MB"] = run_megabytes(feed);
  const int ierr = run_gmin(state, feed);
  state.counters["ierr"] = ierr;
  state.counters["NGMAX"] = data::GMINSIZ.NGMAX;
  state.counters["species"] = data::CSOL2A.NU;
  state.counters["iterations"] = data::GMINSIZ.NGITER;
}
BENCHMARK(BM_GminSixtySpecies)->Unit(benchmark::kMillisecond);

}  // namespace
