#include "docx_builder.h"

#include "platform/office/document.h"
#include "platform/office/xml_tree.h"
#include "platform/office/zip_archive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office;

namespace {

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

} // namespace

TEST(HostileXml, DeepNestingIsRefusedWithAReason)
{
    xml::Document document;
    QString error;
    EXPECT_TRUE(xml::parse(nested(xml::maxDepth), &document, &error)) << error.toStdString();
    EXPECT_EQ(xml::serialize(document).count("<a>"), xml::maxDepth - 1); // the innermost is <a/>
    EXPECT_FALSE(xml::parse(nested(50000), &document, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nested deeper"))) << error.toStdString();
    EXPECT_FALSE(document.top);
}

// A part of absurd size is refused with the reason before it takes the memory or the time:
// more attributes on one element than any document carries, more nodes than any template.
TEST(HostileXml, AnElementOfCountlessAttributesOrAPartOfCountlessNodesIsRefused)
{
    QByteArray fifty;
    for (int i = 0; i < 50; ++i)
        fifty += " a" + QByteArray::number(i) + "=\"1\"";
    const struct {
        QByteArray xml;
        bool ok;
        const char *reason;
    } cases[] = {
        {"<a" + fifty + " b=\"x=y\"/>", true, nullptr},
        {"<w:document><w:p " + QByteArray().append("a=\"1\" ").repeated(200000) + "/></w:document>", false,
         "more than 10000 attributes"},
        // Counted as the reader reads: a ">" inside a value hides no attribute, and "=" inside
        // values, texts and comments counts none.
        {"<w:p a=\">\" " + QByteArray().append("a=\"1\" ").repeated(20000) + "/>", false, "more than 10000 attributes"},
        {"<w:p a='>' " + QByteArray().append("a='1' ").repeated(20000) + "/>", false, "more than 10000 attributes"},
        {"<a b=\"" + QByteArray("=").repeated(30000) + "\">" + QByteArray("=").repeated(30000) + "<!-- "
             + QByteArray("=").repeated(30000) + " --><![CDATA[<x " + QByteArray("=").repeated(30000) + "]]></a>",
         true, nullptr},
        {"<a>" + QByteArray("<p/>").repeated(xml::maxNodes - 1) + "</a>", true, nullptr},
        {"<a>" + QByteArray("<p>t</p>").repeated(xml::maxNodes / 2) + "</a>", false, "more than 500000 elements"},
    };
    for (const auto &k : cases) {
        xml::Document document;
        QString error;
        EXPECT_EQ(xml::parse(k.xml, &document, &error), k.ok) << k.xml.left(40).constData();
        if (k.reason) {
            EXPECT_TRUE(error.contains(QLatin1String(k.reason))) << error.toStdString();
            EXPECT_FALSE(document.top);
        }
    }
}

// Trees built by the merge are not bounded by the parser: a very deep one is written,
// copied, searched and destroyed without exhausting the stack.
TEST(HostileXml, DeepTreesAreWalkedWithoutRecursion)
{
    constexpr int depth = 300000;
    xml::Document document;
    document.hasDeclaration = false;
    document.top = xml::Node::element(QString());
    xml::Node *node = document.top.get();
    for (int i = 0; i < depth; ++i)
        node = node->appendChild(xml::Node::element(QStringLiteral("w:p")));
    node->appendChild(xml::Node::textNode(QStringLiteral("end")));
    const QByteArray written = xml::serialize(document);
    EXPECT_TRUE(written.startsWith("<w:p><w:p>"));
    EXPECT_TRUE(written.contains("end</w:p></w:p>"));
    EXPECT_EQ(written.size(), depth * qsizetype(strlen("<w:p></w:p>")) + 3);
    std::unique_ptr<xml::Node> copy = document.top->clone();
    EXPECT_EQ(copy->descendants(QStringLiteral("w:p")).size(), depth);
    copy.reset();
    document.top.reset();
}

TEST(HostileZip, AnEntryThatUnpacksBeyondTheLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.docx"));
    // 17 MB of XML packs into some 17 KB.
    const QByteArray huge = "<w:document>" + QByteArray(17 * 1024 * 1024, ' ') + "</w:document>";
    ASSERT_TRUE(writeZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                {QStringLiteral("word/document.xml"), huge}}));
    QList<ZipEntry> entries;
    QString error;
    EXPECT_FALSE(readZip(path, &entries, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("word/document.xml"))) << error.toStdString();
    EXPECT_TRUE(entries.isEmpty());

    Document document;
    EXPECT_FALSE(document.open(path));
    EXPECT_FALSE(document.errorString().isEmpty());

    // A picture of the same size is a normal part of a document.
    ASSERT_TRUE(writeZip(path, {{QStringLiteral("word/media/image1.png"), huge}}));
    EXPECT_TRUE(readZip(path, &entries, &error)) << error.toStdString();
}

TEST(HostileZip, ADeeplyNestedTemplateIsRefusedNotCrashed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.docx"));
    office_test::TemplateParts parts;
    parts.body = QString::fromLatin1(QByteArray("<w:sdt><w:sdtContent>").repeated(50000)
                                     + QByteArray("</w:sdtContent></w:sdt>").repeated(50000));
    ASSERT_TRUE(office_test::writeTemplate(path, parts));
    Document document;
    EXPECT_FALSE(document.open(path));
    EXPECT_FALSE(document.errorString().isEmpty());
}
