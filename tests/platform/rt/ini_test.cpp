/*
 * Checks reading and writing of INI files, through the IniFile object and through the one-call
 * profile functions. Each test writes exact bytes into its own temporary folder, runs the code on
 * them, and compares the values found or the bytes left on disk. Comparing whole files shows at
 * once that encoding, line ends, comments and untouched lines were kept. The later tests cover
 * file permissions, the size limit and a file with very many sections.
 */
#include "platform/rt/codepage.h"
#include "platform/rt/ini.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in a void
    // function.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file on return, so the bytes are written out before the
    // caller reads them.
    file.write(bytes);
}

// A PARAMEUR.INI-like file with comments, mixed case and blanks around names and values.
const QString sample = QStringLiteral(
    "; nastavenia\r\n"
    "[General]\r\n"
    "  ZDROJ = Účtovníctvo   // zdroj dát\r\n"
    "HRMTLAC=c:\\tlac\\hrmtlac\r\n"
    "Obeh_Dokl=ano\r\n"
    "Titul=\"Obec Lomnava\"\r\n"
    "\r\n"
    "[Tlač]\r\n"
    "Šablóna=objednávka.doc\r\n");

class RtIni : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(RtIni, ReadsByTheProfileRulesInBothEncodings)
{
    // The same text in three byte forms. The two without a byte order mark differ only in their
    // bytes: "Úč" is 0xDA 0xE8 in Windows-1250, which is not well-formed UTF-8.
    const std::pair<const char *, QByteArray> files[] = {
        {"cp1250.ini", rt::toCp1250(sample)},
        {"utf8.ini", sample.toUtf8()},
        {"bom.ini", QByteArray("\xEF\xBB\xBF") + sample.toUtf8()},
    };
    for (const auto &[name, bytes] : files) {
        writeAll(path(name), bytes);
        // The second argument turns on the comment option, which cuts the value at "//" and drops
        // the blanks before it.
        rt::IniFile ini(path(name), true);
        ASSERT_TRUE(ini.load()) << name;
        EXPECT_EQ(ini.value("GENERAL", "zdroj"), QStringLiteral("Účtovníctvo")) << name;
        EXPECT_EQ(ini.value("general", "HrmTlac"), QStringLiteral("c:\\tlac\\hrmtlac"));
        EXPECT_EQ(ini.value("General", "OBEH_DOKL"), QStringLiteral("ano"));
        // The quotes around the value stay in the file but are not part of what is returned.
        EXPECT_EQ(ini.value("General", "Titul"), QStringLiteral("Obec Lomnava"));
        // Names match without regard to case for accented letters too: TLAČ finds [Tlač], and
        // šablóna finds Šablóna.
        EXPECT_EQ(ini.value("TLAČ", "šablóna"), QStringLiteral("objednávka.doc")) << name;
        EXPECT_EQ(ini.value("General", "chyba", QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_EQ(ini.value("Iná", "zdroj", QStringLiteral("y")), QStringLiteral("y"));
        // The list keeps the file's order and its spelling of the names, whatever case the lookups
        // used.
        EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("General"), QStringLiteral("Tlač")}));
        EXPECT_EQ(ini.encoding(), QByteArray(name) == "cp1250.ini" ? rt::IniFile::Encoding::Windows1250
                                                                   : rt::IniFile::Encoding::Utf8);
    }
    // Without the comment option "//" belongs to the value.
    EXPECT_EQ(rt::readProfileString(path("utf8.ini"), "general", "zdroj"),
              QStringLiteral("Účtovníctvo   // zdroj dát"));
    // A file that does not exist gives the default, as a missing key does.
    EXPECT_EQ(rt::readProfileString(path("missing.ini"), "general", "zdroj", QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(RtIni, WritingChangesOnlyItsLineAndKeepsTheEncoding)
{
    for (const auto cp1250 : {true, false}) {
        const QString file = path(cp1250 ? "w1250.ini" : "wutf8.ini");
        writeAll(file, cp1250 ? rt::toCp1250(sample) : sample.toUtf8());

        // The line keeps the file's spelling of the key, ZDROJ, and its comment with the three
        // blanks before it; the indent and the blanks around the equals sign go.
        ASSERT_TRUE(rt::writeProfileString(file, "GENERAL", "zdroj", QStringLiteral("Žilina"), true));
        // A new key goes after the last one of its section, here at the end of [Tlač], found by
        // its lower-case name.
        ASSERT_TRUE(rt::writeProfileString(file, "tlač", "Nový", QStringLiteral("áno")));
        // A section the file lacks is added at the end, with an empty line before it.
        ASSERT_TRUE(rt::writeProfileString(file, "Pošta", "Server", QStringLiteral("smtp.obec.sk")));

        const QString expected = QStringLiteral(
            "; nastavenia\r\n"
            "[General]\r\n"
            "ZDROJ=Žilina   // zdroj dát\r\n"
            "HRMTLAC=c:\\tlac\\hrmtlac\r\n"
            "Obeh_Dokl=ano\r\n"
            "Titul=\"Obec Lomnava\"\r\n"
            "\r\n"
            "[Tlač]\r\n"
            "Šablóna=objednávka.doc\r\n"
            "Nový=áno\r\n"
            "\r\n"
            "[Pošta]\r\n"
            "Server=smtp.obec.sk\r\n");
        EXPECT_EQ(readAll(file), cp1250 ? rt::toCp1250(expected) : expected.toUtf8());

        rt::IniFile ini(file, true);
        ASSERT_TRUE(ini.load());
        EXPECT_EQ(ini.value("general", "ZDROJ"), QStringLiteral("Žilina"));
        EXPECT_EQ(ini.value("TLAČ", "nový"), QStringLiteral("áno"));
        EXPECT_EQ(ini.value("pošta", "server"), QStringLiteral("smtp.obec.sk"));
    }
}

TEST_F(RtIni, AnAddressKeepsItsDoubleSlashAndACommentAfterItIsStillDropped)
{
    const struct {
        const char *line;
        const char *value;
    } cases[] = {
        {"ZVER_URL=http://127.0.0.1:8080/zverejnenie", "http://127.0.0.1:8080/zverejnenie"},
        {"ZVER_URL = https://register.obec.sk/api   // služba zverejňovania", "https://register.obec.sk/api"},
        {"ZVER_URL=https://a.sk//b", "https://a.sk"},
        {"ZDROJ=uctovnictvo// bez medzery", "uctovnictvo"},
        {"CESTA=\\\\server\\vzory // zdieľaný priečinok", "\\\\server\\vzory"},
    };
    for (const auto &c : cases) {
        writeAll(path("url.ini"), QByteArray("[GENERAL]\r\n") + QString::fromUtf8(c.line).toUtf8() + "\r\n");
        rt::IniFile ini(path("url.ini"), true);
        ASSERT_TRUE(ini.load());
        // The key is what stands before the first equals sign; trimming is needed for the line
        // that has a blank there.
        const QString key = QString::fromUtf8(c.line).section(u'=', 0, 0).trimmed();
        EXPECT_EQ(ini.value("GENERAL", key), QString::fromUtf8(c.value)) << c.line;
        // A value written back keeps its comment, and the address stays whole.
        ini.setValue("GENERAL", key, ini.value("GENERAL", key));
        ASSERT_TRUE(ini.save());
        // Read from the disk again, with the comment option on, so the saved line is tested and
        // not the object's memory.
        EXPECT_EQ(rt::readProfileString(path("url.ini"), "general", key, QString(), true), QString::fromUtf8(c.value))
            << c.line;
    }
}

TEST_F(RtIni, KeyAddedInTheMiddleSectionAndNewFile)
{
    const QString file = path("lf.ini");
    writeAll(file, "[a]\nx=1\n\n[b]\ny=2\n");
    ASSERT_TRUE(rt::writeProfileString(file, "A", "z", QStringLiteral("3")));
    // The new key stands before the empty line that separates the sections, and the file's bare LF
    // line ends are kept.
    EXPECT_EQ(readAll(file), QByteArray("[a]\nx=1\nz=3\n\n[b]\ny=2\n"));

    const QString fresh = path("new.ini");
    ASSERT_TRUE(rt::writeProfileString(fresh, "GENERAL", "Meno", QStringLiteral("Ďurovič")));
    // A file made from nothing is written in Windows-1250 with CRLF line ends.
    EXPECT_EQ(readAll(fresh), rt::toCp1250(QStringLiteral("[GENERAL]\r\nMeno=Ďurovič\r\n")));
    EXPECT_EQ(rt::readProfileString(fresh, "general", "MENO"), QStringLiteral("Ďurovič"));

    rt::IniFile ini(file);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.keys("a"), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
    EXPECT_TRUE(ini.remove("a", "X"));
    EXPECT_FALSE(ini.contains("a", "x"));
    // The result tells whether there was a key to remove, so a second removal gives false.
    EXPECT_FALSE(ini.remove("a", "x"));
}

// Settings files hold the workstation's keys and logins: a file the program makes is its
// owner's alone from its creation, whatever the process's default mode; a file that is there
// keeps the mode its owner gave it.
TEST_F(RtIni, ANewFileIsTheOwnersAloneAndAnExistingOneKeepsItsMode)
{
    // Under this mask an ordinary new file would be readable by everyone, so an owner-only mode
    // can come only from the code under test. The call returns the former mask, which is put back
    // at the end.
    const mode_t before = ::umask(022);
    const QString fresh = path("objednavky.ini");
    EXPECT_TRUE(rt::writeProfileString(fresh, "GENERAL", "KLUC_HESIEL", QStringLiteral("tajny kluc")));
    // Qt reports the rights of the owner and of the current user separately; the test owns the
    // file, so both pairs are set.
    EXPECT_EQ(QFile::permissions(fresh), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                             | QFileDevice::WriteUser);
    EXPECT_EQ(rt::readProfileString(fresh, "GENERAL", "KLUC_HESIEL"), QStringLiteral("tajny kluc"));

    const QString shared = path("PARAMEUR.INI");
    writeAll(shared, "[GENERAL]\r\nDSN=x\r\n");
    const QFileDevice::Permissions given = QFile::permissions(shared);
    // The file must be readable by others beforehand, or an unchanged mode could not be told from
    // an owner-only one.
    ASSERT_TRUE(given & QFileDevice::ReadOther);
    EXPECT_TRUE(rt::writeProfileString(shared, "GENERAL", "HRMTLAC", QStringLiteral("tlac")));
    EXPECT_EQ(QFile::permissions(shared), given);

    // A save that cannot be made leaves no empty file behind.
    rt::IniFile missing(path("chyba/nove.ini"));
    missing.setValue("GENERAL", "A", QStringLiteral("1"));
    // The folder "chyba" does not exist: the value is accepted in memory and only the save fails.
    EXPECT_FALSE(missing.save());
    EXPECT_FALSE(QFile::exists(path("chyba/nove.ini")));
    ::umask(before);
}

TEST_F(RtIni, AFileFarLargerThanSettingsIsRefusedUnread)
{
    writeAll(path("huge.ini"), "[a]\r\nb=c\r\n" + QByteArray(5 * 1024 * 1024, ';'));
    // A device reports no size and never ends: what is read counts, not what the file says.
    for (const QString &name : {path("huge.ini"), QStringLiteral("/dev/zero")}) {
        rt::IniFile ini(name);
        EXPECT_FALSE(ini.load()) << name.toStdString();
        EXPECT_TRUE(ini.errorString().contains(QStringLiteral("4 MB"))) << name.toStdString();
        // The entry b=c stands at the very start of the large file, so getting the default shows
        // that nothing of a refused file is kept.
        EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("none")), QStringLiteral("none"));
    }
}

