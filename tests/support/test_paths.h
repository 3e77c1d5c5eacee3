#pragma once

// The checkout's source folder and the build folder, as the build configured them. Only
// test_paths.cpp carries them on its compile line, so that every other test object is the
// same in every checkout and a compiler cache can share it.

#include <QString>

namespace testpaths {
QString sourceDir();
QString binaryDir();
}
