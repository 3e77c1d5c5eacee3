#pragma once

// The Alt letters of what a window offers the Alt key: what has none, and a letter that two
// of them share (Alt would then reach neither).

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Each item by where it is and its caption.
inline QStringList altLetterFaults(const QList<std::pair<QString, QString>> &items)
{
    QStringList faults;
    QHash<QString, QString> letters;
    for (const auto &[where, caption] : items) {
        const QString key = QKeySequence::mnemonic(caption).toString();
        if (key.isEmpty()) {
            faults << where + QStringLiteral(" \"") + caption + QStringLiteral("\" has no Alt letter");
            continue;
        }
        if (letters.contains(key))
            faults << key + QStringLiteral(" is both ") + letters.value(key) + QStringLiteral(" and ") + where + u' '
                          + caption;
        else
            letters.insert(key, where + u' ' + caption);
    }
    return faults;
}
