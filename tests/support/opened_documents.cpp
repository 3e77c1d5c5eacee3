/*
 * Takes over the "file" scheme while the object lives, listing local paths in order.
 */
#include "opened_documents.h"

OpenedDocuments::OpenedDocuments() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }

OpenedDocuments::~OpenedDocuments() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void OpenedDocuments::open(const QUrl &url) { files << url.toLocalFile(); }
