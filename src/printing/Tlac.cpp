#include "printing/Tlac.h"

#include "core/ArchivRoka.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/dbf/table.h"
#include "platform/office/office.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "printing/ZaklOknoTlac.h"
#include "publication/DMS.h"
#include "publication/WebSluzby.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {


QString anoNie(bool on)
{
    return on ? QStringLiteral("áno") : QStringLiteral("nie");
}

// A comparison with a fixed text holds when the text begins with it; an empty text
// matches no fixed text.
bool zacina(const QString &text, const QLatin1String &fixed)
{
    return !text.isEmpty() && text.startsWith(fixed);
}

bool jePrazdne(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

QString cisloText(const QVariant &number)
{
    if (jePrazdne(number))
        return QStringLiteral("0");
    if (number.typeId() == QMetaType::QString)
        return number.toString().remove(u' ');
    return rt::numberToText(number.toDouble());
}

// What the clerk is told when a printed document could not be filed in the archive's folder:
// that it was not filed, and which setting names the archive of this workstation.
QString nezalozenyDokument(const QString &folder)
{
    const QString koren = archivStanice();
    return QStringLiteral("Dokument sa vytlačil, do archívu dokumentov sa však neuložil: ")
        + (koren.isEmpty() ? QStringLiteral("archív tejto stanice nie je nastavený")
                           : QStringLiteral("priečinok archívu ") + folder + QStringLiteral(" nie je v archíve tejto stanice ")
                                 + koren)
        + QStringLiteral(".\nArchív stanice určuje nastavenie DMS v objednavky.ini (pri štarte s uziv.ini v PARAMEUR.INI).");
}

// The merge engines open templates from the template folder, documents of the archive
// and of the scratch folder, and nothing else; the template folder and the archive as the
// workstation's own INI names them, whatever a row of the office database says.
bool povolenaCesta(const QString &path)
{
    return jeVPriecinku(path, G_TEMPLATE_DIR) || jeVPriecinku(path, archivStanice())
           || jeVPriecinku(path, tlacovyPriecinok());
}

// A saved file as the clerk is told of it: where it stands on this computer from its root,
// also when the output folder is set relative to the office's folder; a path from the root
// as the settings name it.
QString ulozenyVSubore(const QString &path)
{
    const QString subor = os::mapPath(path);
    return QDir::isRelativePath(subor) ? QDir::toNativeSeparators(QFileInfo(subor).absoluteFilePath()) : path;
}

// A saved document that nothing opened: the clerk is told where to find it.
void ulozenyNeotvoreny(const QString &subor)
{
    OZT(QStringLiteral("Dokument je uložený"),
        QStringLiteral("Dokument bol uložený do súboru\n") + QDir::toNativeSeparators(QFileInfo(subor).absoluteFilePath())
            + QStringLiteral("\n\nNa tomto počítači nie je nastavený program, ktorý dokumenty tohto typu "
                             "otvára, preto sa dokument neotvoril. Otvorte ho, prosím, z uvedeného priečinka."));
}

bool zobraz(const QString &path)
{
    QString error;
    const QString subor = os::mapPath(path);
    // The desktop may find only later that no program opens the document.
    if (!office::showDocument(path, &error, [subor] { ulozenyNeotvoreny(subor); })) {
        // Saved, only not shown: the clerk is told where to find it, and the print stands.
        if (QFileInfo(subor).isFile() && os::checkStoredPath(path) == os::StoredPath::Document) {
            ulozenyNeotvoreny(subor);
            return true;
        }
        OZT(QStringLiteral("Chyba"), error.isEmpty() ? QStringLiteral("Dokument ") + path + QStringLiteral(" sa nedá zobraziť") : error);
        return false;
    }
    return true;
}

// The merge record without the padding of fixed-width columns: a text loses its trailing
// blanks, and a number written right-aligned loses its leading ones too, so "č. 7/2026"
// never prints as "č. 7     /2026".
office::Record bezVyplne(const office::Record &record)
{
    office::Record out;
    for (const QString &name : record.names()) {
        QString v = record.value(name);
        while (!v.isEmpty() && v.back().isSpace())
            v.chop(1);
        bool cislo = false;
        v.trimmed().toDouble(&cislo);
        out.set(name, cislo ? v.trimmed() : v);
    }
    return out;
}

// The work table's one row for the merge engines. False after a message.
bool pracovnyZaznam(office::Document &doc, const QString &caption, office::Record &record)
{
    if (!G_READ_CONNECTION)
        return false;
    sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
    s.execute();
    if (!SHOWSELERROR(s, false, false))
        return false;
    if (s.recCount() < 1) {
        doc.merge(s); // tells which template found no record
        OZT(caption, doc.errorString());
        return false;
    }
    s.first();
    record = bezVyplne(office::Record::fromSelect(s));
    return true;
}

// The merge source: the work table on the read connection, or hrmtlac.dbf of the direct
// printing path. False after a message.
bool zluc(office::Document &doc, const QString &caption)
{
    if (G_PRINT_THROUGH_SQL) {
        office::Record record;
        if (!pracovnyZaznam(doc, caption, record))
            return false;
        if (!doc.merge(record)) {
            OZT(caption, doc.errorString());
            return false;
        }
        return true;
    }
    dbf::Table table;
    // The table by its mapped path; a path as written when only that exists.
    const QString source = G_PRINT_OUTPUT_DIR + QStringLiteral("\\HRMTLAC.dbf");
    const QString mapped = os::mapPath(source);
    if (!table.open(QFileInfo::exists(mapped) ? mapped : source, dbf::Table::OpenMode::ReadOnly)) {
        OZT(caption, table.errorString());
        return false;
    }
    if (table.recordCount() < 1) {
        OZT(caption, QStringLiteral("Prázdny zdroj údajov ") + G_PRINT_OUTPUT_DIR + QStringLiteral("\\HRMTLAC.dbf"));
        return false;
    }
    table.goTop();
    // The texts are read in the code page the table's header names, the one they were
    // written in.
    if (!doc.merge(bezVyplne(office::Record::fromTable(table)))) {
        OZT(caption, doc.errorString());
        return false;
    }
    return true;
}

bool ulozDo(office::Document &doc, const QString &path, office::Document::Format format, const QString &caption)
{
    if (!doc.saveAs(path, format)) {
        OZT(caption, doc.errorString());
        return false;
    }
    return true;
}

// Steps shared by both engines: the template (or its .docx form), its bare name and the
// busy check of the scratch folder. False after a message.
bool pripravVzor(QString &path, QString &bare, const QString &caption)
{
    if (!QFileInfo::exists(os::mapPath(path))) {
        const QString x = path + u'x';
        if (!QFileInfo::exists(os::mapPath(x))) {
            OZT(caption, QStringLiteral("Vzor ") + x + QStringLiteral(" sa nenašiel"));
            return false;
        }
        path = x;
    }
    if (!povolenaCesta(path)) {
        OZT(caption, QStringLiteral("Vzor ") + path + QStringLiteral(" nie je v priečinku vzorov ani v archíve"));
        return false;
    }
    bare = holeMeno(path);
    if (bare.isEmpty()) {
        OZT(caption, QStringLiteral("Vzor ") + path + QStringLiteral(" nie je súbor"));
        return false;
    }
    const QString scratch = tlacovyPriecinok() + u'\\' + bare;
    if (QFileInfo::exists(os::mapPath(scratch)) && office::isDocumentInUse(scratch)) {
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Nezatvorený ") + scratch + QStringLiteral(" po predchádzajúcej tlači"));
        return false;
    }
    return true;
}

bool jePoukazLindavka(const QString &path)
{
    return profilInstalacie().poukazyAkoPlatobnePrikazy && path.toLower().contains(QLatin1String("poukaz"));
}

// The kind under which the archive records the document and the lookup looks for it.
QString druhDokladu(bool poukaz)
{
    return poukaz ? QStringLiteral("Platobný príkaz") : QStringLiteral("Objednávka");
}

// What the archive records of an order or a payment voucher.
struct DokladDms {
    QString tmst, cmbrozp, pozn, priezvisko, vystavovatel, vybavuje, typ, popis, rodcis;
    double suma = 0;
};

// Nothing where the document's sum could not be read (shown): the archive records a document
// with its own sum, never with 0.
std::optional<DokladDms> nacitajDoklad(const QVariant &number, bool poukaz)
{
    const QString t = tabulkaAgendy(poukaz ? QStringLiteral("platobne") : QStringLiteral("objednavky"));
    const QString c = QStringLiteral("cislo=")
        + (poukaz ? sql::quote(number.toString().trimmed()) : sql::number(qlonglong(number.toDouble())));
    auto text = [&t, &c](const char *column) { return SELECTVALUESTRING(t, QLatin1String(column), c); };
    const std::optional<QVariant> suma = SELECTVALUENUMERIC(t, QStringLiteral("p_dan"), c);
    if (!suma)
        return std::nullopt;
    DokladDms d;
    d.suma = suma->toDouble();
    d.tmst = text("tmst");
    d.cmbrozp = text("cmbrozp").trimmed();
    d.pozn = text("pozn").trimmed();
    d.priezvisko = text("priezvisko").trimmed();
    d.rodcis = text("rodcis");
    if (poukaz) {
        d.popis = text("predmet").trimmed();
        d.typ = QStringLiteral("položková");
        return d;
    }
    d.vystavovatel = text("vystavovatel").trimmed();
    d.vybavuje = text("cmbvybavuje").trimmed();
    const bool textova = text("chktextova") == QLatin1String(".T.");
    d.popis = text(textova ? "textovacast" : "predmet1").trimmed();
    d.typ = textova ? QStringLiteral("textová") : QStringLiteral("položková");
    return d;
}

// The archived document's path into the order's attachment column while that is empty.
bool zapisPrilohu(const QVariant &number, const QString &path)
{
    const QString c = QStringLiteral("cislo=") + sql::number(qlonglong(number.toDouble()));
    if (!SELECTVALUESTRING(tabulkaAgendy(QStringLiteral("objednavky")), QStringLiteral("location"), c).trimmed().isEmpty())
        return true;
    // A NULL location is as empty as a blank one.
    const QString stmt = QStringLiteral(" update ") + tabulkaAgendy(QStringLiteral("objednavky")) + QStringLiteral(" set location=")
        + sql::quote(path) + QStringLiteral(" where ") + c + QStringLiteral(" and (location is null or len(location)=0)");
    Transakcia t;
    if (!G_SHELL->STMTEXEC(stmt)) {
        t.ROLLBACK();
        return false;
    }
    return t.COMMIT();
}

bool vytvorScratch()
{
    return QDir().mkpath(os::mapPath(tlacovyPriecinok()));
}

// The office-suite route of both engines: the suite's copy of the template ("OFF_" in the
// order templates' folder) merged into the scratch folder and shown there, as the Word
// route shows its document; the automatic signature copy is only filed.
bool kancelarskyBalik(const QString &bare, bool onlyDms)
{
    const QString out = tlacovyPriecinok() + u'\\' + bare;
    if (OPENOFFICEREPLACE(QString(G_TEMPLATE_DIR + QStringLiteral("\\Objed\\OFF_") + bare), out,
                          QStringLiteral("c:\\tlac\\hrmtlac"))
        && !(G_AUTO_HEAD_APPROVAL && onlyDms))
        zobraz(out);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The work table and the order text

QString tlacTabulka()
{
    return tabulkaProcesu(QStringLiteral("wordsql"));
}

QStringList rozdelTextObjednavky(const QString &text, bool *tlacit)
{
    // A piece that goes on in the next one ends with a whole word, and the blank after it
    // begins the next piece: a template may print each piece in a paragraph of its own, and
    // the merge takes a piece without its trailing blanks (a char column pads them), so the
    // pieces merged one after another give the text back word for word. Only a word longer
    // than a piece is cut inside.
    const int n = int(text.size());
    QStringList pieces;
    int at = 0;
    for (int i = 0; i < 5; ++i) {
        int length = qMin(254, n - at);
        if (at + length < n) {
            int cut = length;
            while (cut > 0 && !(text.at(at + cut).isSpace() && !text.at(at + cut - 1).isSpace()))
                --cut;
            if (cut > 0)
                length = cut;
        }
        pieces << text.mid(at, length);
        at += length;
    }
    if (at < n) {
        const QString rest = text.mid(at);
        static const QRegularExpression blank(QStringLiteral("^[ \\t\\r\\n]*$"));
        if (!blank.match(rest).hasMatch()) {
            // The limit the pieces really hold: cutting at word ends may leave them fewer
            // than 1270 characters.
            const QString caption = QStringLiteral("Text objednávky presahuje %1 znakov").arg(at);
            const QString text = QStringLiteral("Pri tlači objednávky sa nevytlačí nasl.text:\r\n\r\n") + rest;
            if (tlacit)
                *tlacit = OZNAMOTAZKA(caption, text + QStringLiteral("\r\n\r\nChceš napriek tomu tlačiť ?"));
            else
                OZT(caption, text);
        }
    }
    return pieces;
}

QString PRIPRAVINSERTTEXTUOBJEDNAVKY(const QString &text)
{
    QString out;
    for (const QString &piece : rozdelTextObjednavky(text))
        out += u',' + sql::quote(piece);
    return out;
}

QString holeMeno(const QString &path)
{
    // The last part of the path however many folders come before it, written with
    // backslashes or slashes: the name always stays in the folder it is put in.
    QString name = path;
    name.replace(u'/', u'\\');
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    if (name.size() >= 2 && name.at(1) == u':') // "c:vzor.docx"
        name = name.mid(2);
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

QString menoDmsSuboru(const QString &bareName, const QString &numberText, bool order, const QString &centre)
{
    const QString lower = bareName.toLower();
    const QString ext = lower.contains(QLatin1String(".docx")) ? QStringLiteral(".docx") : QStringLiteral(".doc");
    const int dot = int(lower.lastIndexOf(u'.'));
    QString name = dot >= 0 ? lower.left(dot) : lower;
    if (order) {
        name.remove(QStringLiteral("_bezdph"));
        name.replace(QStringLiteral("kat"), QStringLiteral("ka"));
    }
    // Documents of the same number from offices with different cost centres share the
    // archive folder: the centre keeps their names apart. Without a centre the name is
    // the one the archive has always had.
    QString stredisko = centre.trimmed().toLower();
    for (QChar &c : stredisko)
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    if (!stredisko.isEmpty())
        name += u'_' + stredisko;
    // Five digits at least; a longer number is kept whole, never cut to its first five.
    const QString cislo = numberText.size() >= 5 ? numberText : RIGHTJUSTIFY(numberText, 5, QStringLiteral("0"));
    return name + u'_' + cislo + ext;
}

// ---------------------------------------------------------------------------------------
// The merge engines

bool RUNWORD(const QString &templatePath, const QString &macro, const QVariant &number, bool onlyDms)
{
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord ") + G_APP_TITLE,
               QStringLiteral("TlacVzor:") + templatePath + QStringLiteral(" Cislo:") + cisloText(number)
                   + QStringLiteral(" pMakro:") + macro,
               QStringLiteral("IbaDMS:") + anoNie(onlyDms) + QStringLiteral(" Tlac_cez_SQL:") + anoNie(G_PRINT_THROUGH_SQL)
                   + QStringLiteral(" G_DMS=") + G_DMS);
    const QString caption = QStringLiteral("Tlač dokumentu - chyba");
    QString path = templatePath;
    QString bare;
    if (!pripravVzor(path, bare, caption))
        return false;

    // Open-only (an archived document, no number) comes before the office-suite route: the
    // archived document is shown as it is at every installation.
    const bool archiv = !G_DMS.trimmed().isEmpty();
    if (archiv && jePrazdne(number))
        return zobraz(path);

    if (zacina(G_TEMPLATE_TYPE, QLatin1String("OFF")))
        return kancelarskyBalik(bare, onlyDms);

    office::Document doc;
    if (!doc.open(path)) {
        OZT(caption, doc.errorString());
        return false;
    }
    if (!zluc(doc, caption))
        return false;

    // Printed without filing: the document from the scratch folder.
    const auto bezArchivu = [&] {
        const QString out = tlacovyPriecinok() + u'\\' + bare;
        vytvorScratch();
        if (!ulozDo(doc, out, office::Document::Format::Docx, caption))
            return false;
        if (G_AUTO_HEAD_APPROVAL && onlyDms)
            return true;
        return zobraz(out);
    };
    if (!archiv || jePrazdne(number))
        return bezArchivu();

    const bool poukaz = jePoukazLindavka(path);
    // The year's folder, also for a year chosen after start-up.
    adresarDmsRoka();
    const QString folder = G_DMS.trimmed() + QStringLiteral("\\objednavky\\") + G_YEAR;
    const QString evc = poukaz ? number.toString().trimmed() : cisloText(number);
    const QString name = menoDmsSuboru(bare, evc, !poukaz, G_COST_CENTRE);
    const QString full = folder + u'\\' + name;
    // The office names the archive's folder; this workstation files into it only inside the
    // archive its own INI names. Printing never waits for that: without it the document is
    // printed as without an archive, and the clerk is told it was not filed and why.
    // An automatic signature copy is not told of: the order printed after it is, once.
    if (!jeVPriecinku(full, archivStanice())) {
        if (!onlyDms)
            OZT(QStringLiteral("Tlač dokumentu - upozornenie"), nezalozenyDokument(folder));
        return bezArchivu();
    }
    // The record is written only for a document that was really saved, and the document is
    // filed only with what its record needs read.
    const std::optional<DokladDms> dms = nacitajDoklad(number, poukaz);
    if (!dms || !ulozDo(doc, full, doc.templateFormat(), caption))
        return false;
    const DokladDms &d = *dms;
    NAPLN_DMS_METADATA(d.tmst, QStringLiteral("Vlastný"), druhDokladu(poukaz),
                       d.typ, d.cmbrozp, d.popis, evc, name, folder, d.pozn, G_YEAR.toInt(), d.suma, G_LOGGED_USER,
                       d.priezvisko, d.rodcis, d.vystavovatel, d.vybavuje);
    if (!poukaz && G_AUTO_ATTACHMENT && !zapisPrilohu(number, full))
        return false;
    if (G_AUTO_HEAD_APPROVAL && onlyDms) {
        DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord autprednosta"),
                   G_OFFICE_NAME + QStringLiteral(" IbaDMS:") + anoNie(onlyDms) + QStringLiteral(" return true"));
        return true;
    }
    return zobraz(full);
}

// A merged document the archive did not take, copied into the folder "nezapisane" of the
// print folder, which the emptying before each print leaves as it is; its path, or the
// document's own when the copy could not be made.
static QString odlozNezapisany(const QString &file)
{
    const QString priecinok = tlacovyPriecinok() + QStringLiteral("\\nezapisane");
    const QString kopia = priecinok + u'\\' + QFileInfo(os::mapPath(file)).fileName();
    if (!QDir().mkpath(os::mapPath(priecinok)))
        return file;
    QFile::remove(os::mapPath(kopia));
    return QFile::copy(os::mapPath(file), os::mapPath(kopia)) ? kopia : file;
}

bool RUNWORD_DMSSQL(const QString &templatePath, const QString &macro, const QVariant &number, bool onlyDms)
{
    const QString caption = QStringLiteral("Tlač dokumentu - chyba");
    QString path = templatePath;
    QString bare;
    if (!pripravVzor(path, bare, caption))
        return false;
    if (zacina(G_TEMPLATE_TYPE, QLatin1String("OFF")))
        return kancelarskyBalik(bare, onlyDms);
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord_DMSSQL"),
               QStringLiteral("TlacVzor:") + templatePath + QStringLiteral(" Cislo:") + cisloText(number),
               QStringLiteral("IbaDMS:") + anoNie(onlyDms));
    const auto koniec = [] {
        DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord_DMSSQL"), QStringLiteral("return true"));
        return true;
    };
    const bool archiv = !G_DMS.trimmed().isEmpty();
    if (archiv && jePrazdne(number)) {
        OZT(QStringLiteral("Tlač dokumentu - upozornenie"),
            QStringLiteral("Dokument nemá číslo, do archívu dokumentov sa nedá zapísať."));
        return true;
    }
    office::Document doc;
    if (!doc.open(path)) {
        OZT(caption, doc.errorString());
        return false;
    }
    if (macro != QLatin1String("TlacHromadna"))
        return koniec();
    if (!zluc(doc, caption))
        return false;
    vytvorScratch();
    if (!archiv) {
        // Without an archive the merged document is shown as the Word merge shows it.
        const QString out = tlacovyPriecinok() + u'\\' + bare;
        if (!ulozDo(doc, out, office::Document::Format::Docx, caption))
            return false;
        if (!(G_AUTO_HEAD_APPROVAL && onlyDms))
            zobraz(out);
        return koniec();
    }

    const bool poukaz = jePoukazLindavka(path);
    const QString evc = poukaz ? number.toString().trimmed() : cisloText(number);
    const QString file = tlacovyPriecinok() + u'\\' + menoDmsSuboru(bare, evc, !poukaz, G_COST_CENTRE);
    // Nothing is stored unless the merged document was really saved and what the archive
    // records of it was read.
    const std::optional<DokladDms> dms = nacitajDoklad(number, poukaz);
    if (!dms || !ulozDo(doc, file, doc.templateFormat(), caption))
        return false;
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord_DMSSQL"), QStringLiteral("saveas ") + file);
    const DokladDms &d = *dms;
    if (poukaz)
        zobraz(file);
    QString preco;
    const int id = WS_ZAPISDODMS(d.tmst, number, G_LOGGED_USER, os::mapPath(file), d.typ, d.popis, d.cmbrozp, d.pozn,
                                 d.vystavovatel, d.vybavuje, d.priezvisko, d.suma, d.rodcis, druhDokladu(poukaz), &preco);
    if (id == -1) {
        // Not filed: the document is kept where the next print leaves it, the clerk is told
        // once why and where, and it is shown (a voucher's was shown before the store).
        const QString kopia = odlozNezapisany(file);
        OZT(QStringLiteral("Zápis do archívu dokumentov - chyba"),
            QStringLiteral("Vytlačený dokument sa do archívu dokumentov nezapísal")
                + (preco.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + preco.trimmed())
                + QStringLiteral("\nDokument je uložený v súbore ") + ulozenyVSubore(kopia));
        if (!poukaz && !(G_AUTO_HEAD_APPROVAL && onlyDms))
            zobraz(kopia);
        return koniec();
    }
    if (poukaz) {
        WS_ZOBRAZDMS(id);
        return koniec();
    }
    if (G_AUTO_HEAD_APPROVAL && onlyDms) {
        DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("RunWord_DMSSQL"),
                   G_OFFICE_NAME + QStringLiteral(" IbaDMS:áno return true"));
        return true;
    }
    // The order's attachment is not set here: the stored file lies in the scratch folder,
    // which the next print empties, and an attachment that points there would be lost with it.
    WS_ZOBRAZDMS(id);
    return koniec();
}

