#pragma once

// The text of a merged .docx's body, as a reader sees it: the runs' texts, paragraphs on
// lines of their own, tabs as tabs.

#include "platform/office/zip_archive.h"

#include <QRegularExpression>
#include <QString>

inline QString docxText(const QString &path)
{
    QList<office::ZipEntry> entries;
    if (!office::readZip(path, &entries))
        return QStringLiteral("<unreadable>");
    const office::ZipEntry *doc = office::findEntry(entries, QStringLiteral("word/document.xml"));
    if (!doc)
        return QStringLiteral("<no body>");
    QString xml = QString::fromUtf8(doc->data);
    xml.replace(QStringLiteral("</w:p>"), QStringLiteral("\n"));
    xml.replace(QStringLiteral("<w:tab/>"), QStringLiteral("\t"));
    xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return xml.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}
