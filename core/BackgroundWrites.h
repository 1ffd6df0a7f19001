#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QThreadPool>

#include <array>
#include <functional>
#include <memory>

// Writes nobody asked for (the settings files a little after a change, the
// recovery copy of unsaved edits) run here, off the window's thread: a slow
// disk or another run's lock then costs the window nothing. Each lane is
// one file or set of files, written strictly in order on a thread of its
// own; a write asked for while the lane is busy waits, and a newer one
// replaces it, as it holds everything the one before it held.
class BackgroundWrites : public QObject {
    Q_OBJECT
public:
    enum Lane { Settings, Recovery, LaneCount };

    // What the owner's thread does with the outcome, once the write is over.
    using Finish = std::function<void()>;
    // The write itself, on the lane's thread: it touches only what it
    // captured by value and the disk.
    using Work = std::function<Finish()>;
    // Run on the owner's thread as the write starts, so that it starts from
    // what the writes before it left (a file's last known state).
    using Prepare = std::function<Work()>;

    explicit BackgroundWrites(QObject* parent = nullptr);
    // Waits for the writes running; what they would finish is not run.
    ~BackgroundWrites() override;

    void start(Lane lane, Prepare prepare);
    // The write waiting in the lane is dropped; a running one goes on.
    void dropWaiting(Lane lane);
    // A write is running or waiting in the lane.
    bool busy(Lane lane) const;
    // Runs the owner's event loop, user input left waiting, until nothing
    // runs or waits in the lane, or until `deadline`: the window keeps
    // drawing meanwhile (once the application is leaving, it waits without
    // a loop). True when the lane is idle.
    bool waitFor(Lane lane, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Waits for the lane's running write without running the event loop, so
    // that the owner may touch what it writes with; its finish runs later,
    // from the event loop. True when nothing runs in the lane any more.
    bool settle(Lane lane, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // For tests only: runs on the lane's thread before each of its writes,
    // to stand in for a slow disk there. Nothing is set in the program.
    static void setBeforeWrite(std::function<void(Lane)> pause);

signals:
    void idle(int lane);

protected:
    bool event(QEvent* event) override;

private:
    struct LaneState {
        std::unique_ptr<QThreadPool> thread;
        bool running = false;
        Prepare waiting;
    };
    void launch(Lane lane, Prepare prepare);
    void finished(Lane lane, const Finish& finish);

    std::array<LaneState, LaneCount> m_lanes;
};
