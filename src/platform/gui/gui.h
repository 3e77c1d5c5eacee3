#pragma once

// The GUI class library of the system on Qt Widgets: windows, controls, field
// specifications, browse, menus, presenter.
#include "browse.h"
#include "color.h"
#include "control.h"
#include "control_spec.h"
#include "dispatcher.h"
#include "event.h"
#include "field_spec.h"
#include "font.h"
#include "images.h"
#include "menu.h"
#include "presenter.h"
#include "services.h"
#include "shell_window.h"
#include "status_bar.h"
#include "window.h"
