/*
 * Turns a table's rows into sorted texts, keeps the last such image of each table in a map shared
 * by the whole process, and compares two images in one pass. OBRAZRIADKOV returns the kept image
 * when its summary matches, else CITAJRIADKYOBRAZU reads the rows and ZORADENYOBRAZ sorts and
 * keeps them. ZMENENERIADKY depends on that byte order, since it walks both images side by side
 * without searching.
 */
#include "core/ObrazRiadkov.h"

#include "core/Funkcie.h"
#include "platform/sql/sql.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The last image read of each table, by the table and the columns its rows are made of.
QHash<QString, std::shared_ptr<const Obraz>> &posledneObrazy()
{
    static QHash<QString, std::shared_ptr<const Obraz>> h;
    return h;
}

QString klucObrazu(const Citane &c)
{
    // The table's name counts without regard to case, the columns with their case and order.
    return c.tabulka.toLower() + u'|' + c.stlpce.join(u',') + u'|' + c.vazby.join(u',');
}

QStringList zoznam(std::initializer_list<const char *> c)
{
    QStringList out;
    for (const char *x : c)
        out << QLatin1String(x);
    return out;
}

} // namespace

Citane ROZPISYROKU()
{
    return {QStringLiteral("trans_ro") + G_YEAR,
            zoznam({"idpolro", "idhlro", "porro", "ekro", "fkro", "hsro", "anaro", "zdrojro", "progro", "sumaro", "stavro"}),
            zoznam({"idpolro", "idhlro", "ekro", "fkro", "hsro", "anaro", "zdrojro", "progro"})};
}

bool CITAJRIADKYOBRAZU(const Citane &c, const QString &podmienka, Obraz &o)
{
    if (!G_WRITE_CONNECTION)
        return false;
    sql::Select q(*G_WRITE_CONNECTION, QStringLiteral("select binary_checksum(") + c.stlpce.join(u',') + QStringLiteral(") as h, ")
                                           + c.vazby.join(QStringLiteral(", ")) + QStringLiteral(" from ") + c.tabulka + podmienka);
    if (!q.execute())
        return false;
    const int stlpcov = int(c.vazby.size()) + 1;
    // A text as the engine gave it, any other value as its text.
    QByteArray inak;
    // The view may point into `inak`, which a later call overwrites: use it before asking for the
    // next value.
    const auto hodnota = [&](int i) {
        std::string_view v;
        if (!q.utf8(i, &v)) {
            inak = q.value(i).toString().toUtf8();
            v = std::string_view(inak.constData(), std::size_t(inak.size()));
        }
        return v;
    };
    if (q.recCount() > 0) {
        // The rows' texts take the room they need and no more: the images are kept.
        std::size_t miesto = o.texty.size();
        // One byte is added per column for its separator: "123" and "45" count 4 + 3 = 7, and the
        // joined row takes 6.
        for (q.first(); !q.eof(); q.next())
            for (int i = 1; i <= stlpcov; ++i)
                miesto += hodnota(i).size() + 1;
        o.texty.reserve(miesto);
        o.riadky.reserve(o.riadky.size() + std::size_t(q.recCount()));
        for (q.first(); !q.eof(); q.next()) {
            const std::size_t zaciatok = o.texty.size();
            for (int i = 1; i <= stlpcov; ++i) {
                const std::string_view v = hodnota(i);
                // A value holding the separator would split into too many columns; the row is
                // still kept, but ZMENENERIADKY then refuses the image.
                if (v.find(ODDELOVACOBRAZU) != std::string_view::npos)
                    o.jasne = false;
                if (i > 1)
                    o.texty += ODDELOVACOBRAZU;
                o.texty.append(v);
            }
            // Offsets, not pointers: they stay valid when `texty` grows and moves.
            o.riadky.emplace_back(std::uint32_t(zaciatok), std::uint32_t(o.texty.size() - zaciatok));
        }
    }
    // Starts and lengths are kept in 32 bits, so a longer text makes the whole read fail.
    return o.texty.size() <= std::numeric_limits<std::uint32_t>::max();
}

// Moves only the start and length pairs; the texts stay put. With rows b, d, c, a and `zoradene`
// 2, the tail becomes a, c and the merge gives a, b, c, d. Set `suhrn` beforehand, as
// POSLEDNYOBRAZ finds the image by it.
std::shared_ptr<const Obraz> ZORADENYOBRAZ(const Citane &c, std::shared_ptr<Obraz> o, std::size_t zoradene)
{
    const auto podla = [&o](const auto &x, const auto &y) {
        return std::string_view(o->texty.data() + x.first, x.second) < std::string_view(o->texty.data() + y.first, y.second);
    };
    const auto stred = o->riadky.begin() + std::ptrdiff_t(std::min(zoradene, o->riadky.size()));
    std::sort(stred, o->riadky.end(), podla);
    std::inplace_merge(o->riadky.begin(), stred, o->riadky.end(), podla);
    posledneObrazy().insert(klucObrazu(c), o);
    return o;
}

std::shared_ptr<const Obraz> POSLEDNYOBRAZ(const Citane &c, const QString &suhrn)
{
    auto p = posledneObrazy().value(klucObrazu(c));
    return p && !suhrn.isEmpty() && p->suhrn == suhrn ? p : nullptr;
}

std::shared_ptr<const Obraz> OBRAZRIADKOV(const Citane &c, const QString &suhrn)
{
    if (suhrn.isEmpty())
        return {};
    if (auto p = POSLEDNYOBRAZ(c, suhrn))
        return p;
    auto o = std::make_shared<Obraz>();
    o->suhrn = suhrn;
    // After a failed read the partial image is dropped and the table's last one stays kept.
    if (!CITAJRIADKYOBRAZU(c, QString(), *o))
        return {};
    return ZORADENYOBRAZ(c, std::move(o));
}

bool ZMENENERIADKY(const Obraz &stare, const Obraz &nove, std::size_t najviac, QList<QStringList> &out)
{
    if (!stare.jasne || !nove.jasne)
        return false;
    const auto pridaj = [&](std::string_view r) {
        QStringList stlpce = QString::fromUtf8(r.data(), qsizetype(r.size())).split(QChar::fromLatin1(ODDELOVACOBRAZU));
        // The first column is the checksum, which ties the row to nothing.
        stlpce.removeFirst();
        out << stlpce;
        // Checked after adding, so on false `out` already holds the row over the limit. A changed
        // row counts twice, as its old and its new text.
        return std::size_t(out.size()) <= najviac;
    };
    std::size_t i = 0, j = 0;
    while (i < stare.riadky.size() || j < nove.riadky.size()) {
        if (j == nove.riadky.size() || (i < stare.riadky.size() && stare.riadok(i) < nove.riadok(j))) {
            if (!pridaj(stare.riadok(i++)))
                return false;
        } else if (i == stare.riadky.size() || nove.riadok(j) < stare.riadok(i)) {
            if (!pridaj(nove.riadok(j++)))
                return false;
        } else {
            // Equal rows pair off one to one: of two equal old rows against one new, the second is
            // reported.
            ++i;
            ++j;
        }
    }
    return true;
}
