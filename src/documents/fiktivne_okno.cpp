/*
 * Constructs an empty data window of fixed size and attaches a data server when one is passed.
 */
#include "documents/fiktivne_okno.h"

FIKTOKNO::FIKTOKNO(QWidget *owner, int childId, gui::DataServer *server, const QVariant &extra)
    : DataWindow(owner, QStringLiteral("FIKTOKNO"), {278, 196}, gui::FontSpec{"MS Sans Serif", 8, false})
{
    Q_UNUSED(childId);
    Q_UNUSED(extra);
    setCaption(QStringLiteral("DataWindow Caption"));
    if (server)
        use(server);
}
