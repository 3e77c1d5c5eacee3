#pragma once

// The system's named field formats: the general catalogue (SK14, DATUM, PRIEZVISKO ...),
// the picture family (PICTURE_DATUM, PICTURE_CHAR1 ... PICTURE_NUM17_2) and the correction
// dialog's NUM14_2. A window names a format by its class name (`.format = "SK14"` in a
// control table) and gets a fresh field specification built from the format's row.

#include "platform/gui/field_spec.h"

#include <QList>
#include <QString>

#include <optional>

namespace fieldformats {

// Everything that sets one format apart from another. A format carries no rule about a
// value beyond its type, length, decimals and picture: no minimum length, range, validation,
// required flag or diagnostic text.
struct Format {
    QString name;        // the class name the windows use: "SK14", "PICTURE_NUM10_4"
    QString label;       // the hyperlabel's name: "SK14", "NUM10_4"
    QString caption;     // the hyperlabel's caption
    QString description; // the hyperlabel's description
    QString helpContext; // the hyperlabel's help context
    QChar type;          // 'N' numeric, 'C' character, 'D' date, 'L' logical
    int length = 0;      // for 'N' the decimal point and the decimals count in it
    int decimals = 0;
    QString picture;     // empty: the format sets no picture
};

// The general catalogue (module SPEC), without NUM14_2.
const QList<Format> &generalCatalogue();

// The picture family (module S_PICTURE), generated from its suffixes.
const QList<Format> &pictureCatalogue();

// The correction dialog's own format, NUM14_2 (module Korekcia_NUM14_2).
const QList<Format> &correctionCatalogue();

// Every named format of the system, in catalogue order.
const QList<Format> &all();

// The format of that class name (case-insensitive, as the system's names are), or nullptr.
const Format *find(const QString &name);

// A new field specification of the format, as the window hands it to a control or column:
// the hyperlabel from name, caption, description and help context, then type, length and
// decimals, then the picture, only when the format has one. Each call gives a new instance.
gui::FieldSpec fieldSpec(const Format &format);
std::optional<gui::FieldSpec> fieldSpec(const QString &name);

} // namespace fieldformats

// Fills the GUI layer's catalogue of named field specifications with every format above, so
// control tables and browse columns can name them. Called once at start-up and by the tests;
// calling it again changes nothing.
void registerFieldFormats();
