#pragma once
// Time terms of one refractor: every head-wave pick t from station i to station j reads
//     t = a_i + a_j + |x_i - x_j| s
// with a the delay time of each station and s the refractor's slowness, solved by least
// squares over all shots at once. Rows of weight `smoothing` ask the second difference of
// the delays along the line to be 0, which ties stations seen from one side only to their
// neighbours and settles a source that stands on no receiver.
//
// Stations are indices into an ascending list of positions (metres); times in seconds,
// slowness in s/m. Only stations some pick names get a delay.

#include <cstddef>
#include <span>
#include <vector>

namespace model {

struct HeadWavePick {
  std::size_t Source = 0;   // station index
  std::size_t Receiver = 0; // station index
  double Time = 0.0;        // seconds
};

struct TimeTermSolution {
  double Slowness = 0.0;
  double SlownessError = 0.0; // one standard error, s/m
  std::vector<double> Delay;  // one a station, seconds; 0 where not Active
  std::vector<bool> Active;   // a pick names the station
  std::vector<bool> Reversed; // picks with the other end on either side name it
  double SquaredMisfit = 0.0; // of the pick rows, s^2
};

// What the refractor's branches alone say of its slowness, s/m with one standard error:
// a row of the least squares weighted by the picks' noise over that error, so a well
// measured slope holds the slowness where the picks overlap too little to fix it, and the
// delays decide where they overlap well.
struct SlownessPrior {
  double Slowness = 0.0;
  double Error = 0.0;
};

enum class TimeTermStatus {
  Solved,
  TooFewPicks, // none, or without smoothing fewer picks than unknowns
  Singular,    // the picks do not fix the unknowns (no smoothing and no reversal, say)
};

// noise: the picks' standard deviation (s), which weighs the prior (none when null).
[[nodiscard]] TimeTermStatus SolveTimeTerms(std::span<const HeadWavePick> picks,
                                            std::span<const double> stationX, double smoothing,
                                            double noise, const SlownessPrior* prior,
                                            TimeTermSolution& out);

// The delay-time model's time of one pick.
[[nodiscard]] double TimeTermTime(const TimeTermSolution& solution,
                                  std::span<const double> stationX, const HeadWavePick& pick);

} // namespace model
