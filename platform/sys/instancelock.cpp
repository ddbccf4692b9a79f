#include "sys/instancelock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace sys {

namespace {

QString SafeName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                             || c == u'.' || c == u'_' || c == u'-';
        if (!allowed)
            c = u'_';
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

} // namespace

QString InstanceLockFileName(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString file = SafeName(name);
    if (folder.isEmpty()) {
        // The temporary folder is shared by every user: the user id keeps one user's lock from
        // refusing another user's copy of the program.
        folder = QDir::tempPath();
        file += QLatin1Char('-') + QString::number(::getuid());
    }
    return folder + QLatin1Char('/') + file + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString &name)
    : fileName_(InstanceLockFileName(name))
{
}

InstanceLock::~InstanceLock()
{
    Unlock();
}

bool InstanceLock::TryLock()
{
    if (IsLocked())
        return true;
    errorString_.clear();
    const QByteArray path = QFile::encodeName(fileName_);
    // Close-on-exec: a program started from here (the shell's "open", LibreOffice) must not inherit
    // the descriptor and keep the lock after this process has ended.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        errorString_ = QStringLiteral("cannot open %1: %2").arg(fileName_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // flock belongs to the open file description: a second open of the same file in this very
    // process is refused like another process's, and the kernel releases it when the process dies,
    // so no stale lock outlives a crash.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errorString_ = error == EWOULDBLOCK
                           ? QStringLiteral("%1 is held by another process").arg(fileName_)
                           : QStringLiteral("cannot lock %1: %2").arg(fileName_, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // The holder's process id, for whoever wonders which copy is running; nothing reads it back.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // Only informative: the lock is held all the same.
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Unlock()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it would let a waiting process lock the removed file while a newer
    // one locks a fresh file of the same name, two holders at once.
    ::close(fd_);
    fd_ = -1;
}

} // namespace sys
