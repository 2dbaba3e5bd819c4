#pragma once
// The SEG-Y writer of the tests and benchmarks of every folder: a textual header, the
// binary header at byte 3200 and records of one length from 3600, every number in the
// file's byte order, field widths from the standard's tables (segy/segy_standard.h).
//
//   segy_testing::SegyWriter file(segy_testing::Pc(500));  // PC format: little-endian,
//   segy_testing::Trace trace;                             //   code 1, ASCII blanks
//   trace.IdCode = 2;                                      // named fields, Header fields by
//   trace.Header = {{9, 7}};                               //   their first byte, and Samples
//   trace.Samples = {1.0F, -1.0F};                         //   (or Raw words)
//   file.Add(trace).AddFilled(0x3F800000);                 // every sample the same word
//   file.SetBinary(3255, 1).Write(path);                   // any binary field by its byte
//   file.Bytes().resize(3599);                             // damage it as the field does
//
//   segy_testing::SegyWriter standard(segy_testing::Standard(ByteOrder::BigEndian, 1, 50));
//   standard.Add({{9, 7}}, {0x41100000});                  // revision 1, EBCDIC blanks
//
//   segy_testing::File line;                               // from a description:
//   line.SampleCount = 100;                                //   a Shape with its traces
//   line.Traces = {trace, trace};
//   segy_testing::Write(path, line);
//   segy_testing::WriteSparse(path, segy_testing::Pc(4000), traces, spikes);  // GiB, no disk
//
// Samples are floats (16-bit integers under format code 3), or raw words of the format's
// width in Raw, which wins when given. Header fields go by their first byte, counted from 1
// as the standard counts them; named fields are written first, Header after them. A byte
// where the revision has no number (text, unassigned) is left as it is.
// Scratch folders come from files/testing/scratch_folder.h.

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "segy/sample_formats.h"
#include "segy/segy_standard.h"

namespace segy_testing {

using segy_standard::ByteOrder;

// Field values by their first byte: 1 ... 240 in a trace header, 3201 ... 3600 in the
// binary header.
using Fields = std::map<int, std::int64_t>;

// How wide a sample is: as the viewer reads the PC format (2 bytes under code 3, else 4,
// whatever the code says), or as the standard gives each code.
enum class Widths { Viewer, Standard };

// What every record of a file shares; as it stands, the PC format the viewer reads.
struct Shape {
  int SampleCount = 0;
  int IntervalUs = 1000;
  int FormatCode = 1;
  ByteOrder Order = ByteOrder::LittleEndian;
  int Revision = 0;             // byte 3501
  unsigned char TextFill = ' '; // 0x40: EBCDIC blanks
  Widths SampleWidths = Widths::Viewer;
  Fields Binary; // further binary-header fields
};

inline Shape Pc(int sampleCount, int intervalUs = 1000, int formatCode = 1) {
  return {sampleCount, intervalUs, formatCode, ByteOrder::LittleEndian, 0, ' ', Widths::Viewer, {}};
}

// A standard file as a field recorder writes it: revision 1, EBCDIC text.
inline Shape Standard(ByteOrder order, int formatCode, int sampleCount, int intervalUs = 1000,
                      int revision = 1) {
  return {sampleCount, intervalUs, formatCode, order, revision, 0x40, Widths::Standard, {}};
}

struct Trace {
  std::int16_t IdCode = 1;       // 2 or negative: dead
  std::int16_t DelayMs = 0;      // bytes 109-110
  std::int32_t ExtraDelayMs = 0; // the viewer's 32 bits at bytes 213-216
  // Geometry: bytes 37-40, 71-72, 73-76 and 81-84.
  std::int32_t Offset = 0;
  std::int16_t CoordinateScalar = 0;
  std::int32_t SourceX = 0, GroupX = 0;
  Fields Header;
  std::vector<float> Samples;     // missing ones are 0
  std::vector<std::uint64_t> Raw; // raw words of the format's width, in place of Samples
};

// The width the standard gives the field at first in revision, 0 for none.
inline int FieldWidth(int first, int revision) {
  const auto find = [&](const auto& table) {
    for (const segy_standard::HeaderField& f : table) {
      if (f.First == first && segy_standard::IsNumber(f.Kind) &&
          segy_standard::ReadInRevision(f, revision)) {
        return f.Width;
      }
    }
    return 0;
  };
  return first > segy_standard::TraceHeaderSize ? find(segy_standard::BinaryHeaderFields)
                                                : find(segy_standard::TraceHeaderFields);
}

// Bytes per sample of a shape's records (4 for a code the standard does not know).
inline int SampleWidth(const Shape& shape) {
  if (shape.SampleWidths == Widths::Viewer) {
    return shape.FormatCode == 3 ? 2 : 4;
  }
  const segy_standard::SampleFormat* format = segy_standard::FindSampleFormat(shape.FormatCode);
  return format != nullptr ? format->Width : 4;
}

// Little-endian numbers into bytes, for damage done by hand.
inline void PutInt16(std::vector<unsigned char>& bytes, std::size_t at, std::int16_t value) {
  segy_standard::StoreUnsigned(bytes.data() + at, 2, ByteOrder::LittleEndian,
                               static_cast<std::uint16_t>(value));
}

inline void PutUint32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t bits) {
  segy_standard::StoreUnsigned(bytes.data() + at, 4, ByteOrder::LittleEndian, bits);
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("segy_testing: cannot write " + path);
  }
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SegyWriter {
public:
  explicit SegyWriter(const Shape& shape)
      : shape_(shape), bytes_(segy_standard::FirstTraceOffset, 0) {
    std::memset(bytes_.data(), shape.TextFill, segy_standard::TextualHeaderSize);
    SetBinary(3217, shape.IntervalUs);
    SetBinary(3221, shape.SampleCount);
    SetBinary(3225, shape.FormatCode);
    bytes_[3500] = static_cast<unsigned char>(shape.Revision);
    for (const auto& [first, value] : shape.Binary) {
      SetBinary(first, value);
    }
  }

  // A binary-header field by its first byte, 3201 ... 3600, in the shape's revision.
  SegyWriter& SetBinary(int first, std::int64_t value) {
    Put(static_cast<std::size_t>(first - 1), Width(first), value);
    return *this;
  }

  [[nodiscard]] std::size_t RecordLength() const {
    return segy_standard::TraceHeaderSize +
           static_cast<std::size_t>(shape_.SampleCount < 0 ? 0 : shape_.SampleCount) *
               static_cast<std::size_t>(SampleWidth(shape_));
  }

  SegyWriter& Add(const Trace& trace) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + RecordLength(), 0);
    Put(at + 28, 2, trace.IdCode);
    Put(at + 108, 2, trace.DelayMs);
    Put(at + 212, 4, trace.ExtraDelayMs);
    Put(at + 36, 4, trace.Offset);
    Put(at + 70, 2, trace.CoordinateScalar);
    Put(at + 72, 4, trace.SourceX);
    Put(at + 80, 4, trace.GroupX);
    for (const auto& [first, value] : trace.Header) {
      Put(at + static_cast<std::size_t>(first - 1), Width(first), value);
    }
    const auto count = static_cast<std::size_t>(shape_.SampleCount < 0 ? 0 : shape_.SampleCount);
    const int width = SampleWidth(shape_);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t s =
          at + segy_standard::TraceHeaderSize + i * static_cast<std::size_t>(width);
      if (!trace.Raw.empty()) {
        if (i < trace.Raw.size()) {
          segy_standard::StoreUnsigned(bytes_.data() + s, width, shape_.Order, trace.Raw[i]);
        }
        continue;
      }
      const float v = i < trace.Samples.size() ? trace.Samples[i] : 0.0F;
      const std::uint64_t word = width == 2
                                     ? static_cast<std::uint16_t>(static_cast<std::int16_t>(v))
                                     : std::uint64_t{std::bit_cast<std::uint32_t>(v)};
      segy_standard::StoreUnsigned(bytes_.data() + s, width, shape_.Order, word);
    }
    return *this;
  }

  // A record of a standard file: the header fields given, the samples as raw words.
  SegyWriter& Add(const Fields& header, const std::vector<std::uint64_t>& raw) {
    Trace trace;
    trace.Header = header;
    trace.Raw = raw;
    return Add(trace);
  }

  // A record whose every sample is the raw word (two-byte formats: its low bits).
  SegyWriter& AddFilled(std::uint64_t word, std::int16_t idCode = 1) {
    Trace trace;
    trace.IdCode = idCode;
    trace.Raw.assign(static_cast<std::size_t>(shape_.SampleCount < 0 ? 0 : shape_.SampleCount),
                     word);
    return Add(trace);
  }

  [[nodiscard]] std::vector<unsigned char>& Bytes() { return bytes_; }
  [[nodiscard]] const std::vector<unsigned char>& Bytes() const { return bytes_; }
  const SegyWriter& Write(const std::string& path) const {
    WriteBytes(path, bytes_);
    return *this;
  }

