// Everything a window class needs from the forms layer.
#pragma once

#include "platform/forms/application.h"
#include "platform/forms/color.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/exceptions.h"
#include "platform/forms/ext_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/forms/std_controls.h"
#include "platform/forms/str_to_float.h"
#include "platform/forms/text_controls.h"
#include "platform/forms/timer.h"
#include "platform/forms/virtual_grid.h"
