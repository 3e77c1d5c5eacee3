/*
 * Implements the controls that only display something: progress bar, status bar, picture and
 * placeholder. Each makes its Qt widget in createWidget.
 */
#include "display_controls.h"

#include "images.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace gui {

QWidget *ProgressBarControl::createWidget(const ControlSpec &, QWidget *parent)
{
    bar_ = new QProgressBar(parent);
    bar_->setTextVisible(false);
    // A percentage scale, in force until setRange is called.
    bar_->setRange(0, 100);
    bar_->setValue(0);
    return bar_;
}

void ProgressBarControl::setRange(int minimum, int maximum)
{
    if (bar_)
        bar_->setRange(minimum, maximum);
}

void ProgressBarControl::setPosition(int position)
{
    // Qt ignores a value outside the range: with 0 to 100, a position of 150 leaves the bar as it
    // was. A wider range must be set first.
    if (bar_)
        bar_->setValue(position);
}

int ProgressBarControl::position() const { return bar_ ? bar_->value() : 0; }

QWidget *StatusBarControl::createWidget(const ControlSpec &, QWidget *parent)
{
    bar_ = new QStatusBar(parent);
    bar_->setSizeGripEnabled(false);
    return bar_;
}

void StatusBarControl::setStatusText(const QString &text)
{
    // Without a timeout, the message stays until it is replaced or cleared.
    if (bar_)
        bar_->showMessage(text);
}

QString StatusBarControl::statusText() const { return bar_ ? bar_->currentMessage() : QString(); }

QWidget *PictureControl::createWidget(const ControlSpec &, QWidget *parent)
{
    label_ = new QLabel(parent);
    // The image keeps its own size and is centred.
    label_->setScaledContents(false);
    label_->setAlignment(Qt::AlignCenter);
    return label_;
}

void PictureControl::setImage(const QString &imageName) { label_->setPixmap(gui::image(imageName)); }

// A bare widget is still needed, because build uses the result without a null test.
QWidget *PlaceholderControl::createWidget(const ControlSpec &, QWidget *parent) { return new QWidget(parent); }

} // namespace gui
