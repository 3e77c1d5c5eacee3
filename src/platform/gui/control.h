#pragma once

#include "control_spec.h"
#include "field_spec.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace gui {

class Window;

// One control of a window, created from a control-table row by Control::create. The window
// keeps it under its name; system code reaches a control only through this class.
//
// What every control has (name, place, look, caption, value, field specification) lives here;
// each kind of control is a class of its own that makes its widget and answers the operations
// of its kind. An operation of another kind does nothing and answers empty, so a handler may
// ask any control by name.
class Control : public QObject
{
    Q_OBJECT
public:
    // The control of the row's kind, with its widget made under parent.
    static Control *create(Window *window, const ControlSpec &spec, QWidget *parent);
    ~Control() override;

    int id() const { return id_; }
    const QString &name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Options options() const { return options_; }
    QWidget *widget() const { return widget_; }
    Window *window() const { return window_; }

    // State and look.
    void show();
    void hide();
    virtual void setVisible(bool visible);
    virtual bool isVisible() const; // as created or set (true also while the window itself is hidden)
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    QString caption() const;
    void setCaption(const QString &caption);
    QString tooltip() const;
    void setTooltip(const QString &text);
    DuRect rectDu() const { return rect_; }
    void move(int xDu, int yDu);
    void resize(int widthDu, int heightDu);
    void setRectDu(const DuRect &rect);
    void setFocus();
    bool hasFocus() const;
    void setTextColor(const Color &color);
    Color textColor() const { return textColor_; }
    void setBackground(const Color &color);
    Color background() const { return background_; }
    void setFont(const FontSpec &font);
    virtual void setImage(const QString &) {}

    // Value, typed by the field specification for edits: a number, a date, a logical or a
    // text; the pressed radio's value for a radio-button group; the checked state for a
    // check box or radio button; the text for a combo box. Setting calls no handler.
    virtual QVariant value() const { return caption_; }
    void setValue(const QVariant &value);
    QString text() const; // the text shown
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    virtual QString validationError() const { return {}; } // why the typed text is refused, or empty

    // Edits.
    virtual void setFieldSpec(const FieldSpec &spec) { spec_ = spec; }
    bool setFormat(const QString &registeredName); // false when no such name
    const FieldSpec &fieldSpec() const { return spec_; }
    virtual void setPicture(const QString &) {}
    virtual void setTextLimit(int) {}

    // Buttons, check boxes and radio buttons.
    virtual bool isChecked() const { return false; }
    virtual void setChecked(bool) {}
    // Radio-button groups: the buttons that belong to the group.
    virtual QList<Control *> groupButtons() const { return {}; }
    virtual void addGroupButton(Control *) {}

    // Combo boxes (and the items of a list).
    virtual void addItem(const QString &, const QVariant & = {}) {}
    virtual void clearItems() {}
    virtual int itemCount() const { return 0; }
    virtual QString itemText(int) const { return {}; }
    virtual QVariant itemValue(int) const { return {}; }
    virtual int currentIndex() const { return -1; } // of a combo box, or of a tab control's page
    virtual void setCurrentIndex(int) {}
    virtual int findItem(const QString &) const { return -1; }

    // List views (report view).
    virtual void addColumn(const QString &, const QString &, int, Qt::Alignment = Qt::AlignLeft) {}
    virtual void removeColumn(const QString &) {}
    virtual int columnCount() const { return 0; }
    virtual QStringList columnNames() const { return {}; }
    virtual void setColumnCaption(const QString &, const QString &) {}
    virtual QString columnCaption(const QString &) const { return {}; }
    virtual void setColumnHidden(const QString &, bool) {}
    virtual bool isColumnHidden(const QString &) const { return false; }
    virtual int columnWidthPixels(const QString &) const { return 0; }
    virtual int addRow(const QStringList & = {}) { return -1; }
    virtual void setCell(int, const QString &, const QString &, const QVariant & = {}) {}
    virtual QString cellText(int, const QString &) const { return {}; }
    virtual QVariant cellValue(int, const QString &) const { return {}; }
    virtual int rowCount() const { return 0; }
    virtual void removeRow(int) {}
    virtual void clearRows() {}
    virtual int selectedRow() const { return -1; }
    virtual QList<int> selectedRows() const { return {}; }
    virtual void selectRow(int) {}
    virtual void setImageList(const QStringList &) {}
    virtual void setRowImage(int, int) {} // image 1-based as the image list, 0: none
    virtual int rowImage(int) const { return 0; }

