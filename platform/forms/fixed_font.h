// The font of text laid out in columns (textual headers, header grids): a face whose glyphs
// all advance by the same width, as the user sees it. Some faces (Noto Sans Mono) advance
// evenly but do not call themselves fixed pitch, so the advances are measured, not asked.
#pragma once

#include <QFont>

// True when the face draws 'i', 'W', '0' and '.' with one advance width.
bool AdvancesEvenly(const QFont& font);

// The system's fixed font where it advances evenly, else the first of the usual monospace
// faces that does; the system's fixed font when none does.
QFont FixedPitchFont();
