#pragma once
// The look the chart and the gather share: margins, tick lengths and gaps, the fonts, and the
// colours of the panel and the heading. Lengths are the painter's logical units, as everywhere
// in the chart; fonts are sized in the same units.
#include <QColor>
#include <QFont>

namespace chart_look {

inline constexpr double kMargin = 8;     // free edge of the whole area
inline constexpr double kTickLength = 4; // of an axis tick, outwards from the plot
inline constexpr double kGap = 3;        // between a tick and its label, and between lines

inline const QColor kPanel{240, 240, 240}; // button face
inline const QColor kTitle{0, 0, 128};

const QFont& TitleFont();
const QFont& LabelFont();
const QFont& AxisTitleFont();

} // namespace chart_look
