#pragma once
// Where a click on a trace lands when it is snapped to the wavelet rather than the onset:
// the peak, the trough or the zero crossing nearest the click. No Qt.
//
// Conventions: samples of one trace, sample i at firstTime + i * dt seconds; the search
// covers [time - halfWindow, time + halfWindow]. A peak or trough is the largest or smallest
// sample there, refined by the parabola through it and its neighbours (never moved by more
// than half a sample); a zero crossing is where the line between two samples of opposite
// sign meets zero, the one nearest the click. Non-finite samples are never chosen.
#include <optional>
#include <span>

enum class SnapPoint { Onset, Peak, Trough, ZeroCrossing };

// The time for Peak, Trough or ZeroCrossing, none where the window holds no such point
// (Onset is the picker's, picking::SnapPick, and gives none here).
[[nodiscard]] std::optional<double> SnapTime(std::span<const float> samples, double firstTime,
                                             double dt, double time, double halfWindow,
                                             SnapPoint point);
