#pragma once

#include <QString>

// The one mapping of the Windows paths the system's code and settings are written with
// ("c:\tlac\hrmtlac", "C:\objednavky.ini", "sablony\Objednavka.doc") to paths of this machine.
namespace os {

// Maps a Windows path:
// - backslashes become slashes;
// - a drive root ("c:\", "C:/", "c:") becomes the drive's configured folder;
// - each component is matched against what exists on disk without regard to case: when
//   the name as written does not exist but one differing only in case does, that one is
//   used. Components that do not exist at all stay as written.
// A relative path stays relative (to the working folder); a path of this machine maps to
// itself apart from the case matching. "\\server\share" paths keep their two slashes.
QString mapPath(const QString &windowsPath);

// The folder that stands for a drive's root. Without a setting: the folder "drive_<letter>"
// in the working folder at the time of the call (for example ./drive_c).
void setDriveRoot(QChar drive, const QString &folder);
QString driveRoot(QChar drive);
// Forgets every drive setting (tests and start-up).
void clearDriveRoots();

// How this machine's file systems compare names: with regard to case on Linux and the other
// systems of its kind, without on Windows and macOS. Two real (canonical) paths name the same
// file when they compare equal so.
Qt::CaseSensitivity fileNameCase();

} // namespace os
