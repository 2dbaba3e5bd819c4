#pragma once
// SEG-2 files written for tests, in the styles of the seismographs that make them: either
// byte order, every data format, one- or two-byte string terminators, NUL padding after the
// strings, spare room in the trace pointer sub-block, lower-case and oddly spaced keywords,
// long NOTE blocks. The writer lays the file out as the standard does and says where each
// block went, so a test can cut or spoil one byte of it. It checks nothing: a test may write
// any fault on purpose.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "seg2/seg2_standard.h"

namespace seg2::testing {

struct Style {
  ByteOrder Order = ByteOrder::LittleEndian;
  std::string StringTerminator = std::string(1, '\0');
  std::string LineTerminator = "\n";
  int Revision = 1;
  int StringAlign = 1;   // NUL padding after each string up to a multiple of this
  int SparePointers = 0; // pointer slots beyond the traces (instruments reserve room)
  bool ZeroPointerAtEnd = true;
  int TraceBlockAlign = 4; // trace descriptor blocks padded to a multiple of this
};

struct TraceSpec {
  int FormatCode = 4;
  std::vector<std::string> Strings; // "KEYWORD value", written as given
  std::vector<double> Samples;      // encoded in the format (integers cast)
  std::uint32_t ExtraDataBytes = 0; // zeros after the samples, counted in the data size
};

struct FileSpec {
  Style Look;
  std::vector<std::string> Strings;
  std::vector<TraceSpec> Traces;
};

struct Written {
  std::vector<unsigned char> Bytes;
  std::vector<std::int64_t> TraceBlocks; // where each trace descriptor block starts
  std::vector<std::int64_t> DataBlocks;
  std::int64_t FileStrings = 0; // the first file string's pointer
};

inline constexpr int FormatWidth(int code) {
  return code == 1 ? 2 : code == 5 ? 8 : 4;
}

class ByteSink {
public:
  explicit ByteSink(ByteOrder order) : order_(order) {}
  void Put(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = order_ == ByteOrder::BigEndian ? 8 * (width - 1 - i) : 8 * i;
      bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  void PutAt(std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = order_ == ByteOrder::BigEndian ? 8 * (width - 1 - i) : 8 * i;
      bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> shift);
    }
  }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void PadTo(int multiple) {
    while (multiple > 1 && bytes.size() % static_cast<std::size_t>(multiple) != 0) {
      bytes.push_back(0);
    }
  }
  std::vector<unsigned char> bytes;

private:
  ByteOrder order_;
};

inline void PutStrings(ByteSink& sink, const std::vector<std::string>& strings, const Style& look) {
  for (const std::string& s : strings) {
    const std::size_t at = sink.bytes.size();
    sink.Put(0, 2);
    sink.Text(s);
    sink.Text(look.StringTerminator);
    sink.PadTo(look.StringAlign);
    sink.PutAt(at, sink.bytes.size() - at, 2);
  }
  if (look.ZeroPointerAtEnd) {
    sink.Put(0, 2);
  }
}

