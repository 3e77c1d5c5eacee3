#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace rt {

// The mode every file the program makes for data or settings is created with: readable and
// writable by its owner only. A file that is already there keeps the mode it has.
inline constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A QSaveFile whose file, when it is new, is its owner's alone from the moment it exists
// (a QSaveFile by itself makes a new file with the process's default mode): the file is made
// empty with that mode first, and the saved content takes its place and its mode. A save that
// does not come to its commit leaves no empty file behind.
class OwnerOnlySaveFile : public QSaveFile
{
public:
    explicit OwnerOnlySaveFile(const QString &name) : QSaveFile(name) {}
    ~OwnerOnlySaveFile() override;

    bool open(OpenMode mode) override;
    bool commit();

private:
    void removeMadeFile();
    bool made_ = false;
};

} // namespace rt
