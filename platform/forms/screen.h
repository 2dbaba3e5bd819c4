#pragma once
// The screen the windows open on, in screen logical pixels (the units of TControl::Scale).
#include <optional>

class TControl;

struct TScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The primary screen's area left free by panels and docks; nothing without a screen.
std::optional<TScreenArea> WorkArea();

// Moves a window into the work area, and shrinks it where it must, keeping frameAllowance
// screen pixels free for a title bar and a frame the window manager has not added yet. A
// window that fits, or a machine without a screen, leaves it as it is.
void FitOnWorkArea(TControl& window, int frameAllowance);
