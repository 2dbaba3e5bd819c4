#pragma once

#include <cstdint>

#include "segy/loaded_trace.h"

// Time in seconds of sample i: i * SampleInterval + FirstSampleTime.
[[nodiscard]] double SampleTime(const LoadedTrace& trace, std::int32_t i);
