// The note of the settings files an end nobody answered kept aside: each run
// that ends notes what it kept, and the next start tells each such file once.

#include "core/KeptAtEnd.h"
#include "platform/OwnNames.h"

#include "support/HostileFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = SettingsFiles::SaveOutcome::Kind;

SettingsFiles::SaveReport keptReport(const QString& keptAs, Kind kind = Kind::SavedOtherKept)
{
    return {QStringLiteral("記念日"), QFileInfo(keptAs).path() + QStringLiteral("/anvsy"), {kind, keptAs}};
}

QStringList keptNames(const QList<SettingsFiles::KeptAtEnd>& kept)
{
    QStringList names;
    for (const SettingsFiles::KeptAtEnd& one : kept)
        names.append(QFileInfo(one.keptAs).fileName());
    return names;
}

// At a logout every run ends at once: each notes its files while the others
// note theirs, and the next start tells every one of them, once.
TEST(KeptAtEnd, RunsEndingTogetherLoseNoneOfEachOthersLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kRuns = 2;
    constexpr int kEach = 200;
    QSet<QString> all;
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < kEach; ++i) {
            const QString kept = dir.filePath(QStringLiteral("anvsy.other.%1-%2").arg(run).arg(i));
            TestFiles::plant(kept, "kept");
            all.insert(QFileInfo(kept).fileName());
        }
    }

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t runs[kRuns];
    for (int run = 0; run < kRuns; ++run) {
        runs[run] = ::fork();
        if (runs[run] == 0) {
            ::close(go[1]);
            char byte;
            (void)!::read(go[0], &byte, 1);
            bool noted = true;
            for (int i = 0; i < kEach; ++i) {
                noted = SettingsFiles::rememberKeptAtEnd(
                            dir.path(), keptReport(dir.filePath(QStringLiteral("anvsy.other.%1-%2").arg(run).arg(i))))
                    && noted;
            }
            ::_exit(noted ? 0 : 1);
        }
        ASSERT_GT(runs[run], 0);
    }
    ::close(go[0]);
    ::close(go[1]); // both start at once
    for (const pid_t run : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(run, &status, 0), run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const QStringList told = keptNames(SettingsFiles::takeKeptAtEnd(dir.path()));
    EXPECT_EQ(told.size(), kRuns * kEach);
    EXPECT_EQ(QSet<QString>(told.begin(), told.end()), all);
    EXPECT_TRUE(SettingsFiles::takeKeptAtEnd(dir.path()).isEmpty()) << "told again";
}

// What a start tells: the files still there, in the order they were kept,
// with the kind each was kept as; a note goes once told, the next start tells
// nothing, and no file but a note is touched, not even one named as a note
// that holds none of a note's lines.
TEST(KeptAtEnd, AStartTellsTheFilesStillThereOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("anvsy.other"));
    const QString damaged = dir.filePath(QStringLiteral("pref.damaged"));
    const QString takenAway = dir.filePath(QStringLiteral("printSetup.other"));
    for (const QString& kept : {other, damaged, takenAway})
        TestFiles::plant(kept, "kept");
    ASSERT_TRUE(SettingsFiles::rememberKeptAtEnd(dir.path(), keptReport(other)));
    ASSERT_TRUE(SettingsFiles::rememberKeptAtEnd(dir.path(), keptReport(damaged, Kind::SavedDamagedKept)));
    ASSERT_TRUE(SettingsFiles::rememberKeptAtEnd(dir.path(), keptReport(takenAway)));
    // A report that kept nothing notes nothing.
    ASSERT_TRUE(SettingsFiles::rememberKeptAtEnd(dir.path(), keptReport(QString(), Kind::Saved)));
    // The one note an earlier version shared between runs is taken up too.
    const QString sharedNote = dir.filePath(OwnNames::own(QStringLiteral("kept")));
    TestFiles::plant(sharedNote, "damaged " + QStringLiteral("初期設定").toUtf8().toPercentEncoding() + ' '
                                     + damaged.toUtf8().toPercentEncoding() + "\nnonsense\n");
    // A user's files whose names come near.
    const QStringList users = {QStringLiteral("kept"), QStringLiteral(".kept~notes"),
                               OwnNames::own(QStringLiteral("keptsake")), OwnNames::own(QStringLiteral("kept~notes")),
                               OwnNames::own(QStringLiteral("kept~5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f"))};
    for (const QString& name : users)
        TestFiles::plant(dir.filePath(name), "the user's");
    ASSERT_TRUE(QFile::remove(takenAway));

    const QList<SettingsFiles::KeptAtEnd> told = SettingsFiles::takeKeptAtEnd(dir.path());
    QStringList seen;
    for (const SettingsFiles::KeptAtEnd& one : told)
        seen.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(one.kind == Kind::SavedOtherKept ? "other" : "damaged"), one.what,
                                                   QFileInfo(one.keptAs).fileName()));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("damaged 初期設定 pref.damaged"), QStringLiteral("damaged 記念日 pref.damaged"),
                                 QStringLiteral("other 記念日 anvsy.other")}));
    EXPECT_TRUE(SettingsFiles::takeKeptAtEnd(dir.path()).isEmpty());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = users + QStringList{QStringLiteral("anvsy.other"), QStringLiteral("pref.damaged")};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A note in a folder the user may not write to cannot be removed: it is not
// told at every start, but once, by a start that can remove it.
TEST(KeptAtEnd, ANoteThatCannotBeRemovedIsNotToldAtEveryStart)
{
    QTemporaryDir dir{TestEnv::home() + QStringLiteral("/kept.XXXXXX")};
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("設定"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString kept = folder + QStringLiteral("/anvsy.other");
    TestFiles::plant(kept, "kept");
    ASSERT_TRUE(SettingsFiles::rememberKeptAtEnd(folder, keptReport(kept)));

    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const HostileFiles::OrdinaryUserRun run = HostileFiles::inChildAsOrdinaryUser(folder, [&] {
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            return QStringLiteral("cannot close the folder");
        QStringList told;
        for (int start = 0; start < 3; ++start)
            told.append(QString::number(SettingsFiles::takeKeptAtEnd(folder).size()));
        QFile::setPermissions(folder, open);
        return told.join(u' ');
    });
    QFile::setPermissions(folder, open);
    if (!run.ran)
        GTEST_SKIP() << run.whyNot.toStdString();
    EXPECT_EQ(run.answer, QStringLiteral("0 0 0"));
    EXPECT_EQ(keptNames(SettingsFiles::takeKeptAtEnd(folder)), QStringList{QStringLiteral("anvsy.other")});
    EXPECT_TRUE(SettingsFiles::takeKeptAtEnd(folder).isEmpty());
}

} // namespace
