#pragma once

// The body control of the display window.

#include <QStringList>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

// The body of a mail: the text written to a private temporary file and shown from it;
// HTML without scripts and without anything fetched from outside the file.
class WEBBROWSER : public QTextBrowser
{
    Q_OBJECT
public:
    explicit WEBBROWSER(QWidget *parent = nullptr);
    bool DISPLAY(const QString &text, bool html);
    WEBBROWSER *HTMLPAGEGOBACK();
    WEBBROWSER *HTMLPAGEGOFORWARD();
    WEBBROWSER *PRINT();
    WEBBROWSER *PRINTPREVIEW();
    WEBBROWSER *PAGESETUP() { return this; }
    WEBBROWSER *GOTOP();
    WEBBROWSER *GOEND();
    QString fileShown() const { return file_; }
    // The places of the body visited through its own links ("#anchor"; empty for the top
    // of the body, where every body starts).
    QStringList history() const { return history_; }
    bool OKAY = true;

    // What the body may load: its own file and inline data, nothing else.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // A link of the body: one to a place in the body is followed; one to anything outside
    // it (another page, a server) is not opened from a mail.
    void followLink(const QUrl &link);
    void showPlace(const QString &anchor);
    QTemporaryDir folder_;
    QString file_;
    QStringList history_;
    int historyIndex_ = -1;
};