inline void PutSample(ByteSink& sink, int code, double value) {
  switch (code) {
  case 1:
    sink.Put(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
    break;
  case 2:
    sink.Put(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4);
    break;
  case 5:
    sink.Put(std::bit_cast<std::uint64_t>(value), 8);
    break;
  default:
    sink.Put(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
    break;
  }
}

inline Written WriteSeg2(const FileSpec& spec) {
  const Style& look = spec.Look;
  ByteSink sink(look.Order);
  const auto traces = spec.Traces.size();
  const std::size_t pointerBlock = 4 * (traces + static_cast<std::size_t>(look.SparePointers));
  sink.Put(FileBlockId, 2);
  sink.Put(static_cast<std::uint64_t>(look.Revision), 2);
  sink.Put(pointerBlock, 2);
  sink.Put(traces, 2);
  sink.bytes.push_back(static_cast<unsigned char>(look.StringTerminator.size()));
  for (std::size_t i = 0; i < 2; ++i) {
    sink.bytes.push_back(i < look.StringTerminator.size()
                             ? static_cast<unsigned char>(look.StringTerminator[i])
                             : 0);
  }
  sink.bytes.push_back(static_cast<unsigned char>(look.LineTerminator.size()));
  for (std::size_t i = 0; i < 2; ++i) {
    sink.bytes.push_back(
        i < look.LineTerminator.size() ? static_cast<unsigned char>(look.LineTerminator[i]) : 0);
  }
  sink.bytes.resize(FixedPartSize + pointerBlock, 0);
  Written out;
  out.FileStrings = static_cast<std::int64_t>(sink.bytes.size());
  PutStrings(sink, spec.Strings, look);
  sink.PadTo(4);
  for (std::size_t t = 0; t < traces; ++t) {
    const TraceSpec& trace = spec.Traces[t];
    const std::size_t block = sink.bytes.size();
    out.TraceBlocks.push_back(static_cast<std::int64_t>(block));
    sink.PutAt(FixedPartSize + 4 * t, block, 4);
    const std::uint64_t dataSize =
        trace.Samples.size() * static_cast<std::size_t>(FormatWidth(trace.FormatCode)) +
        trace.ExtraDataBytes;
    sink.Put(TraceBlockId, 2);
    sink.Put(0, 2); // block size, below
    sink.Put(dataSize, 4);
    sink.Put(trace.Samples.size(), 4);
    sink.bytes.push_back(static_cast<unsigned char>(trace.FormatCode));
    sink.bytes.resize(block + FixedPartSize, 0);
    PutStrings(sink, trace.Strings, look);
    sink.PadTo(look.TraceBlockAlign);
    sink.PutAt(block + 2, sink.bytes.size() - block, 2);
    out.DataBlocks.push_back(static_cast<std::int64_t>(sink.bytes.size()));
    for (const double v : trace.Samples) {
      PutSample(sink, trace.FormatCode, v);
    }
    sink.bytes.resize(sink.bytes.size() + trace.ExtraDataBytes, 0);
  }
  out.Bytes = std::move(sink.bytes);
  return out;
}

// A shot as an instrument records it: `channels` geophones every `spacing` m from 0, the
// source `sourceX` m along the line, a sharp arrival at |offset| / 1500 m/s on a little noise
// of a fixed pattern. Amplitudes suit the format (counts for integers, volts for floats).
struct ShotLook {
  Style Look;
  int FormatCode = 4;
  int Channels = 24;
  const char* Interval = "0.000250"; // seconds, as the instrument writes it
  int Samples = 8000;
  double Spacing = 2.0;
  double SourceX = -1.0;
  bool LowerCase = false; // keywords in small letters
  const char* Gap = " ";  // between keyword and value
  int NoteLines = 3;
  const char* Delay = "0";
  bool Elevations = false;
  int ShotNumber = 1001;
};

inline double IntervalSeconds(const char* text) {
  return std::stod(text);
}

inline std::string Keyword(const ShotLook& s, std::string keyword) {
  if (s.LowerCase) {
    for (char& c : keyword) {
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return keyword + s.Gap;
}

inline std::string Decimal2(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

inline FileSpec Shot(const ShotLook& s) {
  FileSpec spec;
  spec.Look = s.Look;
  const std::string& eol = s.Look.LineTerminator.empty() ? std::string(" ") : s.Look.LineTerminator;
  std::string note = Keyword(s, "NOTE");
  for (int i = 0; i < s.NoteLines; ++i) {
    note += (i == 0 ? "" : eol) + std::string("LINE 4 SPREAD A, STACKED HAMMER SHOTS, LINE ") +
            std::to_string(i + 1) + " OF THE OBSERVER'S NOTES";
  }
  spec.Strings = {Keyword(s, "ACQUISITION_DATE") + "24/OCT/2026",
                  Keyword(s, "ACQUISITION_TIME") + "14:03:27",
                  Keyword(s, "CLIENT") + "COUNTY ROADS",
                  Keyword(s, "COMPANY") + "FIELD GEOPHYSICS",
                  Keyword(s, "INSTRUMENT") + "FIELD RECORDER 24 SN 1187",
                  Keyword(s, "JOB_ID") + "2026-17",
                  Keyword(s, "OBSERVER") + "K. N.",
                  Keyword(s, "TRACE_SORT") + "AS_ACQUIRED",
                  Keyword(s, "UNITS") + "METERS",
                  note};
  const double dt = IntervalSeconds(s.Interval);
  const double scale = s.FormatCode == 1 ? 3000.0 : s.FormatCode == 2 ? 2.0e6 : 0.01;
  for (int c = 0; c < s.Channels; ++c) {
    TraceSpec t;
    t.FormatCode = s.FormatCode;
    const double x = c * s.Spacing;
    std::string receiver = Keyword(s, "RECEIVER_LOCATION") + Decimal2(x);
    std::string source = Keyword(s, "SOURCE_LOCATION") + Decimal2(s.SourceX);
    if (s.Elevations) {
      receiver += " 0.00 " + Decimal2(101.0 + 0.25 * c);
      source += " 0.00 100.50";
    }
    t.Strings = {Keyword(s, "CHANNEL_NUMBER") + std::to_string(c + 1),
                 Keyword(s, "DELAY") + s.Delay,
                 Keyword(s, "DESCALING_FACTOR") + (s.FormatCode <= 2 ? "0.0000763" : "1"),
                 Keyword(s, "HIGH_CUT_FILTER") + "0 0",
                 Keyword(s, "LOW_CUT_FILTER") + "0 0",
                 Keyword(s, "NOTCH_FREQUENCY") + "0",
                 receiver,
                 Keyword(s, "RECEIVER_STATION_NUMBER") + std::to_string(101 + c),
                 Keyword(s, "SAMPLE_INTERVAL") + s.Interval,
                 Keyword(s, "SHOT_SEQUENCE_NUMBER") + std::to_string(s.ShotNumber),
                 source,
                 Keyword(s, "SOURCE_STATION_NUMBER") + "100",
                 Keyword(s, "STACK") + "4",
                 Keyword(s, "FIXED_GAIN") + "24 DB"};
    const double onset = std::abs(x - s.SourceX) / 1500.0;
    t.Samples.resize(static_cast<std::size_t>(s.Samples));
    std::uint64_t state = std::uint64_t{0x9E3779B97F4A7C15u} * static_cast<unsigned>(c + 1);
    for (int i = 0; i < s.Samples; ++i) {
      state = state * std::uint64_t{6364136223846793005u} + std::uint64_t{1442695040888963407u};
      const double noise = (static_cast<double>(state >> 40) / 16777216.0 - 0.5) * 0.02;
      const double tau = i * dt - onset;
      const double wave =
          tau >= 0 ? std::exp(-tau * 60.0) * std::sin(2 * 3.141592653589793 * 80 * tau) : 0.0;
      const double v = (wave + noise) * scale;
      t.Samples[static_cast<std::size_t>(i)] = s.FormatCode <= 2 ? std::round(v) : v;
    }
    spec.Traces.push_back(std::move(t));
  }
  return spec;
}

} // namespace seg2::testing
