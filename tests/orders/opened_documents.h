#pragma once

// The desktop's handler of local files, replaced while a test runs: it records the files
// the system hands to the desktop instead of starting a program for them.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedDocuments : public QObject
{
    Q_OBJECT
public:
    OpenedDocuments() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedDocuments() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList files;

public Q_SLOTS:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};
