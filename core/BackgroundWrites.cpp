#include "core/BackgroundWrites.h"

#include "core/PauseHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QRunnable>
#include <QTimer>

#include <algorithm>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define MORVELIN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MORVELIN_THREAD_SANITIZER 1
#endif
#endif

namespace {

PauseHook<BackgroundWrites::Lane>& beforeWrite()
{
    static PauseHook<BackgroundWrites::Lane> pause;
    return pause;
}

// A write goes to its lane, and its outcome comes back, through Qt's own
// locks, which ThreadSanitizer does not see when Qt is not built with it:
// the hand-overs are told to it here, so that what it reports of the
// writes is about what they touch.
#if defined(MORVELIN_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
void handedOver(void* at) { __tsan_release(at); }
void takenOver(void* at) { __tsan_acquire(at); }
#else
void handedOver(void*) {}
void takenOver(void*) {}
#endif

const QEvent::Type kFinished = QEvent::Type(QEvent::registerEventType());

// A write's outcome, on its way back to the owner's thread.
class FinishedEvent : public QEvent {
public:
    FinishedEvent(BackgroundWrites::Lane from, BackgroundWrites::Finish then)
        : QEvent(kFinished)
        , lane(from)
        , finish(std::move(then))
    {
    }
    const BackgroundWrites::Lane lane;
    const BackgroundWrites::Finish finish;
};

// One write on its lane's thread. Its outcome is posted to the owner: posted
// to an object that has gone meanwhile, it is dropped with it.
class LaneWrite : public QRunnable {
public:
    LaneWrite(QObject* owner, BackgroundWrites::Lane lane, BackgroundWrites::Work work, void* handOver)
        : m_owner(owner)
        , m_lane(lane)
        , m_work(std::move(work))
        , m_handOver(handOver)
    {
    }
    void run() override
    {
        takenOver(this);
        beforeWrite()(m_lane);
        auto* finished = new FinishedEvent(m_lane, m_work());
        handedOver(finished);
        handedOver(m_handOver);
        QCoreApplication::postEvent(m_owner, finished);
    }

private:
    QObject* const m_owner;
    const BackgroundWrites::Lane m_lane;
    const BackgroundWrites::Work m_work;
    void* const m_handOver;
};

} // namespace

void BackgroundWrites::setBeforeWrite(std::function<void(Lane)> pause) { beforeWrite().set(std::move(pause)); }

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
        takenOver(&lane);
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
    auto* write = new LaneWrite(this, lane, std::move(work), &state);
    handedOver(write);
    state.thread->start(write);
}

bool BackgroundWrites::event(QEvent* event)
{
    // Before the event is looked at: a write's outcome was made on its lane.
    takenOver(event);
    if (event->type() != kFinished)
        return QObject::event(event);
    const auto* done = static_cast<FinishedEvent*>(event);
    finished(done->lane, done->finish);
    return true;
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
        QCoreApplication::sendPostedEvents(this, kFinished);
    }
    return !busy(lane);
}

bool BackgroundWrites::settle(Lane lane, QDeadlineTimer deadline)
{
    LaneState& state = m_lanes[lane];
    const bool done = state.thread->waitForDone(
        deadline.isForever() ? -1 : int(std::max<qint64>(0, deadline.remainingTime())));
    if (done)
        takenOver(&state);
    return done;
}
