#pragma once

// An offscreen desktop of screens of given sizes for a program a test starts: the file the
// offscreen platform reads its screens from, and the arguments that start a program on it.

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace testpaths {

// Writes to `path` a desktop of the screens `sizes` ("1440x900"), side by side from the left
// along their top edges, each of 96 dpi; returns the program's arguments for it.
inline QStringList offscreenDesktop(const QString &path, const QStringList &sizes)
{
    QStringList screens;
    int x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const int width = sizes[i].section(u'x', 0, 0).toInt(), height = sizes[i].section(u'x', 1, 1).toInt();
        screens << QStringLiteral(R"({"name": "obrazovka%1", "x": %2, "y": 0, "width": %3, "height": %4,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(i + 1)
                       .arg(x)
                       .arg(width)
                       .arg(height);
        x += width;
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    const QString desktop = QStringLiteral(R"({"screens": [)") + screens.join(QStringLiteral(", ")) + QStringLiteral("]}");
    file.write(desktop.toUtf8());
    return {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + path};
}

} // namespace testpaths
