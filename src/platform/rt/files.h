#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <optional>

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

// The most a file sent out (a mail's attachment, a document to the archive or the register)
// may hold.
inline constexpr qint64 maxSentFileBytes = 64 * 1024 * 1024;

// The content of a file about to leave the computer, read from one opening of it: a link in
// its last part is not followed, and the opened file must be a regular file with one name
// only (no hard link elsewhere) and at most maxBytes long; no more than that is read.
// realPath (when given) gets the opened file's own path, to judge the folder it lies in.
// Nothing, with error saying why in words that follow the file's name, when it may not be read.
std::optional<QByteArray> readFileToSend(const QString &path, qint64 maxBytes, QString *realPath = nullptr,
                                         QString *error = nullptr);

} // namespace rt
