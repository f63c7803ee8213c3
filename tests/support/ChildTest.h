#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <memory>
#include <vector>

namespace vy::test {

// One test of this binary run in a child process: for a save killed part-way,
// or for a disk of its own (a tmpfs mounted in a private mount namespace).
// Child tests are named DISABLED_... so that they run only when asked for,
// and read what to do from the environment given here.
struct ChildOutcome
{
    bool started = false;
    bool crashed = false; // ended by a signal (a kill)
    int exitCode = -1;
    QString output;
};

// Runs the test in one child per environment, a few at a time, and returns
// what each did, in the order given.
inline std::vector<ChildOutcome> RunTestInChildren(const QString& testName,
    const std::vector<QMap<QString, QString>>& environments, bool ownMounts = false, int atOnce = 4,
    int timeoutMs = 120000)
{
    std::vector<ChildOutcome> outcomes(environments.size());
    for (size_t first = 0; first < environments.size(); first += size_t(atOnce)) {
        const size_t end = std::min(environments.size(), first + size_t(atOnce));
        std::vector<std::unique_ptr<QProcess>> children;
        for (size_t i = first; i < end; ++i) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (auto it = environments[i].begin(); it != environments[i].end(); ++it)
                env.insert(it.key(), it.value());
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            QStringList args { QStringLiteral("--gtest_filter=") + testName,
                QStringLiteral("--gtest_also_run_disabled_tests") };
            QString program = QCoreApplication::applicationFilePath();
            if (ownMounts) {
                // A user namespace makes the child root over a mount namespace of its own.
                args = QStringList { QStringLiteral("-rm"), QStringLiteral("--"), program } + args;
                program = QStringLiteral("unshare");
            }
            child->start(program, args);
            outcomes[i].started = child->waitForStarted(20000);
            children.push_back(std::move(child));
        }
        for (size_t i = first; i < end; ++i) {
            QProcess& child = *children[i - first];
            if (!outcomes[i].started)
                continue;
            if (!child.waitForFinished(timeoutMs)) {
                child.kill();
                child.waitForFinished();
            }
            outcomes[i].output = QString::fromLocal8Bit(child.readAll());
            outcomes[i].crashed = child.exitStatus() == QProcess::CrashExit;
            outcomes[i].exitCode = child.exitCode();
        }
    }
    return outcomes;
}

inline ChildOutcome RunTestInChild(
    const QString& testName, const QMap<QString, QString>& environment, bool ownMounts = false)
{
    return RunTestInChildren(testName, { environment }, ownMounts, 1).front();
}

// Whether a child can have a tmpfs of its own here; when not, why.
inline bool CanMountOwnTmpfs(QString* why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        *why = QStringLiteral("the unshare tool (util-linux) is not installed");
        return false;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
        { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("d=$(mktemp -d) && mount -t tmpfs -o size=64k none \"$d\" && umount \"$d\"; r=$?; "
                           "rmdir \"$d\"; exit $r") });
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *why = QStringLiteral("this system does not let a process mount a tmpfs in a user namespace of its own (%1)")
                   .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Runs the child test on a tmpfs of its own and expects it to pass; skips
// the calling test, saying why, where this system gives a process none.
inline void ExpectChildPassesOnOwnTmpfs(const QString& testName)
{
    QString why;
    if (!CanMountOwnTmpfs(&why))
        GTEST_SKIP() << "No small disk to fill up: " << why.toStdString();
    const ChildOutcome child = RunTestInChild(testName, {}, true);
    ASSERT_TRUE(child.started);
    EXPECT_FALSE(child.crashed);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

} // namespace vy::test
