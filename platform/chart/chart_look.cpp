#include "platform/chart/chart_look.h"

namespace chart_look {
namespace {
QFont Font(int pixels, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}
} // namespace

const QFont& TitleFont() {
  static const QFont f = Font(14, true);
  return f;
}
const QFont& LabelFont() {
  static const QFont f = Font(11);
  return f;
}
const QFont& AxisTitleFont() {
  static const QFont f = Font(12);
  return f;
}
} // namespace chart_look
