#pragma once
// Windows designed for a large screen, kept on a small or scaled one.
#include "platform/forms/form.h"

// Moves the form in from the edges of the primary screen's free area, shrinking it if it
// must, with room for a frame the window manager has not added yet. A form that fits stays
// where it was designed.
void FitOnScreen(TForm& form);
