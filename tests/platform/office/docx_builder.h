#pragma once

// Small .docx templates built in the tests, and readers of a merged document's XML that do
// not use the office layer's own tree.

#include "platform/office/zip_archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace office_test {

struct TemplateParts {
    QString body;   // block elements inside w:body (before the closing sectPr)
    QString header; // block elements of header1.xml ("" = a header with one empty paragraph)
    QString footer;
    bool mailMergeSettings = false; // settings.xml links an ODBC data source, as a Word main document does
    bool asTemplate = false;        // content type of a .dotx
};

// Writes the template; false when the zip cannot be written.
bool writeTemplate(const QString &path, const TemplateParts &parts);

// XML snippets in WordprocessingML.
QString paragraph(const QString &content, const QString &pPr = {});
QString run(const QString &text, const QString &rPr = {});
// <w:fldSimple w:instr=" MERGEFIELD name ... "> with a bold result run «name».
QString simpleField(const QString &code, const QString &shown = QStringLiteral("«x»"),
                    const QString &rPr = QStringLiteral("<w:b/>"));
// A complex field whose code is split into the pieces given, each in its own run, with an
// italic result run.
QString complexField(const QStringList &codePieces, const QString &shown = QStringLiteral("«x»"),
                     const QString &rPr = QStringLiteral("<w:i/>"));
QString tableRow(const QStringList &cellContents);
QString table(const QStringList &rows);

// A part of a .docx as bytes ("" when missing).
QByteArray part(const QString &docxPath, const QString &name);

// The paragraphs of a part in document order, as text: w:t as written, w:tab as "\t",
// w:br as "\n", a page break as "\f". Paragraphs of tables are included in order.
QStringList paragraphTexts(const QByteArray &xml);

// The runs of a part: the local names of their properties and their text.
struct RunInfo {
    QStringList properties;
    QString text;
};
QList<RunInfo> runs(const QByteArray &xml);

// The number of elements of that qualified name in the part.
int countElements(const QByteArray &xml, const QString &qualifiedName);

// The text of a part is well-formed XML.
bool wellFormed(const QByteArray &xml, QString *error = nullptr);

} // namespace office_test

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
