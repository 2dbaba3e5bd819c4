// Start-up of Wavoscan to its main window shown and painted, against a minimal Qt Widgets
// program that shows one window, all run as child processes on the offscreen platform and
// timed in alternation in every iteration. "ratio" is Wavoscan / minimal (goal: at most
// 1.5); "ratio_text" is against the same minimal window holding one label, which also
// loads the font database as any window with text must.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

double RunMilliseconds(const char* program, const char* argument = nullptr) {
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error(std::string("cannot start ") + program);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string(program) + " failed");
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_StartUpToMainWindow(benchmark::State& state) {
  double wavoscan = 0, minimal = 0, text = 0;
  for (auto _ : state) {
    const double w = RunMilliseconds(KIT_STARTUP_PROBE);
    const double m = RunMilliseconds(KIT_MINIMAL_QT);
    const double t = RunMilliseconds(KIT_MINIMAL_QT, "label");
    wavoscan += w;
    minimal += m;
    text += t;
    state.SetIterationTime(w / 1000.0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["wavoscan_ms"] = wavoscan / n;
  state.counters["minimal_ms"] = minimal / n;
  state.counters["minimal_text_ms"] = text / n;
  state.counters["ratio"] = wavoscan / minimal;
  state.counters["ratio_text"] = wavoscan / text;
}
BENCHMARK(BM_StartUpToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
