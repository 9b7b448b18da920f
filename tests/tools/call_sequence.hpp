// Sequences of engine calls as a caller of the library makes them, written one call a line so
// that a sequence can be kept in a test and any call of it made again elsewhere:
//     I <model>                                   EQINIT of examples/<model>.dbs
//     C func init tc p spec1 spec2 spec3 solids n fin(1) .. fin(n)
//     G n y(1) .. y(n)                            the species vector an INIT 1 call starts from
// ("solids" is the flag of every species: 1 every solid flagged out, 0 every solid allowed).
// A call made "first in a fresh process" is this test program started again with only the
// asking test and kChildEnv naming a file with the load and the call: the child makes them and
// prints the answer on one line that the parent reads.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

extern char** environ;

namespace call_sequence {

constexpr const char* kChildEnv = "ELEC_FRESH_CALL_SCRIPT";
constexpr const char* kTag = "FRESH_CALL_ANSWER";
// Set in the child when the parent asks for the model variables too: after the answer's line
// the child prints one line with what KORVAL gives for every named variable.
constexpr const char* kVariablesEnv = "ELEC_FRESH_CALL_VARIABLES";
constexpr const char* kVariablesTag = "FRESH_CALL_VARIABLES";

// Every shipped model of examples/.
inline const std::vector<std::string> kModels = {"h2o-nacl",        "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer",
                                                 "h2o-nacl-halite", "h2o-nacl-mse",    "h2o-butane",
                                                 "h2o-hexane",      "h2o-hexane-mse",  "h2o-a-b-kinetic"};

// One EQCALC call with everything it is handed.
struct Call {
  int func = 1, init = 0;
  double tc = 25.0, p = 1.0, spec1 = 0.0, spec2 = 0.0, spec3 = 0.0;
  int solids = 1;
  std::vector<double> fin, guess;  // guess: for INIT 1 only
};

// One line of a sequence: a model load (model not empty) or a call.
struct Step {
  std::string model;
  Call call;
};

inline std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// The lines of STEPS.
inline std::string write(const std::vector<Step>& steps) {
  std::string s;
  for (const Step& st : steps) {
    if (!st.model.empty()) {
      s += "I " + st.model + "\n";
      continue;
    }
    const Call& c = st.call;
    s += "C " + std::to_string(c.func) + " " + std::to_string(c.init) + " " + num(c.tc) + " " + num(c.p) + " " +
         num(c.spec1) + " " + num(c.spec2) + " " + num(c.spec3) + " " + std::to_string(c.solids) + " " +
         std::to_string(c.fin.size());
    for (double f : c.fin) s += " " + num(f);
    s += "\n";
    if (c.init > 0 && !c.guess.empty()) {
      s += "G " + std::to_string(c.guess.size());
      for (double y : c.guess) s += " " + num(y);
      s += "\n";
    }
  }
  return s;
}

// The steps of TEXT (lines as `write` makes them).
inline std::vector<Step> read(const std::string& text) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string kind;
    if (!(l >> kind)) continue;
    if (kind == "I") {
      Step st;
      l >> st.model;
      steps.push_back(st);
    } else if (kind == "C") {
      Step st;
      Call& c = st.call;
      std::size_t n = 0;
      l >> c.func >> c.init >> c.tc >> c.p >> c.spec1 >> c.spec2 >> c.spec3 >> c.solids >> n;
      c.fin.resize(n);
      for (double& f : c.fin) l >> f;
      steps.push_back(st);
    } else if (kind == "G" && !steps.empty()) {
      std::size_t n = 0;
      l >> n;
      auto& g = steps.back().call.guess;
      g.resize(n);
      for (double& y : g) l >> y;
    }
  }
  return steps;
}

// EQCALC of C on the model loaded last.
inline scratch::Solved call(const Call& c) {
  std::vector<double> fin = c.fin;
  fin.resize(scratch::kMax, 0.0);
  const bool warm = c.init > 0 && !c.guess.empty();
  return scratch::eqcalc(fin, {.func = c.func,
                               .init = c.init,
                               .tc = c.tc,
                               .p = c.p,
                               .spec1 = c.spec1,
                               .spec2 = c.spec2,
                               .spec3 = c.spec3,
                               .solids = c.solids,
                               .guess = warm ? &c.guess : nullptr});
}

// What KORVAL gives for one named variable: its index (0 without a value slot) and value.
struct VariableValue {
  std::string name;
  int idx = 0;
  double value = 0.0;
};

