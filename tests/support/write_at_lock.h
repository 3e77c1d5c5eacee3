#pragma once

// Another workstation's write made at a chosen moment of a run that reads before it takes the
// office's lock of money: once the run has filled its work table and takes the lock the first
// time, the write runs (as another process, by the callback) before the lock's statement. The
// fills of the work table before and after that moment are kept, so that a test sees what the
// run made again under the lock.

#include "platform/sql/sql.h"

#include <QString>
#include <QStringList>

#include <functional>

class ZapisPriZamku
{
public:
    // `pracovna`: the work table the run fills ("#prepocet"); `zapis` makes the write and gives
    // what its process printed.
    ZapisPriZamku(const QString &pracovna, std::function<QString()> zapis)
    {
        const QString naplnenie = QStringLiteral("into ") + pracovna;
        sql::setStatementTrace([this, naplnenie, zapis = std::move(zapis)](const sql::Connection &, sql::TraceKind kind, const QString &text) {
            if (kind != sql::TraceKind::Statement)
                return;
            if (text.contains(naplnenie, Qt::CaseInsensitive))
                (ulozene ? po : pred) << text;
            else if (!ulozene && !pred.isEmpty() && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
                ulozene = true;
                vystup = zapis();
            }
        });
    }
    ~ZapisPriZamku() { sql::setStatementTrace({}); }
    ZapisPriZamku(const ZapisPriZamku &) = delete;
    ZapisPriZamku &operator=(const ZapisPriZamku &) = delete;

    bool ulozene = false;  // the write was made
    QString vystup;        // what its process printed
    QStringList pred, po;  // the work table's fills before the write and after it
};
