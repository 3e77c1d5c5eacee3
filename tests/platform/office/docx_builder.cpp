/*
 * Builds a small .docx package in memory from XML snippets and reads a package back for checks.
 * The snippet helpers return strings that nest: run results go into paragraph, paragraphs into
 * tableRow, rows into table, and the sum becomes the body, header or footer that writeTemplate
 * wraps in a package. On the way back, part takes one entry out of the zip and the readers walk
 * its bytes with their own QXmlStreamReader. The functions share no state, so calls may come in
 * any order once the package is on disk.
 */
#include "docx_builder.h"

#include <QXmlStreamReader>

namespace office_test {

namespace {

// Declared on the root of the document, header, footer and settings parts. A snippet may use just
// the prefixes w, r and wp; an undeclared prefix is a parse error for QXmlStreamReader.
const char *namespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";

// The ampersand goes first, otherwise the one in a freshly written &quot; would be escaped again.
// A code such as \# "0.00" becomes \# &quot;0.00&quot;. A ">" may stand in an attribute value as
// it is.
QString escapeAttribute(QString text)
{
    return text.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;")).replace(u'<', QLatin1String("&lt;"));
}

// For element content, so quotes stay as written. The ampersand again goes first: "a & <b>"
// becomes "a &amp; &lt;b&gt;", not "&amp;lt;b".
QString escapeText(QString text)
{
    return text.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
}

} // namespace

// The snippets in parts go in unescaped, so they must already be well-formed XML. Seven entries
// are written whatever the flags say; the flags change just the content type and the settings.
bool writeTemplate(const QString &path, const TemplateParts &parts)
{
    const QString mainType = parts.asTemplate
                                 ? QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")
                                 : QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    // The part names here must match the entry names in the zip list below, with a leading slash
    // added.
    const QString types =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"%1\"/>"
                       "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                       "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
                       "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                       "</Types>")
            .arg(mainType);
    const QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>");
    // The ids tie in with the sectPr of the document: rId2 is the header reference and rId3 the
    // footer reference. Changing an id on one side alone leaves the reference pointing at nothing.
    const QString documentRels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
        "</Relationships>");
    // Both values go into one arg() call, which fills the markers in a single pass. With two
    // chained calls, a "%1" or "%2" inside the body text would be taken for a marker.
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document %1><w:body>%2"
                       "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
                       "<w:footerReference w:type=\"default\" r:id=\"rId3\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                       "</w:sectPr></w:body></w:document>")
            .arg(QLatin1String(namespaces), parts.body);
    // An empty string gives a header holding one empty paragraph, so the part and its relationship
    // exist in either case.
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:hdr %1>%2</w:hdr>")
                               .arg(QLatin1String(namespaces), parts.header.isEmpty() ? QStringLiteral("<w:p/>") : parts.header);
    const QString footer = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:ftr %1>%2</w:ftr>")
                               .arg(QLatin1String(namespaces), parts.footer.isEmpty() ? QStringLiteral("<w:p/>") : parts.footer);
    const QString mailMerge = parts.mailMergeSettings
                                  ? QStringLiteral("<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/>"
                                                   "<w:linkToQuery/><w:dataType w:val=\"odbc\"/>"
                                                   "<w:connectString w:val=\"DSN=objednavky;\"/>"
                                                   "<w:query w:val=\"SELECT * FROM ##wordsql_jano\"/></w:mailMerge>")
                                  : QString();
    // Without the mail-merge link %2 becomes empty and the zoom and tab stop settings stand side
    // by side. Those two stay in both cases, so a test can see that removing the link leaves its
    // neighbours.
    const QString settings =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:settings %1>"
                       "<w:zoom w:percent=\"100\"/>%2<w:defaultTabStop w:val=\"708\"/></w:settings>")
            .arg(QLatin1String(namespaces), mailMerge);
    // The order matters: the content types come first, and the package test compares the entry
    // names of the merged file with this very sequence.
    const QList<office::ZipEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), types.toUtf8()},
        {QStringLiteral("_rels/.rels"), rels.toUtf8()},
        {QStringLiteral("word/document.xml"), document.toUtf8()},
        {QStringLiteral("word/_rels/document.xml.rels"), documentRels.toUtf8()},
        {QStringLiteral("word/header1.xml"), header.toUtf8()},
        {QStringLiteral("word/footer1.xml"), footer.toUtf8()},
        {QStringLiteral("word/settings.xml"), settings.toUtf8()},
    };
    return office::writeZip(path, entries);
}

// The content is XML, not text, and is not escaped here. The properties are written before it, as
// the format wants them first in the paragraph; an empty pPr leaves the element out.
QString paragraph(const QString &content, const QString &pPr)
{
    return QStringLiteral("<w:p>") + (pPr.isEmpty() ? QString() : QStringLiteral("<w:pPr>") + pPr + QStringLiteral("</w:pPr>"))
           + content + QStringLiteral("</w:p>");
}

// Takes plain text and escapes it, while rPr is raw XML. The xml:space attribute keeps blanks at
// the ends, so the one closing "Spolu: " is not lost.
QString run(const QString &text, const QString &rPr)
{
    return QStringLiteral("<w:r>") + (rPr.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + rPr + QStringLiteral("</w:rPr>"))
           + QStringLiteral("<w:t xml:space=\"preserve\">") + escapeText(text) + QStringLiteral("</w:t></w:r>");
}

