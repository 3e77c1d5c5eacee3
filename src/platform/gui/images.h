#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace gui {

// Bitmaps and icons by the resource names the system uses (IMGFILTER, READICO, ...).
// The system registers them at start-up; a name nobody registered gives a null pixmap.
void registerImage(const QString &name, const QPixmap &pixmap);
QPixmap image(const QString &name);
QIcon icon(const QString &name);
bool hasImage(const QString &name);

} // namespace gui
