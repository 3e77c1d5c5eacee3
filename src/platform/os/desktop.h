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

// What a stored path names, for opening it with the desktop's application. Only a local
// file of a document type may be opened that way: an address, a folder, a program, a
// script, a desktop entry or a link of an unknown type would be run or followed.
enum class StoredPath {
    Document,      // an existing local file of a document type (pdf, office, text, picture)
    Empty,
    Address,       // a text with a scheme ("http:", "file:", "smb:")
    Missing,       // no such file
    NotAFile,      // a folder or a device
    NotADocument,  // a program, a script, a desktop entry or a type not known as a document
};
StoredPath checkStoredPath(const QString &path);

// Opens a stored path with the desktop's application only when checkStoredPath says it is
// a document; false otherwise, or when nothing could open it.
bool openStoredDocument(const QString &path);

// The clipboard's text; false / "" when there is no GUI application.
bool setClipboardText(const QString &text);
QString clipboardText();

} // namespace os
