#pragma once
// How a gather is drawn: the look, the scaling, the gain and clip, the trace picked out, and
// the colours of the traces; the rest of the look (margins, fonts) is chart_look.h's.
//
// Amplitudes are drawn in trace spacings: a sample of value a is a * Scale * Gain spacings
// away from its trace's axis, where Scale is 1 / (the trace's own peak) or 1 / (the largest
// peak of the traces in view). Clip bounds that distance, so a strong trace stops at
// Clip spacings instead of painting over its neighbours; the image look saturates there.
#include <QColor>

#include <cstdint>

enum class GatherLook { Wiggle, Image };
enum class GatherPalette { Grey, RedWhiteBlue };
enum class GatherScaling { EachTrace, Common };

struct GatherStyle {
  GatherLook Look = GatherLook::Wiggle;
  GatherPalette Palette = GatherPalette::Grey;
  GatherScaling Scaling = GatherScaling::EachTrace;
  double Gain = 1.0;           // > 0
  double Clip = 1.0;           // trace spacings, > 0
  std::int64_t Highlight = -1; // trace number picked out; -1 for none
  bool operator==(const GatherStyle&) const = default;
};

namespace gather_style {

inline constexpr double kGainStep = 1.4142135623730951; // 3 dB a step
inline constexpr double kMinGain = 1.0 / 1024;
inline constexpr double kMaxGain = 1024;

inline const QColor kInk{0, 0, 0};
inline const QColor kDeadInk{150, 150, 150};
inline const QColor kDeadStripeA{205, 205, 205};
inline const QColor kDeadStripeB{238, 238, 238};
// Picks: a yellow disc in a black rim.
inline const QColor kMark{255, 221, 0};
inline const QColor kMarkRim{0, 0, 0};
inline const QColor kHighlight{0, 160, 0};
inline const QColor kHighlightBand{205, 240, 205};
inline const QColor kPlotBackground{255, 255, 255};

// Colour of a value already in clip units (-1 .. 1, clamped beyond): grey runs from white
// (-1) to black (+1), as the filled lobes of the wiggles are black; red-white-blue puts
// positive values in red and negative ones in blue.
QRgb PaletteColor(GatherPalette palette, double value);

} // namespace gather_style
