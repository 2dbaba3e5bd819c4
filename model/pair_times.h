#pragma once
// First-arrival times at source-receiver pairs, as the picks of a line give them: every
// distinct source and receiver x timed once (travel_times.h), each pair then looked up.
// Model x in metres (survey positions already shifted), times in seconds.

#include <span>
#include <vector>

#include "model/layered_model.h"
#include "model/travel_times.h"

namespace model {

// times[i]: from sources[i] to receivers[i] (spans of one length, else
// std::invalid_argument); times untouched unless Computed.
[[nodiscard]] TravelTimeStatus PairTimes(const LayeredModel& model, std::span<const double> sources,
                                         std::span<const double> receivers,
                                         std::vector<double>& times);

} // namespace model
