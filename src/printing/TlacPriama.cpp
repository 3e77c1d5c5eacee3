#include "printing/TlacPriama.h"

#include "core/DesatinyObjednavky.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/control.h"
#include "platform/os/paths.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "printing/TlacInterpreter.h"
#include "printing/ZaklOknoTlac.h"
#include "register/ZaklOkno.h"

#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool zacina(const QString &text, const char *fixed)
{
    return !text.isEmpty() && text.startsWith(QLatin1String(fixed));
}

bool jeRpt()
{
    return G_TEMPLATE_TYPE.trimmed().compare(QLatin1String("RPT"), Qt::CaseInsensitive) == 0;
}

dbf::Field pole(const QString &name, char type, int length, int decimals = 0)
{
    return dbf::Field{name, type, length, decimals};
}

// The unit-price variant: width and decimals, those the orders table keeps the prices with.
QPair<int, int> jcenaForma()
{
    const int d = desatinyJednotkovychCien();
    return {d > 2 ? 12 : 10, d};
}

// One record's values, field by field, gathered before anything is written: the table is
// then made with each text field as wide as its value needs (never narrower than its
// layout), so that no name, address or note is cut, and the clerk is told of any character
// that the table's code page cannot hold before anything is printed.
class Zapis
{
public:
    void put(const QString &name, const QVariant &value) { hodnoty_.append({name, value}); }
    const QList<QPair<QString, QVariant>> &hodnoty() const { return hodnoty_; }

private:
    QList<QPair<QString, QVariant>> hodnoty_;
};

// Fields whose width is part of what they say: the year of the table suffix is cut to its
// four characters on purpose.
bool pevnaSirka(const QString &name)
{
    return name.compare(QLatin1String("rok"), Qt::CaseInsensitive) == 0;
}

// What of the record's texts the table cannot hold, field by field: the characters the code
// page has no byte for ("pozn: ☺"), or a text longer than a character field can be (a memo
// holds any length); empty when every text fits.
QStringList nezapisatelne(const Zapis &z, const QList<dbf::Field> &fields, rt::CodePage codePage)
{
    QStringList out;
    for (const auto &[name, value] : z.hodnoty()) {
        if (value.typeId() != QMetaType::QString)
            continue;
        const auto field = std::find_if(fields.cbegin(), fields.cend(), [&name](const dbf::Field &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        const bool memo = field != fields.cend() && field->type == 'M';
        const QString text = value.toString();
        QString znaky;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            const QString ch = text.mid(i, pair ? 2 : 1);
            if (pair)
                ++i;
            // A character the code page has no byte for is written as "?".
            if (ch != u"?" && rt::fromUnicode(ch, codePage) == "?" && !znaky.contains(ch))
                znaky += ch;
        }
        if (!znaky.isEmpty())
            out << name + QStringLiteral(": ") + znaky;
        else if (!memo && rt::fromUnicode(text, codePage).size() > 254)
            out << name + QStringLiteral(": text dlhší ako 254 znakov, vytlačí sa jeho začiatok");
    }
    return out;
}

using Riadok = RiadokObjednavky;

// Writes the record: the table open in its layout is made anew with the text fields as wide
// as the values need, then the one record is appended and filled, and the table closed.
// Before that, a text with characters the table cannot hold is named to the clerk, who
// chooses whether to print it so. False (after a box) when anything failed or the clerk
// stopped; the table is closed either way.
bool zatvor(dbf::Table &table, const Zapis &z)
{
    const QString path = table.path();
    QList<dbf::Field> fields = table.fields();
    table.close();
    const rt::CodePage codePage = rt::CodePage::Windows1250;
    if (const QStringList zle = nezapisatelne(z, fields, codePage); !zle.isEmpty()) {
        if (!OZNAMOTAZKA(QStringLiteral("Upozornenie"),
                         QStringLiteral("Tieto údaje sa do tlačovej tabuľky (kódová stránka windows-1250) nedajú zapísať "
                                        "celé (znaky navyše by sa vytlačili ako \"?\"):")
                             + QStringLiteral("\r\n") + zle.join(QStringLiteral("\r\n"))
                             + QStringLiteral("\r\n\r\nChceš napriek tomu tlačiť ?")))
            return false;
    }
    for (const auto &[name, value] : z.hodnoty()) {
        for (dbf::Field &f : fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) != 0 || f.type != 'C' || f.decimals != 0 || pevnaSirka(name))
                continue;
            f.length = std::clamp(int(rt::fromUnicode(value.toString(), codePage).size()), f.length, 254);
        }
    }
    dbf::Table t;
    bool ok = t.create(path, fields, codePage) && t.append();
    QString chyba = ok ? QString() : t.errorString();
    for (const auto &[name, value] : z.hodnoty()) {
        if (!ok)
            break;
        if (!t.put(name, value)) {
            ok = false;
            chyba = name + QStringLiteral(": ") + t.errorString();
        }
    }
    if (!t.close() && ok) {
        ok = false;
        chyba = t.errorString();
    }
    if (!ok)
        OZT(hrmtlacCesta(), QStringLiteral("Chyba pri zápise ") + chyba);
    return ok;
}

