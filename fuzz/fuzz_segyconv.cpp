// Arbitrary bytes as a standard SEG-Y file through segy-to-pc's header parsing and record
// conversion, then the whole conversion of the same bytes as a file. Whatever is converted
// must load in the viewer: every output is a PC-format file TraceLoader reads.
//
// Seeds (fuzz/seeds/fuzz_segyconv): ibm_big_endian, two format-1 traces of 8 samples with a
// delay and a time scalar; ieee_little_endian_rev2, revision 2 with the byte-order constant,
// format 5; int8_ebcdic, format 8 with an EBCDIC textual header and one extended header;
// stale_binary_count, a binary header whose count does not fit the file where the first
// trace header's does.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "segy/segy_standard.h"
#include "segy/trace_loader.h"
#include "segyconv/convert_file.h"
#include "segyconv/record_conversion.h"
#include "segyconv/source_layout.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("fuzz-segyconv-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace segyconv;
  if (size < 3600) {
    return 0;
  }
  LayoutOutcome read = ReadBinaryHeader(data + 3200);
  if (!read.Layout) {
    Check(!RefusalText(read.Refused).empty());
    return 0;
  }
  const auto first = static_cast<std::size_t>(read.Layout->FirstTraceOffset);
  const bool hasTrace = first <= size && size - first >= 240;
  read = CompleteFromTraceHeader(*read.Layout, hasTrace ? data + first : nullptr);
  if (!read.Layout) {
    return 0;
  }
  const SourceLayout& layout = *read.Layout;
  Check(layout.SampleCount >= 1 && layout.SampleCount <= MaxSampleCount);
  Check(layout.SampleInterval >= 1 && layout.SampleInterval <= MaxSampleInterval);

  std::vector<unsigned char> head(3600);
  ConvertTextualHeader(data, head.data());
  ConvertBinaryHeader(layout, data + 3200, head.data() + 3200);
  const auto inRecord = static_cast<std::size_t>(layout.InputRecordLength());
  std::vector<unsigned char> out(static_cast<std::size_t>(layout.OutputRecordLength()));
  segy_standard::SampleChanges changes;
  for (std::size_t at = first; at <= size && size - at >= inRecord && at < first + 4 * inRecord;
       at += inRecord) {
    RecordNotes notes;
    (void)ConvertRecord(layout, data + at, out.data(), changes, notes);
  }

  // The same bytes as a file, converted as the program does it.
  static const std::string input = Scratch("in.sgy");
  static const std::string output = Scratch("out.sgy");
  {
    const int fd = ::open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0);
    Check(::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);
  }
  ConvertOptions options;
  options.Replace = true;
  options.BufferBytes = 1 << 16;
  const ConvertOutcome outcome = ConvertFile(input, output, options);
  if (outcome.Status == ConvertStatus::Converted && outcome.Summary.Facts.Traces > 0) {
    static const auto trace = std::make_unique<LoadedTrace>();
    const auto last = static_cast<std::int32_t>(outcome.Summary.Facts.Traces - 1);
    for (const std::int32_t t : {0, last}) {
      Check(TraceLoader::Load(output, t, 0, 0, DeadTraceCheck::Skip, *trace) == LoadStatus::Loaded);
      // The conversion may take another count than the binary header's (a stale one).
      Check(trace->SampleCount == outcome.Summary.Facts.Layout.SampleCount);
    }
  }
  return 0;
}
