#pragma once

// The GUI class library of the system on Qt Widgets.
//
// A window: derive from gui::DataWindow (an MDI child when its owner is the shell, a window
// of its own otherwise, or a child placed where a placeholder control of its owner stands)
// or gui::DialogWindow (modal: showModal() returns the result given to endDialog()). Declare
// the control table as a static array and create it in the constructor, then register the
// handlers by the names the system dispatches on:
//
//   const gui::ControlSpec W_X::controls[] = {
//       {100, "BTNNOVY", gui::PushButton, "&Nová", {76, 288, 36, 21}, gui::AnchorBottom},
//       {105, "SUMA",    gui::Edit,       "",      {236, 295, 60, 12},
//        gui::AnchorBottom | gui::Bold | gui::RightAligned,
//        {.textColor = gui::Color::Red, .format = "SK14"}},
//       {143, "RBVSETKY", gui::RadioButton, "Všetky", {68, 77, 40, 11}, gui::NoOption,
//        {.group = "FILTER", .value = "RBVsetky"}},
//   };
//   W_X::W_X(gui::ShellWindow *owner) : gui::DataWindow(owner, "W_X", {758, 313}) {
//       createControls(controls);
//       on("BTNNOVY", &W_X::BTNNOVY);            // void BTNNOVY()
//       on("BUTTONCLICK", &W_X::BUTTONCLICK);    // void BUTTONCLICK(const gui::Event &)
//       setMenu(menuTable); setToolBar(toolTable); setAccelerators(keyTable);
//   }
//
// Events: a push button (or check box, radio button) runs the handler of its own name,
// else BUTTONCLICK; a combo-box choice runs LISTBOXSELECT; focus changes of edits run
// EDITFOCUSCHANGE (Event::gotFocus); leaving an edited field runs PREVALIDATE first. A value
// set from code runs no handler. Menu, toolbar and accelerator commands run the method named
// in their table on the window, else on its owner and at last the shell.
//
// Values: window.fieldGet("SUMA") / fieldPut, or window["SUMA"].value() / setValue();
// edits with a field specification give numbers, dates, logicals or texts.
//
// Boxes and dialogs go through gui::presenter() (gui::messageBox, gui::askYesNo,
// DialogWindow::showModal, file pickers); tests install gui::testing::TestPresenter and
// drive windows with the helpers of testing.h.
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