// KORVAL of every named variable of the model loaded last, in the order of the name table.
inline std::vector<VariableValue> variable_values() {
  std::vector<VariableValue> out;
  const auto& n = data::CSOL3L.N;
  if (!n.allocated() || n.size() < 1 || !data::CSOL3B.NAMEV.allocated()) return out;
  for (int v = 1; v <= n(1) && v <= data::CSOL3B.NAMEV.size(); ++v) {
    VariableValue r;
    r.name = std::string(data::CSOL3B.NAMEV(v).trimmed());
    elec::KORVAL(r.name, r.value, r.idx);
    if (r.name.empty()) r.name = "-";  // a blank entry of the table, written as one word
    out.push_back(r);
  }
  return out;
}

inline std::string write(const std::vector<VariableValue>& values) {
  std::string s = std::to_string(values.size());
  for (const VariableValue& v : values) s += " " + v.name + " " + std::to_string(v.idx) + " " + num(v.value);
  return s;
}

inline std::vector<VariableValue> read_variables(std::istream& in) {
  std::size_t n = 0;
  in >> n;
  std::vector<VariableValue> out(n);
  for (VariableValue& v : out) {
    std::string w;
    in >> v.name >> v.idx >> w;
    v.value = std::strtod(w.c_str(), nullptr);
  }
  return out;
}

// The first variable whose KORVAL differs between two lists beyond TOL relative (1e-300
// absolute: a value that one list holds and the other does not is a difference however small),
// as a text; empty when they agree. Differences of FLOOR or less count as none (a logarithm of
// a fraction that rounds to 1 is zero but for the last bits of the iterations).
inline std::string difference(const std::vector<VariableValue>& a, const std::vector<VariableValue>& b,
                              double tol = 1e-10, double floor = 0.0) {
  if (a.size() != b.size()) return "the variable counts differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    const VariableValue &x = a[i], &y = b[i];
    if (x.name != y.name) return "variable " + std::to_string(i + 1) + " is " + x.name + " against " + y.name;
    const double d = std::fabs(x.value - y.value);
    const bool same_value = x.value == y.value || (std::isnan(x.value) && std::isnan(y.value)) ||
                            ((d <= floor || d <= tol * std::max(std::fabs(x.value), std::fabs(y.value))) &&
                             d <= 1e300);
    if (x.idx != y.idx || !same_value)
      return x.name + ": index " + std::to_string(x.idx) + ", value " + num(x.value) + " against index " +
             std::to_string(y.idx) + ", value " + num(y.value);
  }
  return {};
}

// Runs STEPS in this process, in a scratch directory holding every shipped model; the answer
// of each call in order. With VARIABLES, what KORVAL gives for every named variable after the
// last call goes there; with EACH, what it gives after every call, one list a call.
inline std::vector<scratch::Solved> run(const std::vector<Step>& steps,
                                        std::vector<VariableValue>* variables = nullptr,
                                        std::vector<std::vector<VariableValue>>* each = nullptr) {
  std::vector<scratch::Solved> out;
  scratch::Dir dir;
  for (const auto& m : kModels) dir.copy_shipped(m);
  for (const Step& st : steps) {
    if (!st.model.empty()) {
      const scratch::Model m = scratch::Dir::load(st.model);
      EXPECT_GT(m.nu, 0) << st.model;
    } else {
      out.push_back(call(st.call));
      if (variables != nullptr) *variables = variable_values();
      if (each != nullptr) each->push_back(variable_values());
    }
  }
  return out;
}

// The answer as one line of text, exact to the bit.
inline std::string write(const scratch::Solved& r) {
  std::string s = std::to_string(r.ierr) + " " + num(r.spec1) + " " + num(r.spec2);
  for (const auto* v : {&r.stream, &r.y, &r.act, &r.scale, &r.g}) {
    s += " " + std::to_string(v->size());
    for (double x : *v) s += " " + num(x);
  }
  return s;
}

inline scratch::Solved read_answer(std::istream& in) {
  scratch::Solved r;
  in >> r.ierr >> r.spec1 >> r.spec2;
  for (auto* v : {&r.stream, &r.y, &r.act, &r.scale, &r.g}) {
    std::size_t n = 0;
    in >> n;
    v->assign(n, 0.0);
    for (double& x : *v) {
      std::string w;
      in >> w;
      x = std::strtod(w.c_str(), nullptr);
    }
  }
  return r;
}

