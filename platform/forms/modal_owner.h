// Internal: the window a modal box belongs to. The box is transient for it, so that it stays
// above it and the window manager treats the two as one; boxes are centred over it.
#pragma once

#include <QWidget>

// The window whose handler or paint runs, while it is on screen; else the modal window or
// the active window; else the main form. nullptr when no window is shown at all.
QWidget* ModalOwner();

// Window flags of a modal box: a title and a close button, never minimise or maximise, so
// that no click on its frame can hide it and leave the windows it blocks without a way back.
constexpr Qt::WindowFlags kModalBoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
