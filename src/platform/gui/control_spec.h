#pragma once

#include "color.h"
#include "font.h"

#include <QtGlobal>

namespace gui {

// The kinds of control a control table creates.
enum ControlKind {
    PushButton,
    FixedText,
    GroupBox,
    Edit,          // single-line edit
    MultiLineEdit,
    ComboBox,
    CheckBox,
    RadioButton,
    RadioGroup,    // a frame whose radio buttons name it in .group
    ListView,
    TreeView,
    TabControl,
    ProgressBar,
    StatusBar,
    Picture,       // a fixed bitmap from the image registry (.image)
    Placeholder,   // no widget: marks the place of a child window
};

// Settings of a control; combine with |.
enum Option : quint64 {
    NoOption = 0,
    AnchorBottom = 1ull << 0,  // keeps its distance to the bottom edge
    AnchorRight = 1ull << 1,   // keeps its distance to the right edge
    AnchorBottomRight = AnchorBottom | AnchorRight,
    StretchWidth = 1ull << 2,  // follows the window's width
    StretchHeight = 1ull << 3, // follows the window's height
    Bold = 1ull << 4,
    RightAligned = 1ull << 5,
    Centered = 1ull << 6,
    DigitsOnly = 1ull << 7,
    ReadOnly = 1ull << 8,
    Hidden = 1ull << 9,
    Disabled = 1ull << 10,
    Password = 1ull << 11,
    MultiLineCaption = 1ull << 12, // a push button's caption may wrap to two lines
    NoTabStop = 1ull << 13,
    Sorted = 1ull << 14,           // combo box or list: items kept sorted
    DropDownList = 1ull << 15,     // combo box without an edit field (the default)
    DropDown = 1ull << 16,         // combo box with an edit field
    FullRowSelect = 1ull << 17,
    GridLines = 1ull << 18,
    MultiSelect = 1ull << 19,
    NoBorder = 1ull << 20,
    SunkenEdge = 1ull << 21,
    NoWrap = 1ull << 22,           // multi-line edit: lines scroll sideways
    VerticalScroll = 1ull << 23,
    WantReturn = 1ull << 24,       // multi-line edit: Enter starts a new line
    TreeLines = 1ull << 25,        // tree view: buttons and lines
    ShowSelectionAlways = 1ull << 26,
    NoHeader = 1ull << 27,
    DefaultButton = 1ull << 28,    // push button that Enter presses in a dialog
    CancelButton = 1ull << 29,     // push button that Escape presses in a dialog
};
using Options = quint64;

// Position and size in dialog units.
struct DuRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The less common settings of a control table row, given by name:
//   {105, "SUMA", gui::Edit, "", {236, 295, 60, 12}, gui::AnchorBottom | gui::Bold,
//    {.textColor = gui::Color::Red, .format = "SK14"}}
struct ControlExtra
{
    Color textColor{};
    Color background{};
    const char *format = nullptr;  // name of a registered field specification
    const char *picture = nullptr; // a picture of the control's own (wins over the format's)
    int textLimit = 0;             // at most so many characters (0: no limit of its own)
    const char *tooltip = nullptr;
    const char *image = nullptr;   // image registry name (push button with image, picture)
    FontSpec font{};               // empty: the window's dialog font (Bold option still applies)
    const char *group = nullptr;   // radio button: name of its radio-button group
    const char *value = nullptr;   // radio button: the value the group takes when it is pressed
};

// One row of a window's control table.
struct ControlSpec
{
    int id = 0;
    const char *name = "";
    ControlKind kind = FixedText;
    const char *caption = "";
    DuRect rect{};
    Options options = NoOption;
    ControlExtra extra{};
};

} // namespace gui