void oznam(const QString &text)
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), text);
}

bool existujeVzor(const QString &path)
{
    const QString full = G_TEMPLATE_DIR + u'\\' + path;
    return QFileInfo::exists(os::mapPath(full)) || QFileInfo::exists(os::mapPath(full + u'x'));
}

QString tlac(const QString &type, const QString &path, const QVariant &number, const QString &kind = QString(),
             bool onlyDms = false)
{
    return G_SHELL ? G_SHELL->TLAC(type, path, number, kind, onlyDms) : QString();
}

} // namespace

QString hrmtlacCesta()
{
    return G_PRINT_OUTPUT_DIR + QStringLiteral("\\hrmtlac");
}

QList<dbf::Field> hrmtlacPolia(HrmtlacRozlozenie layout)
{
    QList<dbf::Field> f;
    if (layout == HrmtlacRozlozenie::poukaz) {
        f << pole("rodcis", 'C', 30) << pole("priezv", 'C', 75) << pole("predmet", 'C', 200)
          << pole("datvystav", 'C', 30) << pole("p_dan", 'C', 14) << pole("cent", 'C', 2)
          << pole("slovom", 'C', 100) << pole("slovomce", 'C', 100) << pole("pozn", 'C', 30) << pole("od", 'C', 2)
          << pole("sk", 'C', 1) << pole("tr", 'C', 1) << pole("pt", 'C', 1) << pole("pol", 'C', 9)
          << pole("hs", 'C', 4) << pole("cmbrozp", 'C', 30) << pole("uhrfakt", 'C', 14, 2)
          << pole("sumafakt", 'C', 14, 2) << pole("zvysp_dan", 'C', 14, 2) << pole("cislo", 'C', 10)
          << pole("ucet", 'C', 30) << pole("druh", 'C', 30) << pole("zdroj", 'C', 30) << pole("kodeu", 'C', 30)
          << pole("oddelenie", 'C', 35);
        return f;
    }
    const bool p15 = layout == HrmtlacRozlozenie::objednavka15;
    const int lines = p15 ? 15 : 10;
    const auto n = [](const char *base, int i) -> QString { return QString::fromLatin1(base) + QString::number(i); };
    f << pole("priezv", 'C', 30) << pole("ulica", 'C', 30) << pole("pscmesto", 'C', 30) << pole("cislo", 'N', 10);
    for (int i = 1; i <= lines; ++i)
        f << pole(n("predmet", i), 'C', 200);
    // Quantities hold the decimals the orders table keeps them with, as text of that width
    // like the prices; whole numbers stay numbers.
    const int dq = desatinyMnozstva();
    const auto mnozstvo = [dq](const QString &name) {
        return dq > 0 ? dbf::Field{name, 'C', sirkaMnozstva(dq), dq} : dbf::Field{name, 'N', sirkaMnozstva(0), 0};
    };
    for (int i = 1; i <= (p15 ? 15 : 11); ++i)
        f << mnozstvo(n("mnozstvo", i));
    if (p15)
        f << mnozstvo(QStringLiteral("mnozstvosp"));
    const auto jc = jcenaForma();
    for (int i = 1; i <= lines; ++i)
        f << pole(n("jcena", i), 'C', jc.first, jc.second);
    const int spoluDec = p15 ? 2 : desatinySpoluRiadkov();
    for (int i = 1; i <= lines; ++i)
        f << pole(n("spolu", i), 'C', 14, spoluDec);
    for (int i = 1; i <= 10; ++i)
        f << pole(n("dph", i), 'C', 14, 2);
    for (int i = 1; i <= 10; ++i)
        f << pole(n("bezdph", i), 'C', 14, 2);
    f << pole("p_dan", 'C', 14, 2) << pole("DPH", 'C', 14, 2) << pole("bezDPH", 'C', 14, 2)
      << pole("DodLehota", 'C', 50) << pole("cmbrozp", 'C', 80) << pole("oddelenie", 'C', 35);
    for (int i = 1; i <= lines; ++i)
        f << pole(n("mj", i), 'C', 5);
    // The order's text part whole in Text, a memo, whatever its length; Text1 to Text3 stay in
    // the layout, blank, so a template that merges all four prints it once.
    f << pole("DatVystav", 'C', 10) << pole("Text", 'M', 10) << pole("Text1", 'C', 254) << pole("Text2", 'C', 254)
      << pole("Text3", 'C', 254) << pole("Ucet", 'C', 6) << pole("meno", 'C', 40) << pole("icodod", 'C', 15)
      << pole("dicodod", 'C', 15) << pole("vybavuje", 'C', 100) << pole("odberatel", 'C', 30)
      << pole("telefon", 'C', 20) << pole("email", 'C', 40) << pole("pozn", 'C', 80) << pole("rok", 'C', 4);
    if (!p15)
        f << pole("zdroj", 'C', 30);
    return f;
}

