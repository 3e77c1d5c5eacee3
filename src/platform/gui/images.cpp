/*
 * Keeps pixmaps in one process-wide table keyed by upper-cased name, so lookups ignore case, and
 * falls back to a PNG resource with the lower-cased name.
 */
#include "images.h"

#include <QHash>

namespace gui {

// The table is built on first use, so it exists even for a registration made during static
// initialisation.
static QHash<QString, QPixmap> &registry()
{
    static QHash<QString, QPixmap> images;
    return images;
}

void registerImage(const QString &name, const QPixmap &pixmap) { registry().insert(name.toUpper(), pixmap); }

QPixmap image(const QString &name)
{
    const QString key = name.toUpper();
    if (auto it = registry().constFind(key); it != registry().constEnd())
        return *it;
    // Images shipped as Qt resources under :/images/<name>.png are found too.
    const QPixmap fromResource(QStringLiteral(":/images/") + name.toLower() + QStringLiteral(".png"));
    return fromResource;
}

QIcon icon(const QString &name)
{
    const QPixmap p = image(name);
    return p.isNull() ? QIcon() : QIcon(p);
}

bool hasImage(const QString &name) { return !image(name).isNull(); }

} // namespace gui
