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
    OpenedDocuments();
    ~OpenedDocuments() override;
    QStringList files;

public Q_SLOTS:
    void open(const QUrl &url);
};