bool otvorHrmtlac(dbf::Table &table, HrmtlacRozlozenie layout)
{
    const QString path = hrmtlacCesta();
    const QString file = os::mapPath(path);
    // The creation is not tested on its own: the open that follows tells.
    {
        dbf::Table created;
        created.create(file, hrmtlacPolia(layout), rt::CodePage::Windows1250);
        created.close();
    }
    if (!table.open(file)) {
        OZT(path, QStringLiteral("Chyba pri otvorení"));
        return false;
    }
    return true;
}

QString strPevne(double value, int width, int decimals)
{
    return rt::numberToText(value, width, decimals);
}

double dphZoSumy(double gross)
{
    return rt::round(gross / 120.0 * 20.0, 2);
}

PriamaObjednavka naplnHrmtlacObjednavka(dbf::Table &table, const QString &tmst, bool patnast)
{
    PriamaObjednavka o;
    sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tabulkaAgendy(QStringLiteral("objednavky"))
                                           + QStringLiteral(" where tmst=") + sql::quote(tmst));
    s.execute();
    if (!SHOWSELERROR(s, false, false)) {
        table.close();
        return o;
    }
    if (s.eof()) {
        // The order was deleted since the register was read: no record, no print.
        table.close();
        OZT(hrmtlacCesta(), QStringLiteral("Objednávka sa nenašla"));
        return o;
    }
    const Riadok r(s);
    // Every text is stored in the table's one code page, whatever the template type and
    // BezANSI2 say: the merge and the report definitions read it by the table's header, so
    // a text written in another code page would print garbled. The fifteen-line order
    // writes its fifteen lines for every template type: its report definition prints them.
    const int lines = patnast ? 15 : 10;
    const auto n = [](const char *base, int i) -> QString { return QString::fromLatin1(base) + QString::number(i); };
    const auto N = [](const char *base, int i) -> QString { return QString::fromLatin1(base).toUpper() + QString::number(i); };

    o.cislo = qlonglong(r.cislo(QStringLiteral("CISLO")));
    o.suma = r.cislo(QStringLiteral("P_DAN"));
    o.predmet1 = r.text(QStringLiteral("PREDMET1")).trimmed();
    o.textova = r.text(QStringLiteral("CHKTEXTOVA"));
    if (G_HAS_NO_VAT_COLUMN)
        o.bezdph = r.text(QStringLiteral("CHKBEZDPH"));

    Zapis z;
    z.put(QStringLiteral("priezv"), r.text(QStringLiteral("PRIEZVISKO")));
    z.put(QStringLiteral("ulica"), r.text(QStringLiteral("ULICA")));
    z.put(QStringLiteral("pscmesto"), r.text(QStringLiteral("PSCMESTO")));
    z.put(QStringLiteral("cislo"), double(o.cislo));
    for (int i = 1; i <= lines; ++i)
        z.put(n("predmet", i), r.text(N("predmet", i)).trimmed());
    const int dq = desatinyMnozstva();
    const auto mnozstvo = [dq](double q) { return dq > 0 ? QVariant(mnozstvoText(q, dq)) : QVariant(q); };
    for (int i = 1; i <= (patnast ? 15 : 11); ++i)
        z.put(n("mnozstvo", i), mnozstvo(r.cislo(N("mnozstvo", i))));
    if (patnast)
        z.put(QStringLiteral("mnozstvosp"), mnozstvo(r.cislo(QStringLiteral("MNOZSTVOSPOLU"))));
    const auto jc = jcenaForma();
    for (int i = 1; i <= lines; ++i)
        z.put(n("jcena", i), strPevne(r.cislo(N("jcena", i)), jc.first, jc.second));
    const int spoluDec = patnast ? 2 : desatinySpoluRiadkov();
    for (int i = 1; i <= lines; ++i)
        z.put(n("spolu", i), strPevne(r.cislo(N("spolu", i)), 14, spoluDec));
    for (int i = 1; i <= 10; ++i)
        z.put(n("dph", i), strPevne(dphZoSumy(r.cislo(N("spolu", i))), 14, 2));
    for (int i = 1; i <= 10; ++i) {
        const double g = r.cislo(N("spolu", i));
        z.put(n("bezdph", i), strPevne(g - dphZoSumy(g), 14, 2));
    }
    z.put(QStringLiteral("p_dan"), strPevne(o.suma, 14, 2));
    z.put(QStringLiteral("DPH"), strPevne(dphZoSumy(o.suma), 14, 2));
    z.put(QStringLiteral("bezDPH"), strPevne(o.suma - dphZoSumy(o.suma), 14, 2));
    z.put(QStringLiteral("DodLehota"), r.text(QStringLiteral("DODLEHOTA")));
    z.put(QStringLiteral("cmbrozp"), rozpoctovyRiadok(s));
    for (int i = 1; i <= lines; ++i)
        z.put(n("mj", i), r.text(N("mj", i)));
    z.put(QStringLiteral("DatVystav"), r.text(QStringLiteral("DATVYSTAV")));
    const QString text = r.text(QStringLiteral("TEXTOVACAST")).trimmed();
    if (!text.isEmpty())
        z.put(QStringLiteral("Text"), text);
    z.put(QStringLiteral("Ucet"), r.text(QStringLiteral("UCET")));
    z.put(QStringLiteral("oddelenie"), TLACODDELENIE());
    z.put(QStringLiteral("meno"), r.text(QStringLiteral("VYSTAVOVATEL")));
    z.put(QStringLiteral("icodod"), r.text(QStringLiteral("ICO_RC")));
    o.dicodod = dicoDodavatela(s, QStringLiteral("DANICO"));
    if (G_ADDRESS_BOOK && !patnast)
        o.dicodod = o.dicodod.trimmed();
    z.put(QStringLiteral("dicodod"), o.dicodod);
    const QString handler = r.text(QStringLiteral("CMBVYBAVUJE"));
    z.put(QStringLiteral("vybavuje"), handler.trimmed());
    const QString telefon = kontaktVybavujuceho(handler, QStringLiteral("telefon"));
    const QString email = kontaktVybavujuceho(handler, QStringLiteral("email"));
    z.put(QStringLiteral("odberatel"), r.text(QStringLiteral("CMBODBERATEL")).trimmed());
    z.put(QStringLiteral("telefon"), telefon);
    z.put(QStringLiteral("rok"), G_TABLE_SUFFIX);
    z.put(QStringLiteral("email"), email);
    z.put(QStringLiteral("pozn"), r.text(QStringLiteral("POZN")));
    if (!patnast)
        z.put(QStringLiteral("zdroj"), r.text(QStringLiteral("ZDROJ")));
    o.zapisana = zatvor(table, z);
    return o;
}

