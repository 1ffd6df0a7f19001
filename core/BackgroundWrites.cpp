#include "core/BackgroundWrites.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
std::function<void(BackgroundWrites::Lane)>& beforeWrite()
{
    static std::function<void(BackgroundWrites::Lane)> pause;
    return pause;
}
} // namespace

void BackgroundWrites::setBeforeWrite(std::function<void(Lane)> pause) { beforeWrite() = std::move(pause); }

BackgroundWrites::BackgroundWrites(QObject* parent)
    : QObject(parent)
{
    for (LaneState& lane : m_lanes) {
        lane.thread = std::make_unique<QThreadPool>();
        // One thread: the lane's writes land in the order they were asked for.
        lane.thread->setMaxThreadCount(1);
        lane.thread->setExpiryTimeout(-1);
    }
}

BackgroundWrites::~BackgroundWrites()
{
    for (LaneState& lane : m_lanes) {
        lane.waiting = nullptr;
        lane.thread->waitForDone();
    }
}

void BackgroundWrites::start(Lane lane, Prepare prepare)
{
    LaneState& state = m_lanes[lane];
    if (state.running)
        state.waiting = std::move(prepare);
    else
        launch(lane, std::move(prepare));
}

void BackgroundWrites::launch(Lane lane, Prepare prepare)
{
    LaneState& state = m_lanes[lane];
    Work work = prepare();
    state.running = true;
    // The outcome comes back as an event: posted to an object that has gone
    // meanwhile, it is dropped with it.
    state.thread->start([this, lane, work = std::move(work)] {
        if (beforeWrite())
            beforeWrite()(lane);
        Finish finish = work();
        QMetaObject::invokeMethod(
            this, [this, lane, finish = std::move(finish)] { finished(lane, finish); }, Qt::QueuedConnection);
    });
}

void BackgroundWrites::finished(Lane lane, const Finish& finish)
{
    LaneState& state = m_lanes[lane];
    state.running = false;
    if (finish)
        finish();
    if (state.waiting && !state.running)
        launch(lane, std::exchange(state.waiting, nullptr));
    if (!busy(lane))
        emit idle(lane);
}

void BackgroundWrites::dropWaiting(Lane lane) { m_lanes[lane].waiting = nullptr; }

bool BackgroundWrites::busy(Lane lane) const
{
    const LaneState& state = m_lanes[lane];
    return state.running || bool(state.waiting);
}

bool BackgroundWrites::waitFor(Lane lane, QDeadlineTimer deadline)
{
    if (!busy(lane))
        return true;
    QEventLoop loop;
    connect(this, &BackgroundWrites::idle, &loop, [&loop, lane](int which) {
        if (which == lane)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!deadline.isForever())
        limit.start(int(std::max<qint64>(0, deadline.remainingTime())));
    if (busy(lane))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // No loop runs once the application is on its way out (exit() was
    // called): the writes are then waited for here, and their outcomes
    // taken as they come.
    while (busy(lane) && !deadline.hasExpired()) {
        settle(lane, deadline);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return !busy(lane);
}

bool BackgroundWrites::settle(Lane lane, QDeadlineTimer deadline)
{
    LaneState& state = m_lanes[lane];
    if (deadline.isForever())
        return state.thread->waitForDone(-1);
    return state.thread->waitForDone(int(std::max<qint64>(0, deadline.remainingTime())));
}
