#pragma once

#include <QString>

// Conversion of documents between formats with LibreOffice, when it is installed: a Word
// 97-2003 template (.doc, also .rtf, .odt) into Office Open XML once, and a merged document
// back into the template's format when the caller asks for it. LibreOffice is an optional
// part of a workstation; every function says when it is missing.
namespace office {

// The LibreOffice program to use. Empty (the default): "soffice" or "libreoffice" on the
// PATH, then the usual installation folders. A setting names it where it lies elsewhere;
// a name that does not exist makes LibreOffice count as not installed.
void setLibreOfficeProgram(const QString &program);
// The program that will run, or "" when LibreOffice is not installed.
QString libreOfficeProgram();
bool isLibreOfficeInstalled();

// Where converted templates are kept, so each is converted once (and again only when the
// template changes). Default: the user's cache folder, "templates" below it.
void setConversionFolder(const QString &folder);
QString conversionFolder();

// Converts source into target with LibreOffice; the format follows target's extension
// ("docx", "doc", "odt", "pdf"). False with a reason in *error (Slovak, for a message box)
// when LibreOffice is missing or the conversion fails.
bool convertDocument(const QString &source, const QString &target, QString *error = nullptr);

// The Office Open XML copy of a template in another format, converted now or earlier; ""
// and *error when it cannot be had.
QString convertedTemplate(const QString &source, QString *error = nullptr);

} // namespace office
