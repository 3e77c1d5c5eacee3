#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace gui {

// The label that names a field specification, a control or a column.
struct HyperLabel
{
    QString name{};
    QString caption{};
    QString description{};
    QString helpContext{};
};

// What a refused text is refused for.
struct ParseResult
{
    QVariant value;
    bool ok = true;
    QString error; // empty when ok
    // A number too wide for the picture: refused, and `value` holds it as typed, so nothing
    // reads it as 0.
    bool overflow = false;
    // A number that reads at two magnitudes ("2,500" where the field has fewer than three
    // decimals): refused, and `error` names both readings.
    bool twoReadings = false;
};

// A field specification: the type, length, decimals and picture through which an edit
// control or a browse column shows and accepts its value.
//
// Types: 'C' text, 'N' number (a double), 'D' date (a QDate, shown dd.mm.yyyy),
// 'L' logical (a bool). Pictures:
//   numeric templates: "9" a digit, "," or " " a group separator, "." the decimal point,
//                      e.g. "999,999.99", "9999,999,999.99", "99 999.9999";
//   text templates: "9" digit, "#" digit, sign or blank, "A" letter, "N" letter or digit,
//                   "X" any character, "!" any character shown in upper case; every other
//                   character is a literal that is part of the value ("999999/9999",
//                   "XXX XX");
//   functions before a blank: "@R" literals are shown but not stored ("@R 99999.99"),
//                   "@D" a date, "@!" upper case, "@Z" zero shown blank, "@B" left-justified.
class FieldSpec
{
public:
    FieldSpec() = default;
    FieldSpec(const QString &name, QChar type, int length, int decimals = 0, const QString &picture = {},
              const HyperLabel &hyperLabel = {});

    bool isNull() const { return type_.isNull(); }
    const QString &name() const { return name_; }
    QChar type() const { return type_; }
    int length() const { return length_; }
    int decimals() const { return decimals_; }
    const QString &picture() const { return picture_; }
    const HyperLabel &hyperLabel() const { return hyperLabel_; }

    void setPicture(const QString &picture) { picture_ = picture; }
    void setHyperLabel(const HyperLabel &label) { hyperLabel_ = label; }

    // The text a value shows as; numbers come right-aligned in the width of their picture,
    // use formatTrimmed for a control's text.
    // A number wider than its picture comes as stars here; formatTrimmed, the text of an
    // edit or a cell, shows it whole instead.
    QString format(const QVariant &value) const;
    QString formatTrimmed(const QVariant &value) const;
    // Whether the number fits the picture (a numeric field).
    bool fits(double value) const;
    // The value a typed text stands for, or the reason it is refused. This is the one reading
    // of a typed number: "12,50" and "12.50" alike where the field has decimals, "1 250,50"
    // with blanks (no-break spaces too) between groups of three digits, "1,250.50" as the
    // program shows amounts. A comma or a dot followed by three digits in a field with fewer
    // than three decimals ("2,500", "0,125"), and a comma followed by three digits after a
    // possible group of thousands in any field ("1,250", "12,500" where a unit price of four
    // decimals shows 1250 as "1,250.0000"), read at two magnitudes and are refused with both
    // readings named; a text exactly as the field shows a number reads as that number.
    // Anything else that is no number is refused too.
    ParseResult parse(const QString &text) const;
    // The value of an empty field: 0, an empty date, false or "".
    QVariant emptyValue() const;

    // Helpers for edit controls.
    QString templateText() const;  // the picture without its functions
    QString functions() const;     // the function letters, upper case, without "@"
    bool isNumeric() const { return type_ == u'N'; }
    bool isDate() const { return type_ == u'D' || functions().contains(u'D'); }
    // A Qt input mask for a text or date picture, or empty when the edit takes free text.
    QString inputMask(bool digitsOnly = false) const;
    // The most characters a free-text edit takes (0: no limit).
    int maxInputLength() const;

    // The named catalogue (filled by the system's field formats); names are compared
    // without regard to case.
    static void registerNamed(const FieldSpec &spec);
    static std::optional<FieldSpec> named(const QString &name);
    static bool isRegistered(const QString &name);

    // Two-digit years read as years from this one on (the century epoch).
    static void setCenturyEpoch(int year);
    static int centuryEpoch();

private:
    QString name_;
    QChar type_;
    int length_ = 0;
    int decimals_ = 0;
    QString picture_;
    HyperLabel hyperLabel_;
};

} // namespace gui