// A file of many sections is read section by section as a small one is, and a key written
// into one of them leaves every other section where it was.
TEST_F(RtIni, AFileOfManySectionsReadsAndWritesEachSection)
{
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    text += "[S5]\r\nk=second\r\n";
    writeAll(path("many.ini"), text);
    rt::IniFile ini(path("many.ini"));
    ASSERT_TRUE(ini.load());
    const QStringList sections = ini.sections();
    // The repeated name counts: 100000 sections and then [S5], which differs from [s5] only in
    // case.
    ASSERT_EQ(sections.size(), 100001);
    for (int i = 0; i < 100000; i += 997)
        ASSERT_EQ(ini.value(sections.at(i), QStringLiteral("k")), QString::number(i));
    EXPECT_EQ(ini.value(QStringLiteral("s5"), QStringLiteral("k")), QStringLiteral("5")); // the first of a name
    // These changes are never saved; the checks below read them back from the same object.
    ini.setValue(QStringLiteral("s10"), QStringLiteral("new"), QStringLiteral("x"));
    ini.setValue(QStringLiteral("added"), QStringLiteral("k"), QStringLiteral("y"));
    EXPECT_TRUE(ini.remove(QStringLiteral("s3"), QStringLiteral("k")));
    // Sections 9 and 11 are the neighbours of the one that gained a key, and 0 and 99999 are the
    // ends of the numbered ones. Section 3 lost its key, so it gives the empty default.
    for (int i : {0, 3, 9, 10, 11, 99999})
        EXPECT_EQ(ini.value(QStringLiteral("s%1").arg(i), QStringLiteral("k")), i == 3 ? QString() : QString::number(i)) << i;
    EXPECT_EQ(ini.value(QStringLiteral("s10"), QStringLiteral("new")), QStringLiteral("x"));
    EXPECT_EQ(ini.value(QStringLiteral("ADDED"), QStringLiteral("k")), QStringLiteral("y"));
}