bool OPENOFFICEREPLACE(const QVariant &templatePath, const QVariant &outputPath, const QVariant &)
{
    if (jePrazdne(templatePath)) {
        OZT(templatePath, QVariant(QStringLiteral("Nezadaná adresa DOC")));
        return false;
    }
    const QString tpl = templatePath.toString();
    const QString out = outputPath.toString();
    if (!jeVPriecinku(tpl, G_TEMPLATE_DIR) || !jeVPriecinku(out, tlacovyPriecinok())) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Vzor ") + tpl + QStringLiteral(" nie je v priečinku vzorov"));
        return false;
    }
    office::Document doc;
    if (!doc.open(tpl)) {
        OZT(QStringLiteral("Chyba"), doc.errorString());
        return false;
    }
    // The office-suite merge always reads the SQL work table.
    office::Record record;
    if (!pracovnyZaznam(doc, QStringLiteral("Chyba"), record))
        return false;
    if (!doc.merge(record)) {
        OZT(QStringLiteral("Chyba"), doc.errorString());
        return false;
    }
    vytvorScratch();
    if (!doc.saveAs(out)) {
        OZT(QStringLiteral("Chyba"), doc.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The report preview

bool sirokaObrazovka(const QSize &screen)
{
    return screen.height() > 0 && double(screen.width()) / double(screen.height()) >= 1.6;
}

bool pripravZostavu(report::Report &r, const QString &path, const QVariant &where, const QVariant &order,
                    const QVariant &title)
{
    if (!r.open(path))
        return false;
    // Every SQL section reads the system's database; dBase sections keep their table,
    // except the direct print's merge table, which lies in the print output folder the
    // settings name (where the print has just written it).
    r.setConnection(G_READ_CONNECTION);
    const report::Source &zdroj = r.definition().source;
    if (zdroj.kind == report::Source::Kind::Dbf
        && holeMeno(zdroj.table).compare(QLatin1String("hrmtlac.dbf"), Qt::CaseInsensitive) == 0)
        r.setTablePath(G_PRINT_OUTPUT_DIR + QStringLiteral("\\HRMTLAC.dbf"));
    if (!jePrazdne(where))
        r.setFilter(where.toString());
    if (!jePrazdne(order))
        r.setOrder(order.toString());
    if (!G_REPORT_ORDER_BY.trimmed().isEmpty())
        r.setOrder(G_REPORT_ORDER_BY);
    if (!G_REPORT_HEADER.trimmed().isEmpty())
        r.setVariable(QStringLiteral("hlavicka"), G_REPORT_HEADER);
    if (!jePrazdne(title))
        r.setVariable(QStringLiteral("nadpis"), title.toString());
    if (!G_REPORT_TITLE.trimmed().isEmpty())
        r.setVariable(QStringLiteral("nadpis"), G_REPORT_TITLE);
    r.setVariable(QStringLiteral("sucet"), G_REPORT_SUM.trimmed().isEmpty() ? QString() : G_REPORT_SUM);
    r.setVariable(QStringLiteral("GEuroKurz"), G_EURO ? QVariant(G_EURO_RATE) : QVariant(1));
    return true;
}

// The preview window over the prepared report, modal; then the report is closed.
static void ukazZostavu(report::Report &r)
{
    report::PreviewOptions options;
    options.caption = QStringLiteral("Zostava");
    if (const QScreen *screen = gui::clerksScreen(G_SHELL))
        options.facingPages = sirokaObrazovka(screen->size());
    // The report is read now: the wait and notice windows of its preparation do not stay
    // over it and the menu.
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
    if (!r.preview(G_SHELL, options))
        OZT(QStringLiteral("Chyba"), r.errorText());
    r.close();
}

void PREZERANIEZOSTAVY(const QString &path, const QVariant &where, const QVariant &order, const QVariant &title)
{
    report::Report r;
    if (!pripravZostavu(r, path, where, order, title)) {
        // The definition could not be read: the report layer says why.
        OZT(QStringLiteral("Chyba"), r.errorText());
        r.close();
        return;
    }
    ukazZostavu(r);
}

bool prezeranieZostavyZapisu(const QString &path, const QVariant &where, const QVariant &order, const QVariant &title)
{
    // The rows are read on the write connection, inside the transaction that wrote them:
    // another workstation's fill of the same report table waits until it ends.
    report::Report r;
    bool nacitana = pripravZostavu(r, path, where, order, title);
    if (nacitana) {
        r.setConnection(G_WRITE_CONNECTION);
        nacitana = r.run();
    }
    // The transaction ends before anything is shown, so nobody waits on a box or a preview.
    if (!G_SHELL || !G_SHELL->COMMIT()) {
        r.close();
        return false;
    }
    if (!nacitana) {
        OZT(QStringLiteral("Chyba"), r.errorText());
        r.close();
        return false;
    }
    // The preview shows the rows read above; it does not read the table again.
    ukazZostavu(r);
    return true;
}

// ---------------------------------------------------------------------------------------

void registrujTlac()
{
    auto &x = rozsirenia();
    x.RUNWORD = [](const QString &path, const QString &mode, const QVariant &number, bool onlyDms) {
        RUNWORD(path, mode, number, onlyDms);
    };
    x.RUNWORD_DMSSQL = [](const QString &path, const QString &mode, const QVariant &number, bool onlyDms) {
        RUNWORD_DMSSQL(path, mode, number, onlyDms);
    };
    x.PREZERANIEZOSTAVY = [](const QString &path, const QVariant &where, const QVariant &order, const QVariant &title) {
        PREZERANIEZOSTAVY(path, where, order, title);
    };
    x.prezeranieZostavyZapisu = [](const QString &path, const QVariant &where, const QVariant &order,
                                   const QVariant &title) { return prezeranieZostavyZapisu(path, where, order, title); };
}
