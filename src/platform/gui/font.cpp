#include "font.h"

#include <QFontMetrics>
#include <QHash>

namespace gui {

QString substituteFace(const QString &windowsFace)
{
    const QString f = windowsFace.trimmed().toLower();
    if (f == u"times new roman" || f == u"times" || f == u"serif")
        return QStringLiteral("Liberation Serif");
    if (f == u"courier new" || f == u"courier" || f == u"fixedsys" || f == u"terminal" || f == u"monospace")
        return QStringLiteral("Liberation Mono");
    // MS Shell Dlg, MS Sans Serif, Microsoft Sans Serif, Arial, Tahoma, System and anything else.
    return QStringLiteral("Liberation Sans");
}

// The desktop's dialog faces (MS Shell Dlg, MS Sans Serif, Tahoma, System) set Slovak
// text narrower than Arial does at the same size; Liberation Sans is Arial's twin, so those
// faces take it a sixteenth smaller, which keeps captions inside the controls the tables
// size for them. Arial, Times New Roman and Courier New keep their size.
static bool isDialogFace(const QString &face)
{
    const QString f = face.trimmed().toLower();
    return f == u"ms shell dlg" || f == u"ms shell dlg 2" || f == u"ms sans serif" || f == u"microsoft sans serif"
           || f == u"tahoma" || f == u"system";
}

QFont makeFont(const QString &face, int points, bool bold)
{
    QFont font(substituteFace(face));
    points = points > 0 ? points : 8;
    if (isDialogFace(face))
        font.setPointSizeF(points * 15.0 / 16.0);
    else
        font.setPointSize(points);
    font.setBold(bold);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    font.setKerning(false);
    return font;
}

QFont makeFont(const FontSpec &spec)
{
    return makeFont(spec.face ? QString::fromUtf8(spec.face) : QStringLiteral("MS Shell Dlg"), spec.points,
                    spec.bold);
}

int DialogUnits::charWidth(const QFont &font)
{
    // The Windows rule: width of the 52 letters, halved and rounded, over 26.
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (w / 26 + 1) / 2;
}

DialogUnits::DialogUnits(const QFont &dialogFont)
{
    const QFontMetrics fm(dialogFont);
    baseX_ = qMax(1, charWidth(dialogFont));
    baseY_ = qMax(1, fm.height());
}

static int mulDiv(int a, int b, int c)
{
    const qint64 p = qint64(a) * b;
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

int DialogUnits::x(int du) const { return mulDiv(du, baseX_, 4); }
int DialogUnits::y(int du) const { return mulDiv(du, baseY_, 8); }

QRect DialogUnits::rect(int dx, int dy, int w, int h) const
{
    const int left = x(dx), top = y(dy);
    return QRect(left, top, x(dx + w) - left, y(dy + h) - top);
}

QSize DialogUnits::size(int w, int h) const { return QSize(x(w), y(h)); }

} // namespace gui
