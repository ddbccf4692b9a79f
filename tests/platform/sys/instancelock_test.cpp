#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "sys/instancelock.h"

namespace {

// A name no other test process and no running copy of the program uses.
QString UniqueName()
{
    return QStringLiteral("quorvante-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct LockFileRemover
{
    QString fileName;
    ~LockFileRemover() { QFile::remove(fileName); }
};

QString FlockProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("flock"));
}

} // namespace

TEST(InstanceLock, SecondLockInTheSameProcessIsRefused)
{
    const QString name = UniqueName();
    sys::InstanceLock first(name);
    const LockFileRemover remover{first.FileName()};
    ASSERT_TRUE(first.TryLock()) << first.ErrorString().toStdString();

    sys::InstanceLock second(name);
    EXPECT_EQ(second.FileName(), first.FileName());
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.IsLocked());
    EXPECT_FALSE(second.ErrorString().isEmpty());
}

TEST(InstanceLock, ReleasedOnDestruction)
{
    const QString name = UniqueName();
    const LockFileRemover remover{sys::InstanceLockFileName(name)};
    {
        sys::InstanceLock first(name);
        ASSERT_TRUE(first.TryLock());
    }
    sys::InstanceLock again(name);
    EXPECT_TRUE(again.TryLock()) << again.ErrorString().toStdString();
}

TEST(InstanceLock, OtherNamesAreIndependent)
{
    sys::InstanceLock a(UniqueName());
    sys::InstanceLock b(UniqueName());
    const LockFileRemover removerA{a.FileName()}, removerB{b.FileName()};
    EXPECT_TRUE(a.TryLock());
    EXPECT_TRUE(b.TryLock());
}

TEST(InstanceLock, FileIsInTheRuntimeFolderWithASafeName)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_EQ(sys::InstanceLockFileName(QStringLiteral("quorvantependaril")), runtime + QStringLiteral("/quorvantependaril.lock"));
    // A slash must not reach outside the runtime folder.
    EXPECT_EQ(sys::InstanceLockFileName(QStringLiteral("../a b")), runtime + QStringLiteral("/.._a_b.lock"));
}

// The kernel lock is the one another process sees: flock(1) stands in for a second copy of the program.
TEST(InstanceLock, ChildProcessIsRefusedWhileHeld)
{
    const QString flock = FlockProgram();
    if (flock.isEmpty())
        GTEST_SKIP() << "flock(1) (util-linux) is not installed";
    sys::InstanceLock lock(UniqueName());
    const LockFileRemover remover{lock.FileName()};
    ASSERT_TRUE(lock.TryLock());

    const auto childTries = [&] {
        QProcess child;
        child.start(flock, {QStringLiteral("--nonblock"), QStringLiteral("--conflict-exit-code"), QStringLiteral("7"),
                            lock.FileName(), QStringLiteral("true")});
        EXPECT_TRUE(child.waitForFinished(10000));
        return child.exitCode();
    };
    EXPECT_EQ(childTries(), 7);
    lock.Unlock();
    EXPECT_EQ(childTries(), 0);
}

TEST(InstanceLock, RefusedWhileAChildProcessHoldsIt)
{
    const QString flock = FlockProgram();
    if (flock.isEmpty())
        GTEST_SKIP() << "flock(1) (util-linux) is not installed";
    const QString name = UniqueName();
    const LockFileRemover remover{sys::InstanceLockFileName(name)};

    // The child says "held" once it has the lock, then keeps it until its standard input closes.
    QProcess child;
    child.start(flock, {sys::InstanceLockFileName(name), QStringLiteral("-c"), QStringLiteral("echo held; cat >/dev/null")});
    ASSERT_TRUE(child.waitForReadyRead(10000));
    ASSERT_EQ(child.readAllStandardOutput(), QByteArray("held\n"));

    sys::InstanceLock lock(name);
    EXPECT_FALSE(lock.TryLock());

    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_TRUE(lock.TryLock()) << lock.ErrorString().toStdString();
}
