/*
 * Seeds an accounting year with postings, accounting documents, contracts, vouchers and orders,
 * starts the application on it, and checks a budget table against separately computed lines.
 * SetUp() fills the database and start() writes the login file and runs the application.
 * pracovna() then reads the lines a table holds, model() works out the expected ones from the
 * source tables, and porovnaj() compares the two as text. Budget lines, postings and documents
 * meet through one fixed-width key, so the widths in Riadok::kluc() and those model() uses for
 * postings must stay in step.
 */
#include "budget_fixture.h"

#include "admin/Servis.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "support/stored_sums.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

using namespace budgettest;

namespace budgettest {

// Gives exactly the asked width: shorter text is filled with spaces on the right and longer text
// is cut. Without the cut, one overlong field would shift the rest of a joined key.
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// Joins the nine budget fields into a 32-character key, in upper case so that matching ignores
// case. Padding makes an empty field equal to one stored with trailing blanks, and keeps
// neighbouring fields from running together.
QString Riadok::kluc() const
{
    return (pad(pol, 6) + pad(od, 2) + pad(sk, 1) + pad(tr, 1) + pad(pt, 1) + pad(hs, 4) + pad(ucet, 6) + pad(zdroj, 4)
            + pad(kodeu, 7))
        .toUpper();
}

// Renders a line for porovnaj(), with sums at two decimals so that floating-point noise below a
// cent does not count as a difference. A NULL cerpanie prints differently from 0.00, and since
// model() never sets that flag, a NULL in the table shows up as a mismatch.
QString Riadok::text() const
{
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    return kluc() + u'|' + popis.trimmed() + u'|' + n(rozpocet) + u'|' + (cerpanieNull ? QStringLiteral("NULL") : n(cerpanie))
        + u'|' + n(objednavky) + u'|' + n(zmluvy) + u'|' + n(platobne) + u'|' + n(rozne);
}

} // namespace budgettest

namespace {

QString s(const QVariant &v)
{
    return v.toString();
}

// The rows of a select as lists of values.
QList<QVariantList> riadky(sql::Connection &c, const QString &select)
{
    QList<QVariantList> out;
    sql::Select q(c, select);
    if (!q.execute()) {
        ADD_FAILURE() << q.errorInfo().text().toStdString() << "\nin: " << select.toStdString();
        return out;
    }
    for (q.first(); !q.eof() && q.recCount() > 0; q.next())
        out << q.row();
    return out;
}

// Rounds to cents, halves away from zero, which removes the residue of adding doubles.
double suma(double a)
{
    return std::round(a * 100.0) / 100.0;
}

} // namespace

