// Differential: arbitrary bytes as a file, converted as segy-to-pc converts them, then again
// with every override that restates what that conversion found (alone, in pairs, and
// --pad): each must give the same output bytes, or a refusal. An override replaces only the
// value it names; it never changes the byte order, the kind of file or any other fact.
//
// Seeds (fuzz/seeds/fuzz_segyconv_overrides): those of fuzz_segyconv, and seismic_unix_big,
// a big-endian Seismic Unix file; ibm_little_endian, IBM floats under code 1 that the
// samples test takes; chained_lengths, traces of 10 then 40 samples that only --pad
// converts; little_endian_code1_no_ibm_layout, code 1 under a binary header of spaces,
// which has no IBM reading (it once read an empty layout).

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "segyconv/convert_file.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("fuzz-segyconv-overrides-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace segyconv;
  static const std::string input = Scratch("in.sgy");
  static const std::string output = Scratch("out.sgy");
  {
    const int fd = ::open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0);
    Check(::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);
  }
  const auto convert = [](const Overrides& given) {
    ConvertOptions options;
    options.Replace = true;
    options.Durable = false;
    options.BufferBytes = 1 << 16;
    options.Given = given;
    return ConvertFile(input, output, options);
  };
  for (const bool pad : {false, true}) {
    Overrides own;
    own.Pad = pad;
    const ConvertOutcome base = convert(own);
    if (base.Status != ConvertStatus::Converted) {
      continue;
    }
    const std::vector<unsigned char> expected = Bytes(output);
    const SourceLayout& l = base.Summary.Facts.Layout;
    std::vector<Overrides> restated(4, own);
    restated[0].Order = l.Order;
    restated[1].FormatCode = l.Format->Code;
    restated[2].SampleCount = l.SampleCount;
    restated[3].SampleInterval = l.SampleInterval;
    const auto merge = [](Overrides a, const Overrides& b) {
      a.Order = a.Order ? a.Order : b.Order;
      a.FormatCode = a.FormatCode ? a.FormatCode : b.FormatCode;
      a.SampleCount = a.SampleCount ? a.SampleCount : b.SampleCount;
      a.SampleInterval = a.SampleInterval ? a.SampleInterval : b.SampleInterval;
      return a;
    };
    for (std::size_t i = 0; i < restated.size(); ++i) {
      for (std::size_t j = i; j < restated.size(); ++j) {
        const ConvertOutcome again = convert(merge(restated[i], restated[j]));
        Check(again.Status == ConvertStatus::Converted || again.Status == ConvertStatus::Refused);
        if (again.Status == ConvertStatus::Converted) {
          Check(Bytes(output) == expected);
        }
      }
    }
  }
  return 0;
}
