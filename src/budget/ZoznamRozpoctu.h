#pragma once

// The budget-line lists: the combo boxes of the register, of the document forms and of the
// budget page offer the user's budget lines as fixed-width entries (pol 1-6, popis 8-47,
// od 49-50, sk 52, tr 54, pt 56, hs 58-61, ucet 63-68, zdroj 70-73, kodeu 75-81). One
// statement builds them and one cut reads a chosen entry back, so every list keeps to the
// user's own restriction in the same way.

#include <QString>

// The codes of one list entry, cut at their fixed positions (an entry shorter than a
// field gives what it has of it).
struct KodyRozpoctu {
    QString POL, POPIS, OD, SK, TR, PT, HS, UCET, ZDROJ, KODEU;

    static KodyRozpoctu zRiadku(const QString &entry);
    // The code that the user's restriction names (od, kodeu or hs by G_RESTRICTION_KIND).
    QString kodObmedzenia() const;
};

// The entry text of a budget line: each code at its width, one blank between them and one
// after.
QString riadokRozpoctu(const QString &pol, const QString &popis, const QString &od, const QString &sk,
                       const QString &tr, const QString &pt, const QString &hs, const QString &ucet,
                       const QString &zdroj, const QString &kodeu);

// The select list that makes the entry of a row: "select pol+' '+popis+...+kodeu as riadrozp".
QString vyberRiadkaRozpoctu();

// The statement of a budget-line list: the entries of the user's work table (pracovna) or
// of the year's accounting budget, with the further terms (each beginning " and "), the
// user's restriction (never a window's narrower choice; no condition without a restriction)
// and " order by " followed by the order.
QString stmtZoznamuRozpoctu(bool pracovna, const QString &terms, const QString &order);
