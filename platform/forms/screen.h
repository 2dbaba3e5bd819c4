#pragma once
// The screen the windows open on, in screen logical pixels (the units of TControl::Scale).
#include <optional>

struct TScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The primary screen's area left free by panels and docks; nothing without a screen.
std::optional<TScreenArea> WorkArea();
