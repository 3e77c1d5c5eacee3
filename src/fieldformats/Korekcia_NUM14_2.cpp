// The correction dialog's own field format, kept apart from the general catalogue: the
// dialog is its only user, and takes the number from its NUM14_2 edit to write it with 14
// places and 2 decimals.

#include "fieldformats/SPEC.h"

namespace fieldformats {

const QList<Format> &correctionCatalogue()
{
    // No picture: the edit shows the bare number with its two decimals.
    static const QList<Format> catalogue = [] {
        Format f;
        f.name = f.label = f.caption = f.description = QStringLiteral("NUM14_2");
        f.type = u'N';
        f.length = 14;
        f.decimals = 2;
        return QList<Format>{f};
    }();
    return catalogue;
}

} // namespace fieldformats
