#include "platform/forms/fixed_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#include <array>

bool AdvancesEvenly(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('i'));
  for (QLatin1Char c : {QLatin1Char('W'), QLatin1Char('0'), QLatin1Char('.')})
    if (metrics.horizontalAdvance(c) != width)
      return false;
  return width > 0;
}

QFont FixedPitchFont() {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (AdvancesEvenly(system))
    return system;
  for (const char* family : std::array{"DejaVu Sans Mono", "Liberation Mono", "monospace"}) {
    QFont font(QString::fromLatin1(family), system.pointSize());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (AdvancesEvenly(font))
      return font;
  }
  return system;
}
