// Start-up of Wavoscan to its main window's first paint, against a minimal Qt Widgets
// program that shows one window, all run as child processes on the offscreen platform and
// timed in alternation in every iteration. Each child writes a byte to the pipe named by
// KIT_PAINT_FD when its first paint begins; the time from spawning to that byte is the
// start-up. "ratio" is Wavoscan / minimal (goal: at most 1.2); "ratio_text" is against the
// same minimal window holding one label, which also loads the font database as any window
// with text must. The *_exit_ms counters time the whole process, exit included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Times {
  double Paint = 0; // spawn to the first paint, ms
  double Exit = 0;  // spawn to the end of the process, ms
};

Times Run(const char* program, const char* argument = nullptr) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3); // dup2 clears close-on-exec
  setenv("KIT_PAINT_FD", "3", 1);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("cannot start ") + program);
  }
  Times times;
  char byte = 0;
  // Bounded: a child that never paints closes the pipe when its own guard ends it.
  pollfd wait{fds[0], POLLIN, 0};
  if (poll(&wait, 1, 20000) == 1 && read(fds[0], &byte, 1) == 1) {
    times.Paint =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  times.Exit =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || byte != 'p') {
    throw std::runtime_error(std::string(program) + " failed");
  }
  return times;
}

void BM_StartUpToMainWindow(benchmark::State& state) {
  Times wavoscan, minimal, text;
  for (auto _ : state) {
    const Times w = Run(KIT_STARTUP_PROBE);
    const Times m = Run(KIT_MINIMAL_QT);
    const Times t = Run(KIT_MINIMAL_QT, "label");
    for (auto [sum, one] : {std::pair{&wavoscan, w}, std::pair{&minimal, m}, std::pair{&text, t}}) {
      sum->Paint += one.Paint;
      sum->Exit += one.Exit;
    }
    state.SetIterationTime(w.Paint / 1000.0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["wavoscan_ms"] = wavoscan.Paint / n;
  state.counters["minimal_ms"] = minimal.Paint / n;
  state.counters["minimal_text_ms"] = text.Paint / n;
  state.counters["ratio"] = wavoscan.Paint / minimal.Paint;
  state.counters["ratio_text"] = wavoscan.Paint / text.Paint;
  state.counters["wavoscan_exit_ms"] = wavoscan.Exit / n;
  state.counters["minimal_exit_ms"] = minimal.Exit / n;
  state.counters["exit_ratio"] = wavoscan.Exit / minimal.Exit;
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
