#pragma once

// A year of an office at a real office's scale, for measuring the program: N orders with
// their budget lines, suppliers, invoices and postings, generated pseudo-randomly from a
// fixed seed (the same arguments give the same data) and written in one transaction per
// database through the SQL layer.

#include "officedata.h"

#include <QString>

namespace yeargen {

struct Options {
    int orders = 10000;
    int year = 0;          // 0: today's year
    quint32 seed = 20091;  // the same seed gives the same year
};

struct Summary {
    int orders = 0;
    int budgetLines = 0;
    int suppliers = 0;
    int invoices = 0;
    int postings = 0;
};

// Fills the office in the folder: creates the folder, the INI files and the databases
// (from data/schema, without demo data) when they are missing, and the year's tables when
// the office has none for the year; then adds the generated rows. Numbers and keys follow
// what the office holds already, so the rows can be added to the demo office too.
bool generate(const QString &folder, const Options &options, Summary *summary = nullptr,
              QString *error = nullptr);

} // namespace yeargen
