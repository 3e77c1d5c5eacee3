#pragma once

#include "control.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace gui {

// Controls that only show something: a progress bar, a status bar, a picture, and the
// place of a child window.

// A progress bar; its value is its position.
class ProgressBarControl : public Control
{
    Q_OBJECT
public:
    ProgressBarControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    QVariant value() const override { return position(); }
    void setRange(int minimum, int maximum) override;
    void setPosition(int position) override;
    int position() const override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    QString shownText() const override { return QString::number(position()); }
    void showValue(const QVariant &value) override { setPosition(value.toInt()); }

private:
    QPointer<QProgressBar> bar_;
};

// A status bar of the window's own; its caption, value and text are the message it shows.
class StatusBarControl : public Control
{
    Q_OBJECT
public:
    StatusBarControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    QVariant value() const override { return statusText(); }
    void setStatusText(const QString &text) override;
    QString statusText() const override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    QString shownText() const override { return statusText(); }
    void showCaption(const QString &caption) override { setStatusText(caption); }
    void showValue(const QVariant &value) override { setStatusText(value.toString()); }

private:
    QPointer<QStatusBar> bar_;
};

// A fixed bitmap from the image registry.
class PictureControl : public Control
{
    Q_OBJECT
public:
    PictureControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    void setImage(const QString &imageName) override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;

private:
    QPointer<QLabel> label_;
};

// No widget of its own to show: it marks the place a child window takes, and stays hidden.
class PlaceholderControl : public Control
{
    Q_OBJECT
public:
    PlaceholderControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    void setVisible(bool) override {}
    bool isVisible() const override { return false; }

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
};

} // namespace gui
