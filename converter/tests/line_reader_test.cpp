#include "converter/line_reader.h"

#include "converter/converter_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace converter {
namespace {

std::vector<std::string> Lines(const std::string& text, std::size_t chunk, std::size_t maxRead) {
  LineReader input(MemorySource(text, maxRead), chunk);
  std::vector<std::string> lines;
  std::string_view line;
  while (input.Next(line))
    lines.emplace_back(line);
  EXPECT_EQ(input.LineNumber(), static_cast<long>(lines.size()));
  return lines;
}

TEST(LineReader, LineEndsWhereverTheChunksEnd) {
  const std::string c72(72, 'c'), c73(73, 'c'), c74(74, 'c');
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\r\nb\n\nc", {"a", "b", "", "c"}},
      {"a\rb\r\r\n", {"a\rb\r"}},       // only a CR right before the LF is a line end
      {"x\r", {"x\r"}},                 // a last line without LF keeps its CR
      {c72 + "\r\n" + "z", {c72, "z"}}, // CR in column 73 right before the LF
      {c72 + "\rq\n", {c72 + "\r"}},    // CR in column 73 with more after it
      {c73 + "\r\n", {c73}},
      {c74 + "\n" + c74, {c73, c73}},
      {c73 + std::string(200'000, '#') + "\r\nnext", {c73, "next"}},
  };
  for (const Case& c : cases)
    for (const std::size_t chunk : {1ul, 2ul, 5ul, 73ul, 74ul, 75ul, 4096ul, 65536ul})
      for (const std::size_t maxRead : {std::size_t{3}, static_cast<std::size_t>(-1)})
        EXPECT_EQ(Lines(c.Text, chunk, maxRead), c.Lines)
            << '"' << c.Text.substr(0, 80) << "\" chunk " << chunk << " read " << maxRead;
}

TEST(LineReader, EndlessLineIsHandedOutOnceItsColumnsAreKnown) {
  std::size_t served = 0;
  LineReader input([&](std::span<char> buffer) {
    std::memset(buffer.data(), 0, buffer.size());
    served += buffer.size();
    return buffer.size();
  });
  std::string_view line;
  ASSERT_TRUE(input.Next(line));
  EXPECT_EQ(line, std::string(73, '\0'));
  EXPECT_EQ(served, LineReader::DefaultChunkSize);
}

} // namespace
} // namespace converter
