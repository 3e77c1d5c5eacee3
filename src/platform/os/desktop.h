#pragma once

#include <QString>
#include <QStringList>

// Program start, shell open and the clipboard. Paths are given as the system writes them
// and go through os::mapPath.
namespace os {

// Starts an external program detached, with its arguments and optionally a working folder;
// false when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = QString());

// Opens a document with the desktop's application for its type (shell open). A text with
// a scheme ("http:", "mailto:") is opened as an address; anything else is a file path.
// False when the file does not exist or nothing could open it.
bool openDocument(const QString &pathOrUrl);

// The clipboard's text; false / "" when there is no GUI application.
bool setClipboardText(const QString &text);
QString clipboardText();

} // namespace os
