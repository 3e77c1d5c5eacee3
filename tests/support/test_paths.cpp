#include "support/test_paths.h"

namespace testpaths {

QString sourceDir()
{
    return QStringLiteral(OBJEDNAVKY_SOURCE_DIR);
}

QString binaryDir()
{
    return QStringLiteral(OBJEDNAVKY_BINARY_DIR);
}

} // namespace testpaths
