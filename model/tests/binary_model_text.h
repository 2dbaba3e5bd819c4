#pragma once
// The "v.bin" veltab writes of a "v.in" text (the current profile, no shift), as bytes in a
// string: made by the converter's own reader, counts and encoder, as the program makes it.

#include <gtest/gtest.h>

#include <string>

#include "converter/binary_model.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/velocity_model.h"

namespace model_test {

inline std::string BinaryOf(const std::string& text) {
  converter::LineReader input(converter::MemorySource(text));
  converter::VelocityModel<converter::CurrentProfile.Limits> read;
  EXPECT_EQ(converter::ReadVelocityModel(input, read), converter::ReadOutcome::Complete);
  const auto counts =
      converter::CountNodes(read, converter::FindRightEnd(read, converter::CurrentProfile));
  const auto bytes = converter::EncodeBinaryModel(read, counts, 0.0f);
  return std::string(bytes.begin(), bytes.end());
}

} // namespace model_test