// The base fixture must come first, because the inserts need its database and the year and month
// values it works with. The shell state is copied before anything is registered, so that
// TearDown() can put it back.
void BudgetFixture::SetUp()
{
    DemoOfficeFixture::SetUp();
    if (HasFatalFailure())
        return;
    // What a test hands over to the shell beyond this is taken back when it ends.
    savedShell_ = rozsirenia();
    registrujRozpocet();
    // These tests set the documents' paid and remaining sums by hand and have no invoices to
    // work them out from: the budget check counts the sums as stored, and the budget page
    // lists them as stored (the recomputation is the reconciliation's, which these tests do
    // not link).
    sumy_.emplace();
    ponechajZvyskyRozpoctu();

    // The login against the user-code table, from uziv.ini.
    registrujAdmin();

    const QString y = year();
    const QString sfx = suffix();
    const QString m = QString::number(mesiac());
    const QString im = QString::number(inyMesiac());
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')"));

    // Postings in every state; 'X' does not count. One on a key without a budget line, and
    // two on the lines of centre 1105.
    const QString ro = QStringLiteral("insert into ") + accountingDatabase() + QStringLiteral(".dbo.trans_ro") + y
        + QStringLiteral(" (IDPOLro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro, FKUro) values ");
    // T1 and T2 share a key and add 200.00 to it, while T3 on the same key adds nothing. The
    // function code is given with and without its trailing blank ('0510 ' and '1070'), which the
    // padding of the key evens out.
    for (const QString &v : {
             QStringLiteral("('T1','632001','01116','0100','502000','41','1.1',100.00,'N','')"),
             QStringLiteral("('T2','632001','01116','0100','502000','41','1.1',100.00,'V','')"),
             QStringLiteral("('T3','632001','01116','0100','502000','41','1.1',50.00,'X','')"),
             QStringLiteral("('T4','633009','01116','0100','501000','41','1.1',77.70,'N','')"),
             QStringLiteral("('T5','611000','01116','0100','999999','41','1.1',10.00,'U','')"),
             QStringLiteral("('T6','642026','1070','1105','05','111','',25.00,'U','')"),
             QStringLiteral("('T7','642026','1070','1105','07','111','',30.00,'U','')"),
             QStringLiteral("('T8','633006','0510 ','0300','501000','41','3.1',11.11,'V','')"),
         })
        exec(ro + v);

    // The accounting documents of the social-benefit accounts.
    const QString dc = QStringLiteral("insert into ") + accountingDatabase() + QStringLiteral(".dbo.trans_dc") + y
        + QStringLiteral(" (IDdc, udal, suma) values ");
    // D1 and D2 share an account and add up to 200.00, which becomes the budget of centre 1103. D3
    // and D4 feed accounts 01 and 42 of centre 1105, D5 centre 1102 and D6 centre 1104.
    for (const QString &v : {QStringLiteral("('D1','357 410',120.50)"), QStringLiteral("('D2','357 410',79.50)"),
                             QStringLiteral("('D3','357 501',300.00)"), QStringLiteral("('D4','357 542',42.42)"),
                             QStringLiteral("('D5','357 600',15.00)"), QStringLiteral("('D6','357 420',7.00)")})
        exec(dc + v);

    // Contracts, vouchers and miscellaneous documents.
    const QString k = QStringLiteral(" (tmst, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, uhrfakt, zvysp_dan, ");
    exec(QStringLiteral("insert into dod_zmluvy") + y + k
         + QStringLiteral("zvys_splatne) values ('Z1','637004','05','1','0','','0300','518000','41','3.1',1000,200,800,") + m
         + u')');
    // Same key as Z1 but the other month: the two commit 800 + 150 = 950.00 when no month is
    // chosen, and only 800.00 for the month of Z1.
    exec(QStringLiteral("insert into dod_zmluvy") + y + k
         + QStringLiteral("zvys_splatne) values ('Z2','637004','05','1','0','','0300','518000','41','3.1',150,0,150,") + im
         + u')');
    exec(QStringLiteral("insert into dod_zmluvy") + y + k
         + QStringLiteral("zvys_splatne) values ('Z3','632003','01','1','1','6','0100','518000','41','1.1',333.33,0,333.33,")
         + im + u')');
    exec(QStringLiteral("insert into platobne") + y + k
         + QStringLiteral("MesiacPlnenia) values ('P1','632001','01','1','1','6','0100','502000','41','1.1',45.50,0,45.50,") + m
         + u')');
    // A voucher on the non-budget line does count there, unlike the order O1 below, so the two
    // together show that only orders are left out of centre 9999.
    exec(QStringLiteral("insert into platobne") + y + k
         + QStringLiteral("MesiacPlnenia) values ('P2','999999','','','','','9999','','','',12,0,12,") + m + u')');
    // P3 and P4 are fully paid, so they commit nothing, but their paid 40 + 60 adds 100.00 to the
    // spending of account 05 in centre 1105. With posting T6 on the same line that makes 125.00.
    exec(QStringLiteral("insert into platobne") + y + k
         + QStringLiteral("MesiacPlnenia) values ('P3','642026','10','7','0','','1105','05','111','',40,40,0,") + im + u')');
    exec(QStringLiteral("insert into platobne") + y + k
         + QStringLiteral("MesiacPlnenia) values ('P4','642026','10','7','0','','1105','05','111','',60,60,0,") + im + u')');
    // The account is 07 but the centre is 0400, so the paid 5 must not reach account 07 of centre
    // 1105.
    exec(QStringLiteral("insert into platobne") + y + k
         + QStringLiteral("MesiacPlnenia) values ('P5','635006','08','2','0','','0400','07','41','4.1',5,5,0,") + m + u')');
    exec(QStringLiteral("insert into rozne") + y + k
         + QStringLiteral("korekcia) values ('R1','642001','08','1','0','','0400','548000','41','4.2',250,0,250,0)"));

    // Orders: one on the non-budget line, one in another month.
    const QString o = QStringLiteral("insert into objednavky") + sfx + k + QStringLiteral("MesiacPlnenia) values ");
    exec(o + QStringLiteral("('O1','999999','','','','','9999','','','',99,0,99,") + m + u')');
    exec(o + QStringLiteral("('O2','632001','01','1','1','6','0100','502000','41','1.1',10,0,10,") + im + u')');
}

