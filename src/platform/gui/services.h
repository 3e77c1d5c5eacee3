#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace gui {

class Dispatcher;

// The clipboard's text.
void setClipboardText(const QString &text);
QString clipboardText();

// Lets the window events that are waiting run once (a long operation calls it so the
// wait window repaints).
void processPendingEvents();

// A window timer: every interval it calls the handler of that name on its window.
class Timer : public QObject
{
    Q_OBJECT
public:
    Timer(Dispatcher *target, const QString &handlerName, QObject *parent = nullptr);
    void start(int intervalMs);
    void stop();
    bool isActive() const;
    int interval() const;
    void fire(); // as if the interval had passed

private:
    Dispatcher *target_;
    QString handler_;
    QTimer *timer_;
};

} // namespace gui