    // Tree views: items by name.
    virtual bool addTreeItem(const QString &, const QString &, const QString &, const QVariant & = {},
                             bool = false)
    {
        return false;
    }
    virtual void clearTree() {}
    virtual QString treeItemText(const QString &) const { return {}; }
    virtual QVariant treeItemValue(const QString &) const { return {}; }
    virtual void setTreeItemImage(const QString &, int) {}
    virtual int treeItemImage(const QString &) const { return 0; }
    virtual void expandTreeItem(const QString &, bool = true) {}
    virtual bool isTreeItemExpanded(const QString &) const { return false; }
    virtual void selectTreeItem(const QString &) {}
    virtual QString selectedTreeItem() const { return {}; }
    virtual QStringList treeChildren(const QString &) const { return {}; }

    // Tab controls: pages by name; a page may carry a child window.
    virtual void addPage(const QString &, const QString &, QWidget * = nullptr) {}
    virtual int pageCount() const { return 0; }
    virtual void selectPage(const QString &) {}
    virtual QString currentPage() const { return {}; }

    // Progress bars.
    virtual void setRange(int, int) {}
    virtual void setPosition(int) {}
    virtual int position() const { return 0; }

    // Status bars.
    virtual void setStatusText(const QString &) {}
    virtual QString statusText() const { return {}; }

    // Used by the window.
    QRect designGeometry() const { return design_; }
    void setDesignGeometry(const QRect &r) { design_ = r; }
    void applyLook();
    virtual QString groupName() const { return {}; }  // a radio button's group
    virtual QString radioValue() const { return {}; } // the value a radio button gives its group

protected:
    Control(Window *window, const ControlSpec &spec);

    // The kind's widget, made once as the control is created.
    virtual QWidget *createWidget(const ControlSpec &spec, QWidget *parent) = 0;
    // Passes the widget's signals to the window's handlers.
    virtual void connectEvents() {}
    // Shows a caption set by the table or the program.
    virtual void showCaption(const QString &) {}
    // The text the widget shows.
    virtual QString shownText() const { return caption_; }
    // Puts a value the program sets into the widget (no handler runs meanwhile).
    virtual void showValue(const QVariant &value) { setCaption(value.toString()); }
    // Makes the widget follow the field specification, picture and limit now in force.
    virtual void applyFieldSpec() {}
    virtual void applyReadOnly(bool) {}
    virtual void applyFocusPolicy();
    // The kind's own fitting of its place, in pixels, to what it shows.
    virtual void fitPlace(QRect &) const {}
    // A control whose place follows its caption is placed anew when the caption or look changes.
    virtual bool placedByCaption() const { return false; }
    // Edits, lists and combo boxes show their content on the base colour, the rest on the window's.
    virtual bool drawsOnBase() const { return false; }
    virtual bool hasButtonFace() const { return false; }
    virtual void lookApplied() {}

    QFont lookFont() const;
    void placeWidget();
    bool isPlaced() const { return placed_; }

    Window *window_;
    QString caption_;
    DuRect rect_;
    FieldSpec spec_;
    bool modified_ = false;
    bool settingFromCode_ = false; // the program sets the value: no handler runs, nothing is typed
    QPointer<QWidget> widget_;

private:
    void build(const ControlSpec &spec, QWidget *parent);

    int id_;
    QString name_;
    ControlKind kind_;
    Options options_;
    QRect design_;
    Color textColor_;
    Color background_;
    FontSpec font_;
    bool shown_ = true;
    bool placed_ = false;

    friend class Window;
};

} // namespace gui