// Takes things down in reverse: the application goes while the stored sums, the shell
// registrations and the base fixture are still in place.
void BudgetFixture::TearDown()
{
    app_.reset();
    sumy_.reset();
    rozsirenia() = savedShell_;
    DemoOfficeFixture::TearDown();
}

// Adds the field formats and a test presenter on top of the seeded budget data, and stops early if
// the base set-up failed fatally.
void BudgetWindowFixture::SetUp()
{
    BudgetFixture::SetUp();
    if (HasFatalFailure())
        return;
    registerFieldFormats();
    presenter_ = std::make_unique<gui::testing::TestPresenter>();
}

// The base goes first because it destroys the application; the presenter has to outlive it.
void BudgetWindowFixture::TearDown()
{
    BudgetFixture::TearDown();
    presenter_.reset();
}

// Puts each caption or text on a line of its own; with no boxes shown the result is empty.
std::string boxes(const gui::testing::TestPresenter &p)
{
    std::string all;
    for (const QString &b : p.captionsAndTexts())
        all += b.toStdString() + "\n";
    return all;
}

// A missing line is reported as a non-fatal failure, so the test continues after it and later
// checks may fail as a consequence.
void vyber(gui::Control &list, const QString &begin)
{
    if (!gui::testing::chooseBeginning(list, begin))
        ADD_FAILURE() << "no line " << begin.toStdString() << " in " << list.name().toStdString();
}

// Fills the global selection in the field order of Riadok::kluc(): pol, od, sk, tr, pt, hs, ucet,
// zdroj, kodeu. A list shorter than nine leaves the remaining globals empty, so an empty list
// clears the selection.
void nastavVybranyRiadok(const QStringList &kody)
{
    QString *const ciele[] = {&G_SELECTED_POL, &G_SELECTED_OD,   &G_SELECTED_SK,    &G_SELECTED_TR,   &G_SELECTED_PT,
                              &G_SELECTED_HS,  &G_SELECTED_UCET, &G_SELECTED_ZDROJ, &G_SELECTED_KODEU};
    for (int i = 0; i < 9; ++i)
        *ciele[i] = kody.value(i);
}

// Removes the parameter row that SetUp() inserted, so it has an effect only after SetUp().
void BudgetFixture::bezKontroly()
{
    exec(QStringLiteral("delete from PARAMSAM where KOD='KontrolaUcto'"));
}

