#pragma once

// The checkout's source folder and the build folder, found when a test first asks: the build
// folder is the nearest folder above the running program that holds CMakeCache.txt, and the
// source folder is the one that cache was configured from. No object's compile line names
// the checkout, so a compiler cache shares every test object between checkouts, and a test
// program finds its fixtures from whatever working folder it runs in, under ctest or by hand.

#include <QString>

namespace testpaths {
QString sourceDir();
QString binaryDir();
}
