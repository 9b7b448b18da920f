// Whole runs of the built program tarven (beside this benchmark program), each in a scratch
// directory of its own: the shipped conductivity example (examples/h2o-nacl-pitzer with its
// model and databank files) with its data block replaced by N generated points of aqueous
// sodium chloride (0.0005 to 0.1 mol/kg at 25 C, the example's range), answered as
// examples/h2o-nacl-pitzer.answers answers (property 1, prediction with the databank
// parameters). The time is the child's wall time from its start to its end; the peak resident
// memory is the child's (getrusage of the children, read through wait4). The memory growth of
// a long run is the peak of 10,000 points (five blocks of 2,000) less the peak of 2,000 points
// in one block: the storage of one block is needed; what grows beyond it is not.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path examples_dir() {
  std::string here = __FILE__;
  return fs::path(here.substr(0, here.find_last_of('/'))) / ".." / "examples";
}

// The program tarven of the build that holds this benchmark program.
fs::path tarven_path() { return fs::read_symlink("/proc/self/exe").parent_path() / "tarven"; }

// The data file: BLOCKS blocks of POINTS points each.
void write_data(const fs::path& file, int blocks, int points) {
  std::ofstream out(file);
  for (int b = 0; b < blocks; ++b) {
    out << "NACLIN H2OIN\n0 0  58.443 18.0153\n";
    for (int p = 0; p < points; ++p) {
      const double m = 0.0005 + (0.1 - 0.0005) * (points > 1 ? static_cast<double>(p) / (points - 1) : 0.0);
      // The measured value is not read by a prediction beyond its report: a plausible figure.
      char line[128];
      std::snprintf(line, sizeof line, "25.0  %.6f 55.3442  %.4e  1 1 0\n", m, 0.0107 * m / 0.1);
      out << line;
    }
    out << "0 0 0 0 0 0 0\n";
  }
}

class RunDir {
 public:
  RunDir(int blocks, int points) {
    char tmpl[] = "/tmp/elec_bench_run_XXXXXX";
    dir_ = mkdtemp(tmpl);
    const fs::path ex = examples_dir();
    for (const char* f : {"h2o-nacl-pitzer.dbs", "LIMCON.DAT", "VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT", "BINPAR.DAT",
                          "h2o-nacl-pitzer.answers"})
      fs::copy_file(ex / f, dir_ / f);
    write_data(dir_ / "h2o-nacl-pitzer", blocks, points);
  }
  ~RunDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

struct RunResult {
  bool ok = false;
  double seconds = 0.0;
  double peak_mib = 0.0;
  double cpu_seconds = 0.0;  // user and system time of the child
};

// One run of tarven in DIR with the answers on its standard input and its console output
// discarded.
RunResult run_tarven(const fs::path& dir) {
  RunResult r;
  const std::string prog = tarven_path().string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("h2o-nacl-pitzer.answers", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return r;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peak_mib = static_cast<double>(use.ru_maxrss) / 1024.0;  // kB on Linux
  r.cpu_seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                  1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// A run of BLOCKS x POINTS points, timed by its wall time; its peak memory as a counter.
void tarven_run(benchmark::State& state, int blocks, int points) {
  if (!fs::exists(tarven_path())) {
    state.SkipWithError("tarven is not built beside the benchmark program");
    return;
  }
  RunDir dir(blocks, points);
  double peak = 0.0, cpu = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const RunResult r = run_tarven(dir.path());
    if (!r.ok) {
      state.SkipWithError("tarven failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peak_mib);
    cpu += r.cpu_seconds;
    ++runs;
  }
  state.counters["peak_MiB"] = peak;
  // The processor time of a run (user and system), less moved by other work on the machine
  // than its wall time.
  state.counters["cpu_ms"] = runs > 0 ? 1e3 * cpu / runs : 0.0;
}

void BM_TarvenOnePoint(benchmark::State& state) { tarven_run(state, 1, 1); }
BENCHMARK(BM_TarvenOnePoint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

void BM_TarvenThousandPoints(benchmark::State& state) { tarven_run(state, 1, 1000); }
BENCHMARK(BM_TarvenThousandPoints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The peak of a 10,000-point run against the peak of its largest block alone.
void BM_TarvenMemoryGrowthOver10000(benchmark::State& state) {
  if (!fs::exists(tarven_path())) {
    state.SkipWithError("tarven is not built beside the benchmark program");
    return;
  }
  RunDir one(1, 2000), five(5, 2000);
  RunResult a, b;
  for (auto _ : state) {
    a = run_tarven(one.path());
    b = run_tarven(five.path());
    if (!a.ok || !b.ok) {
      state.SkipWithError("tarven failed");
      return;
    }
    state.SetIterationTime(b.seconds);
  }
  state.counters["peak_2000_MiB"] = a.peak_mib;
  state.counters["peak_10000_MiB"] = b.peak_mib;
  state.counters["growth_MiB"] = b.peak_mib - a.peak_mib;
}
BENCHMARK(BM_TarvenMemoryGrowthOver10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
