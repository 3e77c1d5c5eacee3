/*
 * Checks the conversions between QString text and the two single-byte code pages, Windows-1250 and
 * CP852, and the test for well-formed UTF-8. Round trips show that the two directions agree with
 * each other, while pairs of text and fixed bytes show that each table is the standard one.
 */
#include "platform/rt/codepage.h"

#include <gtest/gtest.h>

namespace {
const QString slovak = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");
}

TEST(RtCodePage, SlovakLettersRoundTripInBothCodePages)
{
    for (const auto cp : {rt::CodePage::Windows1250, rt::CodePage::Cp852}) {
        const QByteArray bytes = rt::fromUnicode(slovak, cp);
        // One byte for each UTF-16 unit, so the literal must hold precomposed letters, not a base
        // letter followed by a combining accent.
        ASSERT_EQ(bytes.size(), slovak.size());
        EXPECT_FALSE(bytes.contains('?'));
        EXPECT_EQ(rt::toUnicode(bytes, cp), slovak);
    }
}

TEST(RtCodePage, KnownBytesOfTheStandardMappings)
{
    // A few fixed points of each table, as other programs write them.
    const std::pair<QString, QByteArray> cp1250[] = {
        {QStringLiteral("Šš"), QByteArray("\x8A\x9A")},
        {QStringLiteral("Žž"), QByteArray("\x8E\x9E")},
        {QStringLiteral("Ťť"), QByteArray("\x8D\x9D")},
        {QStringLiteral("Ľľ"), QByteArray("\xBC\xBE")},
        {QStringLiteral("Čč"), QByteArray("\xC8\xE8")},
        {QStringLiteral("ôŕ"), QByteArray("\xF4\xE0")},
        {QStringLiteral("€„"), QByteArray("\x80\x84")},
    };
    for (const auto &[text, bytes] : cp1250) {
        EXPECT_EQ(rt::toCp1250(text), bytes) << text.toStdString();
        EXPECT_EQ(rt::fromCp1250(bytes), text);
    }
    const std::pair<QString, QByteArray> cp852[] = {
        {QStringLiteral("Šš"), QByteArray("\xE6\xE7")},
        {QStringLiteral("Žž"), QByteArray("\xA6\xA7")},
        {QStringLiteral("Čč"), QByteArray("\xAC\x9F")},
        {QStringLiteral("ôô"), QByteArray("\x93\x93")},
        {QStringLiteral("Ľľ"), QByteArray("\x95\x96")},
        {QStringLiteral("áÁ"), QByteArray("\xA0\xB5")},
        {QStringLiteral("ňŇ"), QByteArray("\xE5\xD5")},
    };
    for (const auto &[text, bytes] : cp852) {
        EXPECT_EQ(rt::toCp852(text), bytes) << text.toStdString();
        EXPECT_EQ(rt::fromCp852(bytes), text);
    }
}

TEST(RtCodePage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Windows-1250 assigns no character to some bytes, 0x81 for one; these too must decode to
    // something distinct that encodes back to the same byte.
    EXPECT_EQ(rt::toCp1250(rt::fromCp1250(all)), all);
    EXPECT_EQ(rt::toCp852(rt::fromCp852(all)), all);
}

TEST(RtCodePage, UnmappableCharactersAndAnsiToOem)
{
    EXPECT_EQ(rt::toCp1250(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(rt::toCp852(QStringLiteral("€")), QByteArray("?"));
    // OEM text carried in the Windows code page: the bytes are CP852's.
    const QString oem = rt::ansiToOem(slovak);
    // For example Š is 0xE6 in CP852, and Windows-1250 reads that byte as ć; so the OEM text holds
    // ć, which encodes in Windows-1250 to 0xE6 again.
    EXPECT_EQ(rt::toCp1250(oem), rt::toCp852(slovak));
    EXPECT_EQ(rt::oemToAnsi(oem), slovak);
}

TEST(RtCodePage, OnlyWellFormedUtf8PassesForUtf8)
{
    EXPECT_TRUE(rt::isValidUtf8(QByteArray("plain ascii")));
    EXPECT_TRUE(rt::isValidUtf8(slovak.toUtf8()));
    // The text begins with á and ä, in Windows-1250 0xE1 0xE4: a three-byte UTF-8 lead with no
    // continuation byte after it.
    EXPECT_FALSE(rt::isValidUtf8(rt::toCp1250(slovak)));
    EXPECT_FALSE(rt::isValidUtf8(QByteArray("\xC3")));          // cut short
    EXPECT_FALSE(rt::isValidUtf8(QByteArray("\xC0\xAF")));      // overlong
    EXPECT_FALSE(rt::isValidUtf8(QByteArray("\xED\xA0\x80")));  // surrogate
}
