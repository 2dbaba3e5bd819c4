#include "seg2/shot_locations.h"

#include <utility>

namespace seg2 {

namespace {

constexpr const char* ReceiverKeyword = "RECEIVER_LOCATION";
constexpr const char* SourceKeyword = "SOURCE_LOCATION";

LocationOutcome AtFault(LocationStatus status, const Seg2Trace& t, int trace, const char* keyword) {
  LocationOutcome outcome{status, trace, t.BlockOffset, keyword, {}};
  for (const KeywordString& s : t.Strings) {
    if (s.Keyword == keyword) {
      outcome.Byte = s.Offset;
      outcome.Value = s.Value;
    }
  }
  return outcome;
}

} // namespace

LocationOutcome ReadLocations(const Seg2File& file, ShotLocations& out) {
  ShotLocations shot;
  for (std::size_t t = 0; t < file.Traces.size(); ++t) {
    const TraceKeywords& k = file.Traces[t].Keys;
    for (const auto& [values, keyword] : {std::pair{&k.ReceiverLocation, ReceiverKeyword},
                                          std::pair{&k.SourceLocation, SourceKeyword}}) {
      for (const Decimal& d : *values) {
        shot.Located = true;
        while (!ScaledInteger(d, shot.Decimals) && shot.Decimals < MostDecimals) {
          ++shot.Decimals;
        }
        if (!ScaledInteger(d, shot.Decimals)) {
          return AtFault(d.Exponent < 0 ? LocationStatus::TooFine : LocationStatus::TooLarge,
                         file.Traces[t], static_cast<int>(t), keyword);
        }
      }
    }
  }
  shot.Traces.resize(file.Traces.size());
  for (std::size_t t = 0; t < file.Traces.size(); ++t) {
    const TraceKeywords& k = file.Traces[t].Keys;
    for (const auto& [values, place] : {std::pair{&k.ReceiverLocation, &shot.Traces[t].Receiver},
                                        std::pair{&k.SourceLocation, &shot.Traces[t].Source}}) {
      for (const Decimal& d : *values) {
        const std::optional<std::int64_t> v = ScaledInteger(d, shot.Decimals);
        if (!v) { // a coarser value that a finer scale pushed past the range
          return AtFault(LocationStatus::TooLarge, file.Traces[t], static_cast<int>(t),
                         values == &k.ReceiverLocation ? ReceiverKeyword : SourceKeyword);
        }
        place->Values.push_back(*v);
      }
    }
  }
  out = std::move(shot);
  return {};
}

} // namespace seg2
