#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace os {

// The single-instance check: a lock file that one holder at a time owns. A second holder
// (another process, or another lock object of this one) is refused while the first lives;
// the lock of a process that died without releasing it is taken over. The lock is released
// when the object is destroyed or unlock() is called.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &lockFilePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting; false when another holder has it or the file cannot
    // be written (errorString() says which).
    bool tryLock();
    void unlock();
    bool isLocked() const;
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};

} // namespace os