// The first entry where two answers differ beyond TOL relative, as a text; empty when they
// agree. Entries below 1e-16 of their vector's largest magnitude count as equal.
inline std::string difference(const scratch::Solved& a, const scratch::Solved& b, double tol = 1e-10) {
  if (a.ierr != b.ierr) return "IERR " + std::to_string(a.ierr) + " against " + std::to_string(b.ierr);
  auto differ = [tol](double x, double y, double floor) {
    if (x == y || (std::isnan(x) && std::isnan(y))) return false;
    const double d = std::fabs(x - y);
    return d > floor && d > tol * std::max(std::fabs(x), std::fabs(y));
  };
  if (differ(a.spec1, b.spec1, 0.0) || differ(a.spec2, b.spec2, 0.0))
    return "SPEC1, SPEC2 " + num(a.spec1) + ", " + num(a.spec2) + " against " + num(b.spec1) + ", " + num(b.spec2);
  const char* names[] = {"STREAM", "Y", "ACT", "SCALE", "G"};
  const std::vector<double>* va[] = {&a.stream, &a.y, &a.act, &a.scale, &a.g};
  const std::vector<double>* vb[] = {&b.stream, &b.y, &b.act, &b.scale, &b.g};
  for (int v = 0; v < 5; ++v) {
    const auto& x = *va[v];
    const auto& y = *vb[v];
    if (x.size() != y.size()) return std::string(names[v]) + " lengths differ";
    double largest = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) largest = std::max({largest, std::fabs(x[i]), std::fabs(y[i])});
    for (std::size_t i = 0; i < x.size(); ++i)
      if (differ(x[i], y[i], 1e-16 * largest))
        return std::string(names[v]) + "(" + std::to_string(i + 1) + ") " + num(x[i]) + " against " + num(y[i]);
  }
  return {};
}

// The full gtest name of the running test.
inline std::string current_test() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// True in the child: the test asked for runs the child's part (`answer_in_child`) and nothing
// else.
inline bool in_child() { return std::getenv(kChildEnv) != nullptr; }

// The child's part: loads and calls as the file named by kChildEnv says, and prints the answer
// of its last call.
inline void answer_in_child() {
  std::ifstream f(std::getenv(kChildEnv));
  std::stringstream text;
  text << f.rdbuf();
  std::vector<VariableValue> variables;
  const auto answers = run(read(text.str()), &variables);
  if (answers.empty()) return;
  std::printf("%s %s\n", kTag, write(answers.back()).c_str());
  if (std::getenv(kVariablesEnv) != nullptr) std::printf("%s %s\n", kVariablesTag, write(variables).c_str());
  std::fflush(stdout);
}

// What this program prints when started again with only the running test and the environment
// settings ASSIGNMENTS ("NAME=value") added; a failure is recorded when it does not end well.
inline std::string output_of_fresh_process(const std::vector<std::string>& assignments) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::string filter = "--gtest_filter=" + current_test();
  std::vector<std::string> env_s;
  for (char** e = environ; *e != nullptr; ++e) env_s.emplace_back(*e);
  env_s.insert(env_s.end(), assignments.begin(), assignments.end());
  std::vector<char*> env;
  for (auto& s : env_s) env.push_back(s.data());
  env.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, filter.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe, &fa, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[65536];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (rc != 0) {
    ADD_FAILURE() << "the fresh process did not start";
    return {};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(0, 4000);
  return out;
}

inline std::string output_of_fresh_process(const std::string& assignment) {
  return output_of_fresh_process(std::vector<std::string>{assignment});
}

// The answer of the last call of STEPS (a load, then calls) made in a fresh process: this
// program started again with only the running test. With VARIABLES, what KORVAL gives for every
// named variable after that call goes there.
inline scratch::Solved in_fresh_process(const std::vector<Step>& steps,
                                        std::vector<VariableValue>* variables = nullptr) {
  char path[] = "/tmp/elec_fresh_call_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    ADD_FAILURE() << "no script file";
    return {};
  }
  close(fd);
  {
    std::ofstream out(path);
    out << write(steps);
  }
  std::vector<std::string> env = {std::string(kChildEnv) + "=" + path};
  if (variables != nullptr) env.push_back(std::string(kVariablesEnv) + "=1");
  const std::string out = output_of_fresh_process(env);
  std::filesystem::remove(path);
  if (variables != nullptr) {
    const auto vat = out.find(kVariablesTag);
    if (vat == std::string::npos) {
      ADD_FAILURE() << "the fresh process printed no variables:\n" << out.substr(0, 4000);
    } else {
      std::istringstream vline(out.substr(vat + std::string(kVariablesTag).size()));
      *variables = read_variables(vline);
    }
  }
  const auto at = out.find(kTag);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the fresh process printed no answer:\n" << out.substr(0, 4000);
    return {};
  }
  std::istringstream line(out.substr(at + std::string(kTag).size()));
  return read_answer(line);
}

// The load of MODEL and the call C, alone: what a fresh process makes of the call.
inline std::vector<Step> first_call(const std::string& model, const Call& c) {
  Step load;
  load.model = model;
  Step one;
  one.call = c;
  return {load, one};
}

}  // namespace call_sequence
