/*
 * Turns a control-table row into a finished control: the row's kind picks the class, and build
 * then makes the widget.
 */
#include "combo_box_control.h"
#include "display_controls.h"
#include "edit_control.h"
#include "fixed_text_control.h"
#include "group_box_control.h"
#include "indicator_button_control.h"
#include "list_view_control.h"
#include "multi_line_edit_control.h"
#include "push_button_control.h"
#include "tab_pages_control.h"
#include "tree_view_control.h"

namespace gui {

Control *Control::create(Window *window, const ControlSpec &spec, QWidget *parent)
{
    Control *c = nullptr;
    // Every ControlKind has its case here and there is no default. A new kind needs a case too, or
    // c would still be null when build is called.
    switch (spec.kind) {
    case PushButton: c = new PushButtonControl(window, spec); break;
    case FixedText: c = new FixedTextControl(window, spec); break;
    case GroupBox: c = new GroupBoxControl(window, spec); break;
    case Edit: c = new EditControl(window, spec); break;
    case MultiLineEdit: c = new MultiLineEditControl(window, spec); break;
    case ComboBox: c = new ComboBoxControl(window, spec); break;
    case CheckBox: c = new CheckBoxControl(window, spec); break;
    case RadioButton: c = new RadioButtonControl(window, spec); break;
    case RadioGroup: c = new RadioGroupControl(window, spec); break;
    case ListView: c = new ListViewControl(window, spec); break;
    case TreeView: c = new TreeViewControl(window, spec); break;
    case TabControl: c = new TabPagesControl(window, spec); break;
    case ProgressBar: c = new ProgressBarControl(window, spec); break;
    case StatusBar: c = new StatusBarControl(window, spec); break;
    case Picture: c = new PictureControl(window, spec); break;
    case Placeholder: c = new PlaceholderControl(window, spec); break;
    }
    // Runs on the complete object, because a virtual call from the base constructor would not
    // reach the kind's createWidget. The control already belongs to the window, so the caller must
    // not delete it.
    c->build(spec, parent);
    return c;
}

} // namespace gui
