// segy-to-pc -d on a folder of 100 SEG-2 shots (24 channels, 16000 4-byte float samples each,
// as a refraction crew brings them home) against `cp` of the same files followed by `sync` of
// the copies, in the same run: the conversion syncs every file it writes, so its floor is a
// copy made as durable. Each iteration times both, one right after the other; "ratio" is the
// median over the iterations of conversion / (cp + sync) (goal: at most 1.2), the median
// because the machine is shared and a burst of other work can stall either side.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "seg2/testing/seg2_writer.h"
#include "segyconv/command_line.h"
#include "segyconv/seg2_run.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Shots = 100;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("seg2-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "shots");
    return path;
  }();
  return folder;
}

const std::vector<std::string>& ShotFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    seg2::testing::ShotLook look;
    look.Samples = 16000;
    look.NoteLines = 8;
    for (int s = 0; s < Shots; ++s) {
      look.ShotNumber = 1001 + s;
      const std::vector<unsigned char> bytes =
          seg2::testing::WriteSeg2(seg2::testing::Shot(look)).Bytes;
      names.push_back((Folder() / "shots" / (std::to_string(1001 + s) + ".dat")).string());
      std::ofstream(names.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    return names;
  }();
  return files;
}

// Appended piece by piece: g++ 12 at -O2 takes `"literal" + std::string` for an overlap.
void AppendQuoted(std::string& command, const std::string& s) {
  command += " '";
  command += s;
  command += '\'';
}

double CpAndSync(const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::create_directories(to);
  std::string cp = "cp";
  std::string sync = "sync";
  for (const std::string& f : ShotFiles()) {
    AppendQuoted(cp, f);
    AppendQuoted(sync, (to / std::filesystem::path(f).filename()).string());
  }
  AppendQuoted(cp, to.string());
  const auto t0 = Clock::now();
  if (std::system(cp.c_str()) != 0 || std::system(sync.c_str()) != 0) {
    return 0.0;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Convert(const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  segyconv::CommandLine line;
  line.Do = segyconv::CommandLine::Action::Convert;
  line.Quiet = true;
  line.OutputFolder = to.string();
  line.Inputs = ShotFiles();
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  segyconv::RunConsole console(null, STDERR_FILENO);
  const auto t0 = Clock::now();
  const int status = segyconv::RunFolderConversion(line, console);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ::close(null);
  return status == 0 ? seconds : 0.0;
}

void BM_ConvertFolderOfShots(benchmark::State& state) {
  const std::filesystem::path converted = Folder() / "pc";
  const std::filesystem::path copied = Folder() / "copies";
  Convert(converted); // the shots into the page cache, the code warm
  double convert = 0, copy = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double c = Convert(converted);
    const double p = CpAndSync(copied);
    if (c == 0.0 || p == 0.0) {
      state.SkipWithError("the conversion or the copy failed");
      return;
    }
    convert += c;
    copy += p;
    ratios.push_back(c / p);
    state.SetIterationTime(c);
  }
  const double n = static_cast<double>(state.iterations());
  std::sort(ratios.begin(), ratios.end());
  state.counters["convert_s"] = convert / n;
  state.counters["cp_sync_s"] = copy / n;
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["ratio_of_totals"] = convert / copy;
}
BENCHMARK(BM_ConvertFolderOfShots)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
