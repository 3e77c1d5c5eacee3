// The headers that most of the system's files include, compiled once for the whole tree
// (cmake/Objednavky.cmake) instead of once for every file. A file compiled without the
// compiled header (OBJEDNAVKY_PCH=OFF) gets only what its target can reach: a library over
// Qt Core alone gets no widget header.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#if __has_include(<QWidget>)
#include <QApplication>
#include <QWidget>
#endif

#ifdef OBJEDNAVKY_PRECOMPILE_GTEST
#include <gtest/gtest.h>
#endif