QString naplnHrmtlacPoukaz(dbf::Table &table, const QString &tmst)
{
    const QString name = tabulkaAgendy(QStringLiteral("platobne"));
    sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + name + QStringLiteral(" where tmst=")
                                           + sql::quote(tmst));
    s.execute();
    if (!SHOWSELERROR(s, false, false)) {
        table.close();
        return QString();
    }
    if (s.eof()) {
        table.close();
        OZT(hrmtlacCesta(), QStringLiteral("Platobný poukaz sa nenašiel"));
        return QString();
    }
    const Riadok r(s);
    const QString cislo = r.text(QStringLiteral("CISLO"));
    const QString suma = strPevne(r.cislo(QStringLiteral("P_DAN")), 14, 2);
    const QString eura = suma.trimmed().section(u'.', 0, 0);
    const QString centy = suma.right(2);
    const QString ucet = r.text(QStringLiteral("UCET")).trimmed();

    Zapis z;
    z.put(QStringLiteral("rodcis"), r.text(QStringLiteral("RODCIS")));
    z.put(QStringLiteral("priezv"), QString(r.text(QStringLiteral("PRIEZVISKO")).trimmed() + u','
                                                + r.text(QStringLiteral("ULICA")).trimmed() + u','
                                                + r.text(QStringLiteral("PSCMESTO")).trimmed()));
    z.put(QStringLiteral("predmet"), r.text(QStringLiteral("PREDMET")));
    z.put(QStringLiteral("datvystav"), r.text(QStringLiteral("DATVYSTAV")));
    z.put(QStringLiteral("p_dan"), eura);
    z.put(QStringLiteral("cent"), centy);
    z.put(QStringLiteral("pozn"), r.text(QStringLiteral("POZN")));
    for (const char *k : {"od", "sk", "tr", "pt", "hs"})
        z.put(QString::fromLatin1(k), r.text(QString::fromLatin1(k).toUpper()));
    z.put(QStringLiteral("ucet"), ucet);
    QString pol = r.text(QStringLiteral("POL"));
    if (G_PRINT_DEPARTMENT.toLower().contains(QStringLiteral("sociálnych vecí")) && ucet.size() > 3)
        pol = pol + u'/' + ucet.right(2);
    z.put(QStringLiteral("pol"), LEFTJUSTIFY(pol, 9));
    z.put(QStringLiteral("cmbrozp"), r.text(QStringLiteral("CMBROZP")));
    z.put(QStringLiteral("uhrfakt"), strPevne(r.cislo(QStringLiteral("UHRFAKT")), 14, 2));
    z.put(QStringLiteral("sumafakt"), strPevne(r.cislo(QStringLiteral("SUMAFAKT")), 14, 2));
    z.put(QStringLiteral("zvysp_dan"), strPevne(r.cislo(QStringLiteral("ZVYSP_DAN")), 14, 2));
    z.put(QStringLiteral("cislo"), cislo);
    z.put(QStringLiteral("druh"), r.text(QStringLiteral("DRUHPLATBY")));
    z.put(QStringLiteral("zdroj"), r.text(QStringLiteral("ZDROJ")));
    z.put(QStringLiteral("kodeu"), r.text(QStringLiteral("KODEU")));
    z.put(QStringLiteral("oddelenie"), TLACODDELENIE());
    const auto slovom = [&](const QString &number, const QString &unit) {
        const VysledokPro v = VYKONAJPRO(&s, name, true, QStringLiteral("Program"), QStringLiteral("SLOVNE"), number,
                                         unit, nullptr, QVariant(), 100);
        return v.hodnota.isValid() ? v.hodnota.toString() : QString();
    };
    z.put(QStringLiteral("slovom"), slovom(eura, QStringLiteral("[ Eur]")));
    // A voucher below 0 that has no whole euro says its sign with the cents.
    const bool bezEur = eura == u"-0" || eura == u"0";
    z.put(QStringLiteral("slovomce"),
          slovom(r.cislo(QStringLiteral("P_DAN")) < 0 && bezEur ? u'-' + centy : centy, QStringLiteral("[ cent]")));
    if (!zatvor(table, z))
        return QString();
    return cislo.isNull() ? QStringLiteral("") : cislo;
}

