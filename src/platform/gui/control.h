#pragma once

#include "control_spec.h"
#include "field_spec.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QWidget;
class QButtonGroup;

namespace gui {

class Window;

// One control of a window, created from a control-table row. The window keeps it under
// its name; system code reaches a control only through this class.
class Control : public QObject
{
    Q_OBJECT
public:
    Control(Window *window, const ControlSpec &spec, QWidget *parent);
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
    void setVisible(bool visible);
    bool isVisible() const; // as created or set (true also while the window itself is hidden)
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
    void setImage(const QString &imageName);

    // Value, typed by the field specification for edits: a number, a date, a logical or a
    // text; the pressed radio's value for a radio-button group; the checked state for a
    // check box or radio button; the text for a combo box. Setting calls no handler.
    QVariant value() const;
    void setValue(const QVariant &value);
    QString text() const;           // the text shown
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    QString validationError() const; // why the typed text is refused, or empty

    // Edits.
    void setFieldSpec(const FieldSpec &spec);
    bool setFormat(const QString &registeredName); // false when no such name
    const FieldSpec &fieldSpec() const { return spec_; }
    void setPicture(const QString &picture);
    void setTextLimit(int limit);

    // Check boxes and radio buttons.
    bool isChecked() const;
    void setChecked(bool checked);
    // Radio-button groups: the buttons that belong to the group.
    QList<Control *> groupButtons() const;
    void addGroupButton(Control *button);

    // Combo boxes (and the items of a list).
    void addItem(const QString &text, const QVariant &value = {});
    void clearItems();
    int itemCount() const;
    QString itemText(int index) const;
    QVariant itemValue(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    int findItem(const QString &text) const;

    // List views (report view).
    void addColumn(const QString &name, const QString &caption, int widthChars,
                   Qt::Alignment alignment = Qt::AlignLeft);
    void removeColumn(const QString &name);
    int columnCount() const;
    QStringList columnNames() const;
    void setColumnCaption(const QString &name, const QString &caption);
    QString columnCaption(const QString &name) const;
    void setColumnHidden(const QString &name, bool hidden);
    bool isColumnHidden(const QString &name) const;
    int columnWidthPixels(const QString &name) const;
    int addRow(const QStringList &texts = {});
    void setCell(int row, const QString &column, const QString &text, const QVariant &value = {});
    QString cellText(int row, const QString &column) const;
    QVariant cellValue(int row, const QString &column) const;
    int rowCount() const;
    void removeRow(int row);
    void clearRows();
    int selectedRow() const;
    QList<int> selectedRows() const;
    void selectRow(int row);
    void setImageList(const QStringList &imageNames);
    void setRowImage(int row, int imageIndex); // 1-based as the image list, 0: none
    int rowImage(int row) const;

    // Tree views: items by name.
    bool addTreeItem(const QString &parentName, const QString &name, const QString &text,
                     const QVariant &value = {}, bool bold = false);
    void clearTree();
    QString treeItemText(const QString &name) const;
    QVariant treeItemValue(const QString &name) const;
    void setTreeItemImage(const QString &name, int imageIndex);
    int treeItemImage(const QString &name) const;
    void expandTreeItem(const QString &name, bool expand = true);
    bool isTreeItemExpanded(const QString &name) const;
    void selectTreeItem(const QString &name);
    QString selectedTreeItem() const;
    QStringList treeChildren(const QString &parentName) const;

    // Tab controls: pages by name; a page may carry a child window.
    void addPage(const QString &name, const QString &caption, QWidget *page = nullptr);
    int pageCount() const;
    void selectPage(const QString &name);
    QString currentPage() const;

    // Progress bars.
    void setRange(int minimum, int maximum);
    void setPosition(int position);
    int position() const;

    // Status bars.
    void setStatusText(const QString &text);
    QString statusText() const;

    // Used by the window.
    QRect designGeometry() const { return design_; }
    void setDesignGeometry(const QRect &r) { design_ = r; }
    void applyLook();
    QButtonGroup *buttonGroup() const { return buttonGroup_; }
    const QString &groupName() const { return groupName_; }
    const QString &radioValue() const { return radioValue_; }

private:
    void createWidget(const ControlSpec &spec, QWidget *parent);
    void connectEvents();
    void applyEditSpec();
    FieldSpec editSpec() const;
    int typingLimit(const FieldSpec &s) const;
    void fitMaxLength();
    void placeWidget();
    QFont lookFont() const;
    void fitCaption(QRect &r) const;
    void wrapCaptionWithin(QRect &r, const QString &text) const;
    void fitTextHeight(QRect &r) const;
    void fitComboHeight(QRect &r) const;
    void keepInsideWindow(QRect &r) const;
    void keepTabStopOnChosen();
    QString shownCaption(const QString &caption) const;

    Window *window_;
    int id_;
    QString name_;
    ControlKind kind_;
    Options options_;
    QString caption_;
    QString ownPicture_;
    int textLimit_ = 0;
    // Length of a longer text the program put into a limited edit: the edit holds it whole,
    // and the user may shorten it but not type past the limit.
    int codeLength_ = 0;
    DuRect rect_;
    QRect design_;
    Color textColor_;
    Color background_;
    FontSpec font_;
    FieldSpec spec_;
    bool modified_ = false;
    bool settingFromCode_ = false;
    bool shown_ = true;
    bool placed_ = false;
    QPointer<QWidget> widget_;
    QButtonGroup *buttonGroup_ = nullptr;
    QList<Control *> groupButtons_;
    QString radioValue_;
    QString groupName_;
    QStringList imageList_;

    friend class Window;
};

} // namespace gui