// The code sits in an attribute, hence the attribute escaping; the shown result is an ordinary run
// inside the field, and its formatting is what a merged value is expected to take over.
QString simpleField(const QString &code, const QString &shown, const QString &rPr)
{
    return QStringLiteral("<w:fldSimple w:instr=\"") + escapeAttribute(code) + QStringLiteral("\">") + run(shown, rPr)
           + QStringLiteral("</w:fldSimple>");
}

// Writes the field as a flat sequence of runs: begin, the code pieces, separate, the shown result,
// end. The result must lie between separate and end. Nesting a field inside the code is not
// possible here.
QString complexField(const QStringList &codePieces, const QString &shown, const QString &rPr)
{
    QString out = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>");
    // The pieces are joined without anything between them, so {" MERGE", "FIELD ", "ul", "ica "}
    // reads as " MERGEFIELD ulica ". A blank the code needs must be in one of the pieces.
    for (const QString &piece : codePieces)
        out += QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">") + escapeText(piece)
               + QStringLiteral("</w:instrText></w:r>");
    out += QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>");
    out += run(shown, rPr);
    out += QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
    return out;
}

// Each cell's content must be block XML, normally the result of paragraph(), and goes in
// unescaped.
QString tableRow(const QStringList &cellContents)
{
    QString out = QStringLiteral("<w:tr>");
    for (const QString &cell : cellContents)
        out += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>") + cell + QStringLiteral("</w:tc>");
    return out + QStringLiteral("</w:tr>");
}

// The grid declares two columns, so rows are meant to have two cells; a different number needs
// more gridCol elements.
QString table(const QStringList &rows)
{
    return QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                          "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>")
           + rows.join(QString()) + QStringLiteral("</w:tbl>");
}

// An unreadable zip, a missing entry and an entry without data all give the same empty array.
// Passing that to wellFormed yields false, as an empty input is no XML document.
QByteArray part(const QString &docxPath, const QString &name)
{
    QList<office::ZipEntry> entries;
    if (!office::readZip(docxPath, &entries))
        return {};
    const office::ZipEntry *entry = office::findEntry(entries, name);
    return entry ? entry->data : QByteArray();
}

// A paragraph is added to the list when it ends, so one nested in another comes out before the
// outer: "a", an inner paragraph "b", then "c" give "b", "ac". At a parse error the loop ends, and
// paragraphs still open are dropped.
QStringList paragraphTexts(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    QList<QString> stack; // paragraphs may nest (text boxes)
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Text goes to the innermost open paragraph. A w:tab with attributes is skipped
            // because it defines a tab stop in the paragraph properties and is no character.
            const QString name = reader.qualifiedName().toString();
            if (name == u"w:p")
                stack.append(QString());
            else if (name == u"w:t" && !stack.isEmpty())
                stack.last() += reader.readElementText();
            else if (name == u"w:tab" && !stack.isEmpty() && reader.attributes().isEmpty())
                stack.last() += u'\t';
            else if (name == u"w:br" && !stack.isEmpty())
                stack.last() += reader.attributes().value(QStringLiteral("w:type")) == u"page" ? u'\f' : u'\n';
        } else if (reader.isEndElement() && reader.qualifiedName() == u"w:p") {
            // The stack cannot be empty here: the reader reports an end tag only if its start tag
            // came before.
            out.append(stack.takeLast());
        }
    }
    return out;
}

// Works with two flags instead of a stack, so it expects runs that do not nest: the end of an
// inner run would also end the outer. Unlike paragraphTexts it writes a page break as a newline.
QList<RunInfo> runs(const QByteArray &xml)
{
    QList<RunInfo> out;
    QXmlStreamReader reader(xml);
    bool inRun = false;
    bool inProperties = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Taken before the branches because readElementText moves the reader on to the end tag of
        // w:t.
        const QString name = reader.qualifiedName().toString();
        if (reader.isStartElement()) {
            if (name == u"w:r") {
                out.append(RunInfo());
                inRun = true;
            } else if (inRun && name == u"w:rPr") {
                // Counts only inside a run; the w:rPr of a paragraph mark lies in w:pPr and is
                // passed over.
                inProperties = true;
            } else if (inRun && inProperties) {
                // Records start tags at any depth within the properties, without the prefix: w:b
                // gives "b". This branch stands before the text branches so that nothing in the
                // properties counts as text.
                out.last().properties.append(reader.name().toString());
            } else if (inRun && name == u"w:t") {
                out.last().text += reader.readElementText();
            } else if (inRun && name == u"w:br") {
                out.last().text += u'\n';
            } else if (inRun && name == u"w:tab") {
                out.last().text += u'\t';
            }
        } else if (reader.isEndElement()) {
            if (name == u"w:r")
                inRun = false;
            else if (name == u"w:rPr")
                inProperties = false;
        }
    }
    return out;
}

// Compares the name with its prefix, as in "w:sectPr". Broken XML gives the count up to the error,
// so check wellFormed first where that matters.
int countElements(const QByteArray &xml, const QString &qualifiedName)
{
    int count = 0;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == qualifiedName)
            ++count;
    }
    return count;
}

// Reads to the end since an error may come as late as the last tag. The message is written only on
// failure; after success the caller's string is unchanged.
bool wellFormed(const QByteArray &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError() && error)
        *error = reader.errorString();
    return !reader.hasError();
}

} // namespace office_test
