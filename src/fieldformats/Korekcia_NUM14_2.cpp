// The correction dialog's own field format. It is declared beside the dialog, its only user,
// which takes the number from its NUM14_2 edit and writes it with 14 places and 2 decimals.

#include "fieldformats/SPEC.h"

namespace fieldformats {

const QList<Format> &correctionCatalogue()
{
    static const QList<Format> catalogue = {
        {QStringLiteral("NUM14_2"), QStringLiteral("NUM14_2"), QStringLiteral("NUM14_2"), QStringLiteral("NUM14_2"), QString(), u'N', 14, 2, QString()},
    };
    return catalogue;
}

} // namespace fieldformats
