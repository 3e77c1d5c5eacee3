#pragma once

// Lines compared as one text, so a failed expectation shows them readably.
#include <QStringList>
#include <string>

inline std::string linesText(const QStringList &lines) { return QString(u"\n" + lines.join(u"|\n") + u"|").toStdString(); }
inline std::string text(const QString &s) { return s.toStdString(); }
