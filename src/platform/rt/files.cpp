#include "platform/rt/files.h"

#include <QFile>
#include <QFileInfo>

namespace rt {

OwnerOnlySaveFile::~OwnerOnlySaveFile()
{
    removeMadeFile();
}

bool OwnerOnlySaveFile::open(OpenMode mode)
{
    if (!QFileInfo::exists(fileName())) {
        QFile made(fileName());
        made_ = made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    if (QSaveFile::open(mode))
        return true;
    removeMadeFile();
    return false;
}

bool OwnerOnlySaveFile::commit()
{
    const bool saved = QSaveFile::commit();
    if (saved)
        made_ = false;
    else
        removeMadeFile();
    return saved;
}

void OwnerOnlySaveFile::removeMadeFile()
{
    if (made_)
        QFile::remove(fileName());
    made_ = false;
}

} // namespace rt
