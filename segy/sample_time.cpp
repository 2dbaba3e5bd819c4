#include "segy/sample_time.h"

double SampleTime(const LoadedTrace& trace, std::int32_t i) {
  return static_cast<double>(static_cast<long double>(i) * trace.SampleInterval +
                             trace.FirstSampleTime);
}
