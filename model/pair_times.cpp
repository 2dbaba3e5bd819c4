#include "model/pair_times.h"

#include <algorithm>
#include <stdexcept>

namespace model {
namespace {

std::vector<double> Axis(std::span<const double> x) {
  std::vector<double> v(x.begin(), x.end());
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

std::size_t IndexOf(const std::vector<double>& axis, double x) {
  return static_cast<std::size_t>(std::lower_bound(axis.begin(), axis.end(), x) - axis.begin());
}

} // namespace

TravelTimeStatus PairTimes(const LayeredModel& model, std::span<const double> sources,
                           std::span<const double> receivers, std::vector<double>& times) {
  if (sources.size() != receivers.size())
    throw std::invalid_argument("model::PairTimes: as many sources as receivers");
  const std::vector<double> sourceAxis = Axis(sources), receiverAxis = Axis(receivers);
  TravelTimeTable table;
  if (const TravelTimeStatus s = FirstArrivalTimes(model, sourceAxis, receiverAxis, table);
      s != TravelTimeStatus::Computed)
    return s;
  std::vector<double> out;
  out.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i)
    out.push_back(table.At(IndexOf(sourceAxis, sources[i]), IndexOf(receiverAxis, receivers[i])));
  times = std::move(out);
  return TravelTimeStatus::Computed;
}

} // namespace model
