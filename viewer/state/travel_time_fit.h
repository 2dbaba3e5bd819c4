#pragma once
// A least-squares line over picks the user chose on the travel-time chart, and which picks a
// choice takes. No Qt.
//
// Conventions: positions in metres, times in seconds, velocities in m/s (positive, whichever
// way the picks run). Uncertainties are one standard error from the scatter of the picks about
// the line (n - 2 degrees of freedom), so they need three picks; the velocity's is the
// slope's carried through v = 1 / |slope| to first order. The intercept is the line's time at
// the source of the shot the picks belong to.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "viewer/state/travel_time_line.h"

enum class [[nodiscard]] FitOutcome{
    Fitted,
    TooFewPicks, // fewer than two
    OnePosition, // every pick at one position: no slope
};

struct LineFit {
  std::size_t Picks = 0;
  double Slope = 0;     // s/m
  double Intercept = 0; // s, at SourceX
  double SourceX = 0;
  bool HasVelocity = false; // false for a level line
  double Velocity = 0;
  bool HasErrors = false; // false with two picks, which a line always meets
  double VelocityError = 0;
  double InterceptError = 0;
  double RmsResidual = 0; // s
};

// The line through picks (x, t); fit is written only when the outcome is Fitted.
FitOutcome FitTravelTimes(std::span<const std::pair<double, double>> picks, double sourceX,
                          LineFit& fit);

// What a choice on the chart takes: the picks inside it of one shot, on one side of its
// source (the two sides of a shot are two lines). The shot with the most picks inside wins
// (the first such on a tie), then its side with more of them (on a tie, the side the middle
// of the choice lies on).
struct FitChoice {
  double X0 = 0, X1 = 0; // positions, either order
  double T0 = 0, T1 = 0; // times, either order
};
struct FitSelection {
  std::size_t Shot = 0;
  std::vector<std::pair<double, double>> Picks;
};
// False, leaving selection as it was, when no pick lies inside.
[[nodiscard]] bool SelectForFit(const FitChoice& choice, std::span<const TravelTimeShot> shots,
                                FitSelection& selection);
