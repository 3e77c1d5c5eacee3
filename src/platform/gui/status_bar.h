#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace gui {

// A window's status bar: a message area and, when asked for, the time of day.
class StatusLine : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);
    void setMessage(const QString &text) { showMessage(text); }
    QString message() const { return currentMessage(); }
    void showTime(bool on = true);
    QString timeText() const;

private:
    QLabel *time_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace gui
