/*
 * Keeps one lock file through QLockFile: tryLock() makes a single attempt and turns a failure into
 * a message held for the caller, until the lock is let go.
 */
#include "platform/os/instance_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace os {

InstanceLock::InstanceLock(const QString &lockFilePath)
    : m_path(lockFilePath)
    , m_lock(std::make_unique<QLockFile>(lockFilePath))
{
    // Only a dead holder makes a lock stale, however long a live one keeps it.
    m_lock->setStaleLockTime(0);
}

// Defined here because the unique_ptr needs the complete QLockFile type, which the header only
// declares.
InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    m_error.clear();
    if (m_lock->isLocked())
        return true;
    // When the folder cannot be made, the attempt below fails as well and its error gives the
    // message.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_lock->tryLock(0))
        return true;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_error = QStringLiteral("The lock is held by another instance.");
        break;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("The lock file cannot be created: permission denied.");
        break;
    default:
        m_error = QStringLiteral("The lock file cannot be created.");
        break;
    }
    return false;
}

void InstanceLock::unlock()
{
    m_lock->unlock();
}

bool InstanceLock::isLocked() const
{
    return m_lock->isLocked();
}

} // namespace os
