#pragma once

#include "platform/office/record.h"
#include "platform/office/xml_tree.h"

#include <QList>
#include <QString>
#include <QStringList>

// The merge of one part of a document (body, header, footer, notes) with one record. Used by
// office::Document; declared here so its rules can be read in one place.
//
// Fields merged:
//   - MERGEFIELD, simple (w:fldSimple) or complex (w:fldChar begin / separate / end with the
//     code in w:instrText, split over any number of runs), anywhere in the part: paragraphs,
//     table cells, hyperlinks, content controls, text boxes. The field is replaced by its
//     value as plain text in the formatting of the field's result (the run that showed
//     «name»), or of its code when it had no result. Names are matched without regard to
//     case and may be quoted. Switches: \b (text before) and \f (text after) when the value
//     is not blank; \* Upper, Lower, FirstCap, Caps; \* MERGEFORMAT and CHARFORMAT keep the
//     result's formatting, which is what is done anyway. \# number and \@ date pictures
//     (field_format.h) are applied to values that read as numbers or dates.
//   - MERGEREC and MERGESEQ: the record's number in the merge.
//   - A merge field inside the code of another field (IF, INCLUDEPICTURE, ...) puts its value
//     into that code. An IF field so fed is evaluated and replaced by its text; other fields
//     keep their updated code for the word processor to update.
// Line breaks in a value become line breaks (w:br), tabs become tabs, a form feed a page break.
// A field the record does not have is merged as an empty text and its name reported.
//
// Blank lines: with suppressBlankLines, a paragraph that held at least one merge field, whose
// merge fields all gave blank text and that holds nothing else but blanks (no other text,
// tab, break, picture, other field or section break) is removed, unless a table cell, text
// box, header or footer would be left without a paragraph.
namespace office::detail {

struct MergeContext {
    const Record *record = nullptr;
    int recordNumber = 1;
    bool suppressBlankLines = true;
    QStringList *missingFields = nullptr; // names not in the record (each once, as written)
};

// The prefix the part's root binds to the WordprocessingML namespace ("w" as a rule).
QString wordPrefix(const xml::Node *root);

// Merges the fields of the subtree under container (a part's root element, or a body copy).
void mergeFields(xml::Node *container, const QString &prefix, const MergeContext &context);

// Word's field-code grammar, as far as merging needs it.
struct FieldCode {
    QString type;     // upper-cased: "MERGEFIELD", "IF", "PAGE", ...
    QStringList args; // plain arguments after the type, quotes removed
    QList<std::pair<QString, QString>> switches; // ("\\b", "text"), ("\\*", "Upper"), ("\\m", "")
    QString switchArgument(const QString &name) const;
    bool hasSwitch(const QString &name) const;
};
FieldCode parseFieldCode(const QString &code);

} // namespace office::detail