private:
  [[nodiscard]] int Width(int first) const { return FieldWidth(first, shape_.Revision); }
  void Put(std::size_t at, int width, std::int64_t value) {
    segy_standard::StoreUnsigned(bytes_.data() + at, width, shape_.Order,
                                 static_cast<std::uint64_t>(value));
  }

  Shape shape_;
  std::vector<unsigned char> bytes_;
};

// A whole file from its description.
struct File : Shape {
  std::vector<Trace> Traces;
};

inline std::vector<unsigned char> Bytes(const File& file) {
  SegyWriter writer(file);
  for (const Trace& trace : file.Traces) {
    writer.Add(trace);
  }
  return writer.Bytes();
}

inline void Write(const std::string& path, const File& file) {
  WriteBytes(path, Bytes(file));
}

// One sample of one trace in a sparse file, and that trace's identification code.
struct Spike {
  std::int64_t Trace = 0;
  int Sample = 0;
  float Value = 0.0F;
  std::int16_t IdCode = 1;
};

// A file of traceCount records that costs no disk: the headers and the spikes are written,
// the rest is a hole that reads as zeros (live traces of silence, identification code 0).
// Four-byte samples. False if the file cannot be made.
inline bool WriteSparse(const std::string& path, const Shape& shape, std::int64_t traceCount,
                        const std::vector<Spike>& spikes) {
  const SegyWriter head(shape);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  const auto record = static_cast<std::int64_t>(head.RecordLength());
  const std::vector<unsigned char>& bytes = head.Bytes();
  bool ok = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
            ::ftruncate(
                fd, static_cast<off_t>(segy_standard::FirstTraceOffset + traceCount * record)) == 0;
  for (const Spike& s : spikes) {
    const std::int64_t at = segy_standard::FirstTraceOffset + s.Trace * record;
    unsigned char id[2];
    segy_standard::StoreUnsigned(id, 2, shape.Order, static_cast<std::uint16_t>(s.IdCode));
    unsigned char value[4];
    segy_standard::StoreUnsigned(value, 4, shape.Order, std::bit_cast<std::uint32_t>(s.Value));
    ok = ok && ::pwrite(fd, id, 2, static_cast<off_t>(at + 28)) == 2;
    ok =
        ok && ::pwrite(fd, value, 4,
                       static_cast<off_t>(at + segy_standard::TraceHeaderSize + 4 * s.Sample)) == 4;
  }
  return ::close(fd) == 0 && ok;
}

} // namespace segy_testing
