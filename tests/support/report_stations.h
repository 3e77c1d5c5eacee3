#pragma once

// Workstations of one office printing a report at the same time, each a process of its own
// (tests/reportstation) in a working folder of its own with its user's uziv.ini, the
// office's PARAMEUR.INI pointed at the test's database, and the shipped report definitions.
// Each print of a station answers OK, WRONG or FAILED (see reportstation.cpp).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace reportstations {

// Makes the station's folder under the office folder; false when a file cannot be written.
bool priprav(const QString &officeFolder, const QString &station, const QString &user);

// Runs the stations (folder, user) at once, each printing `count` times the report
// ("objednavky" or "rozpocet"), and returns every station's output lines.
std::vector<QStringList> spusti(const QString &program, const QString &officeFolder,
                                const std::vector<std::pair<QString, QString>> &stations, const QString &report,
                                int count);

} // namespace reportstations
