#pragma once
// Big SEG-Y files that cost no disk: the headers and a few chosen traces are written, the
// rest is a hole that reads as zeros (live traces of silence). For the gather's tests and
// benchmarks of files of many GiB.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gather_sparse {

struct Spike {
  std::int64_t Trace;
  int Sample;
  float Value;
  std::int16_t IdCode = 1;
};

// 4-byte float samples (format code 1), 1 ms interval. False if the file cannot be made.
inline bool Write(const std::string& path, std::int64_t traces, int samples,
                  const std::vector<Spike>& spikes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  std::vector<unsigned char> head(3600, ' ');
  std::memset(head.data() + 3200, 0, 400);
  auto put16 = [](unsigned char* at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<unsigned char>(u & 0xFF);
    at[1] = static_cast<unsigned char>(u >> 8);
  };
  put16(&head[3216], 1000);
  put16(&head[3220], static_cast<std::int16_t>(samples));
  put16(&head[3224], 1);
  const std::int64_t record = 240 + 4 * std::int64_t{samples};
  bool ok = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
            ::ftruncate(fd, static_cast<off_t>(3600 + traces * record)) == 0;
  for (const Spike& s : spikes) {
    const std::int64_t at = 3600 + s.Trace * record;
    unsigned char id[2];
    put16(id, s.IdCode);
    ok = ok && ::pwrite(fd, id, 2, static_cast<off_t>(at + 28)) == 2;
    ok = ok && ::pwrite(fd, &s.Value, 4, static_cast<off_t>(at + 240 + 4 * s.Sample)) == 4;
  }
  return ::close(fd) == 0 && ok;
}

} // namespace gather_sparse