// Writes a single login line, the user padded or cut to 20 characters followed by the same name in
// lower case, and returns what the application's start-up reports. False also comes back when the
// login file cannot be opened.
bool BudgetFixture::start(const QString &user)
{
    QFile ini(filePath(QStringLiteral("uziv.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write((pad(user, 20) + user.toLower()).toUtf8() + "\r\n");
    // Closing flushes the line to disk before the application is created and can read it.
    ini.close();
    // On a second call the new application is constructed before the previous one is destroyed.
    app_ = std::make_unique<APP>();
    return app_->spustenie();
}

// Reads columns by position, so the select list and the indexes below must change together. The
// table name goes into the statement as it is given.
QList<Riadok> BudgetFixture::pracovna(const QString &table)
{
    QList<Riadok> out;
    for (const QVariantList &r :
         riadky(db(), QStringLiteral("select hs,rozpocet,cerpanie,objednavky,zmluvy,platobne,rozne,ucet,popis,od,sk,tr,pt,pol,zdroj,kodeu from ")
                          + table)) {
        Riadok x;
        x.hs = s(r[0]);
        x.rozpocet = r[1].toDouble();
        x.cerpanie = r[2].toDouble();
        x.cerpanieNull = !r[2].isValid();
        x.objednavky = r[3].toDouble();
        x.zmluvy = r[4].toDouble();
        x.platobne = r[5].toDouble();
        x.rozne = r[6].toDouble();
        x.ucet = s(r[7]);
        x.popis = s(r[8]);
        x.od = s(r[9]);
        x.sk = s(r[10]);
        x.tr = s(r[11]);
        x.pt = s(r[12]);
        x.pol = s(r[13]);
        x.zdroj = s(r[14]);
        x.kodeu = s(r[15]);
        out << x;
    }
    return out;
}

// Computes the expected lines in steps whose order matters: first the full set of lines, then the
// budgets taken from documents, then spending and commitments, and last the paid sums of centre
// 1105. The switches in the Model argument decide which of the later steps run.
QList<Riadok> BudgetFixture::model(const Model &m)
{
    const QString y = year();
    const QString db = accountingDatabase();
    // An empty list of centres means no restriction.
    auto povolene = [&](const QString &hs) { return m.strediska.isEmpty() || m.strediska.contains(hs); };
    QList<Riadok> lines;

    // The year's lines of the accounting budget.
    for (const QVariantList &r : riadky(this->db(), QStringLiteral("select rok,UZIV,AKT,pol,rozbor,org,hs,ucet,popis,od,sk,tr,pt,zdroj,kodeu,ru,cerp_rs from ")
                                                      + db + QStringLiteral(".dbo.rozp2004"))) {
        // A NULL in UZIV, rozbor or org drops the row, while an empty or blank value keeps it.
        if (s(r[0]).trimmed() != y || !r[1].isValid() || !s(r[1]).trimmed().isEmpty() || s(r[2]).trimmed() != QLatin1String("A"))
            continue;
        // Only items whose first digit is 6 or higher pass: 637004 does, 500000 does not, and an
        // empty or non-numeric start converts to 0 and is dropped.
        if (s(r[3]).left(1).toInt() < 6 || !r[4].isValid() || !s(r[4]).trimmed().isEmpty() || !r[5].isValid()
            || !s(r[5]).trimmed().isEmpty())
            continue;
        if (!m.strediska.isEmpty() && !m.strediska.contains(s(r[6]).trimmed()))
            continue;
        Riadok x;
        x.pol = s(r[3]);
        x.hs = s(r[6]);
        x.ucet = s(r[7]);
        x.popis = s(r[8]);
        x.od = s(r[9]);
        x.sk = s(r[10]);
        x.tr = s(r[11]);
        x.pt = s(r[12]);
        x.zdroj = s(r[13]);
        x.kodeu = s(r[14]);
        x.rozpocet = r[15].toDouble();
        // The stored spending stays in the result only when the posting step below is switched
        // off, since that step overwrites it.
        x.cerpanie = r[16].toDouble();
        lines << x;
    }
    if (povolene(QStringLiteral("9999"))) {
        Riadok x;
        x.hs = QStringLiteral("9999");
        x.pol = QStringLiteral("999999");
        x.popis = QStringLiteral("Nerozpočtová položka");
        lines << x;
    }

    // The accounting documents by account text.
    QHash<QString, double> doklady;
    // Summed per account text with the blank inside it kept, as in '357 410', which is why the
    // lookups below spell the account that way.
    for (const QVariantList &r : riadky(this->db(), QStringLiteral("select udal, suma from trans_dc") + y))
        doklady[s(r[0]).trimmed()] += r[1].toDouble();

    if (povolene(QStringLiteral("1105"))) {
        // One line for each two-digit account from 01 to 99, whether or not a document exists for
        // it.
        for (int n = 1; n <= 99; ++n) {
            Riadok x;
            x.hs = QStringLiteral("1105");
            x.ucet = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            x.popis = QStringLiteral("Soc.dávky");
            x.od = QStringLiteral("10");
            x.sk = QStringLiteral("7");
            x.tr = QStringLiteral("0");
            x.pol = QStringLiteral("642026");
            x.zdroj = QStringLiteral("111");
            lines << x;
        }
    }
    // ucet is the account as the budget line holds it, udal the same account with the blank used
    // in the documents.
    const struct {
        const char *hs, *ucet, *pol, *popis, *udal;
    } pevne[] = {{"1102", "357600", "637014", "Stravovanie", "357 600"},
                 {"1103", "357410", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 410"},
                 {"1104", "357420", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 420"}};
    for (const auto &p : pevne) {
        const QString hs = QString::fromUtf8(p.hs);
        if (!povolene(hs))
            continue;
        // A line already taken from the accounting budget with the same centre, item and account
        // is kept, and no second one is added.
        const bool je = std::any_of(lines.begin(), lines.end(), [&](const Riadok &r) {
            return r.hs.trimmed() == hs && r.pol.trimmed() == QLatin1String(p.pol) && r.ucet.trimmed() == QLatin1String(p.ucet);
        });
        if (je)
            continue;
        Riadok x;
        x.hs = hs;
        x.ucet = QString::fromUtf8(p.ucet);
        x.popis = QString::fromUtf8(p.popis);
        x.od = QStringLiteral("10");
        x.sk = QStringLiteral("7");
        x.tr = QStringLiteral("0");
        x.pol = QString::fromUtf8(p.pol);
        x.zdroj = QStringLiteral("111");
        lines << x;
    }
    // Compares the full classification, not just centre and item. A line of centre 1103 with
    // another source than 111 therefore suppresses the fixed line above, yet keeps its own budget.
    auto socialny = [](const Riadok &r, const QString &hs, const QString &pol) {
        return r.hs.trimmed() == hs && r.pol.trimmed() == pol && r.od.trimmed() == QLatin1String("10")
            && r.sk.trimmed() == QLatin1String("7") && r.tr.trimmed() == QLatin1String("0") && r.pt.trimmed().isEmpty()
            && r.zdroj.trimmed() == QLatin1String("111");
    };
    // Budgets from the documents, for every line of 1102 to 1104 the refill wrote.
    for (const auto &p : pevne) {
        const QString hs = QString::fromUtf8(p.hs);
        if (!povolene(hs))
            continue;
        for (Riadok &r : lines)
            if (socialny(r, hs, QString::fromUtf8(p.pol)) && r.ucet.trimmed() == QLatin1String(p.ucet))
                r.rozpocet = doklady.value(QString::fromUtf8(p.udal));
    }
    if (povolene(QStringLiteral("1105"))) {
        for (Riadok &r : lines) {
            // Account 01 looks up '357 501' and gets 300.00, account 42 looks up '357 542' and
            // gets 42.42.
            if (socialny(r, QStringLiteral("1105"), QStringLiteral("642026")) && r.ucet.trimmed().size() == 2)
                r.rozpocet = doklady.value(QStringLiteral("357 5") + r.ucet.trimmed());
            // Runs after the lookup, so a line of centre 1105 whose account has no documents ends
            // with a budget of 1 instead of 0.
            if (r.hs.trimmed() == QLatin1String("1105") && r.rozpocet == 0)
                r.rozpocet = 1;
        }
    }

    if (m.cerpanie) {
        QHash<QString, double> postings;
        for (const QVariantList &r : riadky(this->db(), QStringLiteral("select EKro,FKro,HSro,ANAro,ZDROJro,PROGro,sumaro,STAVro from trans_ro") + y)) {
            const QString stav = s(r[7]).trimmed().toUpper();
            if (stav != u"N" && stav != u"V" && stav != u"U")
                continue;
            // The function code takes five characters here, the same as od, sk, tr and pt together
            // (2+1+1+1), so '1070' matches a line with 10, 7, 0 and a blank pt. The total is 32,
            // as in Riadok::kluc().
            const QString key = (pad(s(r[0]), 6) + pad(s(r[1]), 5) + pad(s(r[2]), 4) + pad(s(r[3]), 6) + pad(s(r[4]), 4)
                                 + pad(s(r[5]), 7))
                                    .toUpper();
            postings[key] += r[6].toDouble();
        }
        // Lines without postings are set to 0, and lines sharing a key each receive the whole sum.
        for (Riadok &r : lines)
            r.cerpanie = suma(postings.value(r.kluc()));
    }

    if (m.zavazky) {
        // Describes one kind of commitment: its table, the Riadok member its sum goes to, the
        // month column if it has one, and whether the rule for orders on centre 9999 applies.
        struct Druh {
            QString table;
            double Riadok::*column;
            QString month;
            bool orders;
        };
        const Druh druhy[] = {
            {QStringLiteral("objednavky") + suffix(), &Riadok::objednavky, QStringLiteral("MesiacPlnenia"), true},
            {QStringLiteral("dod_zmluvy") + y, &Riadok::zmluvy, QStringLiteral("zvys_splatne"), false},
            {QStringLiteral("rozne") + y, &Riadok::rozne, QString(), false},
            {QStringLiteral("platobne") + y, &Riadok::platobne, QStringLiteral("MesiacPlnenia"), false},
        };
        for (const Druh &d : druhy) {
            QHash<QString, double> sums;
            // A constant 0 stands in for the missing month column, so that the select has the same
            // number of columns for each table.
            const QString monthColumn = d.month.isEmpty() ? QStringLiteral("0") : d.month;
            for (const QVariantList &r : riadky(this->db(), QStringLiteral("select pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,zvysp_dan,")
                                                              + monthColumn + QStringLiteral(" from ") + d.table)) {
                // Filled as a Riadok only so that the document's key is built by the same code as
                // the line's.
                Riadok doc;
                doc.pol = s(r[0]);
                doc.od = s(r[1]);
                doc.sk = s(r[2]);
                doc.tr = s(r[3]);
                doc.pt = s(r[4]);
                doc.hs = s(r[5]);
                doc.ucet = s(r[6]);
                doc.zdroj = s(r[7]);
                doc.kodeu = s(r[8]);
                if (d.orders && doc.hs.trimmed() == QLatin1String("9999"))
                    continue;
                // Month 0 takes all months, and a table without a month column is counted in full
                // whichever month is chosen.
                if (m.mesiac && !d.month.isEmpty() && r[10].toInt() != m.mesiac)
                    continue;
                // A document commits what remains of it, never less than nothing.
                sums[doc.kluc()] += std::max(0.0, r[9].toDouble());
            }
            for (Riadok &r : lines) {
                // The order sum of centre 9999 is left as it was, while the other three kinds are
                // written to that line too.
                if (d.orders && r.hs.trimmed() == QLatin1String("9999"))
                    continue;
                r.*d.column = suma(sums.value(r.kluc()));
            }
        }
    }

    // Adds the paid amounts on top of the spending, so it has to follow the posting step, which
    // assigns rather than adds. Documents match by centre and account alone, with no regard to
    // month, item or source.
    if (m.cerpanie1105) {
        const QString tables[] = {QStringLiteral("platobne") + y, QStringLiteral("objednavky") + suffix(),
                                  QStringLiteral("rozne") + y, QStringLiteral("dod_zmluvy") + y};
        for (const QString &t : tables)
            for (const QVariantList &r : riadky(this->db(), QStringLiteral("select hs, ucet, uhrfakt from ") + t))
                if (s(r[0]).trimmed() == QLatin1String("1105"))
                    for (Riadok &line : lines)
                        if (line.hs.trimmed() == QLatin1String("1105") && line.ucet.trimmed() == s(r[1]).trimmed())
                            line.cerpanie = suma(line.cerpanie + r[2].toDouble());
    }
    return lines;
}

// Ignores row order. The size check catches a line that appears twice on one side and once on the
// other, which the two membership loops would not notice; the loops in turn name the lines that
// differ, so one failure lists both sides.
void BudgetFixture::porovnaj(const QList<Riadok> &actual, const QList<Riadok> &expected)
{
    QStringList a, e;
    for (const Riadok &r : actual)
        a << r.text();
    for (const Riadok &r : expected)
        e << r.text();
    a.sort();
    e.sort();
    EXPECT_EQ(a.size(), e.size());
    QStringList onlyActual, onlyExpected;
    for (const QString &x : a)
        if (!e.contains(x))
            onlyActual << x;
    for (const QString &x : e)
        if (!a.contains(x))
            onlyExpected << x;
    EXPECT_TRUE(onlyActual.isEmpty() && onlyExpected.isEmpty())
        << "in the table only:\n  " << onlyActual.join(QStringLiteral("\n  ")).toStdString() << "\nexpected only:\n  "
        << onlyExpected.join(QStringLiteral("\n  ")).toStdString();
}