QPair<QString, QString> vzorTlac15(const QString &textFlag, const QString &vatFree)
{
    const bool textova = textFlag == QLatin1String(".T.");
    if (jeRpt())
        return {QStringLiteral("rpt"), textova ? QStringLiteral("Objed\\ObjednavkaT.rpt") : QStringLiteral("Objed\\Objednavka15.rpt")};
    const bool bez = G_HAS_NO_VAT_COLUMN && vatFree == QLatin1String(".T.");
    if (textova) {
        if (bez && existujeVzor(QStringLiteral("Objed\\ObjednavkaT_bezDPH.doc")))
            return {QStringLiteral("doc"), QStringLiteral("Objed\\ObjednavkaT_bezDPH.doc")};
        return {QStringLiteral("doc"), QStringLiteral("Objed\\ObjednavkaT.doc")};
    }
    if (bez && existujeVzor(QStringLiteral("Objed\\Objednavka_bezDPH.doc")))
        return {QStringLiteral("doc"), QStringLiteral("Objed\\Objednavka_bezDPH.doc")};
    return {QStringLiteral("doc"), QStringLiteral("Objed\\Objednavka15.doc")};
}

namespace {

// After the order's record: the approval and signature warnings, the automatic signature
// copy and the hand-over of the print.
void odovzdajObjednavku(const PriamaObjednavka &o, const QString &tmst, QString kind)
{
    const QString bezdph = priznakBezDphObjednavky(o.bezdph, o.dicodod);
    const QString cislo = QString::number(o.cislo);
    if (kind == QLatin1String("prednosta")) {
        // A count that failed was said as such, and claims nothing of the approval.
        const std::optional<int> n =
            SELECTPOCET(QStringLiteral("DOKLADY_OBEH"), QStringLiteral("ID_EXT_APP=") + sql::quote(tmst) + QStringLiteral(" and stav='V'"));
        if (n == 0)
            OZT(G_OFFICE_NAME + QStringLiteral("-Upozornenie"),
                QStringLiteral("Objednávka ") + cislo + QStringLiteral(" neprešla schvaľovacím procesom"));
        if (o.suma > G_MAYOR_LIMIT)
            kind = QStringLiteral("starosta");
    }
    if (G_AUTO_HEAD_APPROVAL && zacina(G_DOCUMENT_CIRCULATION, "ANO")) {
        if (kind == QLatin1String("prednosta") || kind == QLatin1String("starosta")) {
            // A count that failed was said as such: it proves no signature, nor claims none.
            const std::optional<int> n = podpisoveKroky(tmst, kind);
            if (n && *n <= 0)
                OZT(G_OFFICE_NAME + QStringLiteral(" - Upozornenie"), QStringLiteral("Objednávka nebola podpísaná"));
        } else {
            automatickaPodpisovaKopia(QStringLiteral("Objed\\"), o.textova, o.predmet1, bezdph, o.suma, o.cislo);
        }
    }
    if (jeRpt()) {
        tlac(QStringLiteral("rpt"),
             o.textova == QLatin1String(".T.") ? QStringLiteral("Objed\\ObjednavkaT.rpt") : QStringLiteral("Objed\\Objednavka.rpt"),
             o.cislo);
    } else {
        const QString vzor = VYBERVZOROBJEDNAVKY(o.textova, o.predmet1, bezdph, kind, o.suma);
        oznam(QStringLiteral("Príprava dokumentu pre ") + kind + u'-' + vzor);
        tlac(QStringLiteral("doc"), QStringLiteral("Objed\\") + vzor, o.cislo, kind);
    }
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

QString captionOf(W_ZAKL &window)
{
    gui::Control *c = window.control(QStringLiteral("BTNTLAC"));
    return c ? c->caption() : QString();
}

QString tmstOf(W_ZAKL &window)
{
    return window.ZOZNAM ? window.ZOZNAM->TMST().toString() : QString();
}

} // namespace

namespace {

// The print of one record of either order form or of a voucher: the fifteen-line form
// fills its own layout and prints its own template, the ten-line form goes through the
// approval and signature steps first.
bool tlacZaznamu(const QString &caption, const QString &tmst, const QString &kind, bool patnast)
{
    const bool objednavka = caption.contains(QLatin1String("objed"));
    const HrmtlacRozlozenie rozlozenie = !objednavka ? HrmtlacRozlozenie::poukaz
                                         : patnast   ? HrmtlacRozlozenie::objednavka15
                                                     : HrmtlacRozlozenie::objednavka;
    dbf::Table table;
    if (!otvorHrmtlac(table, rozlozenie))
        return false;
    if (!G_READ_CONNECTION) {
        table.close();
        return false;
    }
    if (objednavka) {
        const PriamaObjednavka o = naplnHrmtlacObjednavka(table, tmst, patnast);
        if (!o.zapisana)
            return false;
        if (patnast) {
            const auto v = vzorTlac15(o.textova, o.bezdph);
            tlac(v.first, v.second, o.cislo);
        } else {
            odovzdajObjednavku(o, tmst, kind);
        }
        return true;
    }
    const QString cislo = naplnHrmtlacPoukaz(table, tmst);
    if (cislo.isNull())
        return false;
    tlac(QStringLiteral("doc"), QStringLiteral("Platobne\\Poukaz.doc"), cislo);
    return true;
}

} // namespace

bool tlacPriamaZaznamu(const QString &caption, const QString &tmst, QString kind)
{
    if (kind.isNull())
        kind = QStringLiteral("");
    return tlacZaznamu(caption, tmst, kind, false);
}

bool tlacPriama15Zaznamu(const QString &caption, const QString &tmst) { return tlacZaznamu(caption, tmst, QString(), true); }

bool btnTlacPriama(W_ZAKL &window, const QString &kind)
{
    return tlacPriamaZaznamu(captionOf(window), tmstOf(window), kind);
}

bool btnTlac15Priama(W_ZAKL &window)
{
    return tlacPriama15Zaznamu(captionOf(window), tmstOf(window));
}

void registrujTlacPriamu()
{
    tlacPriama() = [](W_ZAKL &window, const QString &kind) { btnTlacPriama(window, kind); };
    tlacPriama15() = [](W_ZAKL &window) { btnTlac15Priama(window); };
}
