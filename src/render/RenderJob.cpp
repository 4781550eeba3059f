/*
 * Runs one rendering at a time on a worker and brings its news back to the job's own thread
 * through queued calls. m_thread marks the running state: start() sets it and onDone() clears it,
 * so isRunning() stays true until the queued end has been handled. Both threads share the
 * RenderControl, whose atomic flag carries the stop.
 */
#include "render/RenderJob.h"

#include "base/Clock.h"

#include <QThread>

namespace lb {

RenderJob::RenderJob(QObject* parent) : QObject(parent) {
    qRegisterMetaType<lb::RenderResult>();
}

RenderJob::~RenderJob() {
    // The worker's lambdas use this object, so the thread must end before it goes. Calls still
    // queued for it are then dropped by Qt, and finished() is not emitted.
    if (m_thread != nullptr) {
        m_control->stop = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool RenderJob::start(RenderRequest request) {
    if (isRunning()) {
        return false;
    }
    // A new control for each run keeps an earlier stop from ending this one at once.
    m_control = std::make_shared<RenderControl>();
    m_control->itemStarted = [this](int row, int count, qint64 lengthMs) {
        QMetaObject::invokeMethod(
            this, [this, row, count, lengthMs] { Q_EMIT itemStarted(row, count, lengthMs); },
            Qt::QueuedConnection);
    };
    m_startTick = Clock::current().tickCount();
    m_thread = QThread::create([this, control = m_control, request = std::move(request)] {
        const RenderResult result = renderLesson(request, *control);
        QMetaObject::invokeMethod(
            this, [this, result] { onDone(result); }, Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void RenderJob::stop() {
    if (m_control) {
        m_control->stop = true;
    }
}

qint64 RenderJob::elapsedMs() const {
    return Clock::current().tickCount() - m_startTick;
}

void RenderJob::onDone(const RenderResult& result) {
    if (m_thread != nullptr) {
        // The worker queues this call just before it ends, so it may still be running here.
        // m_thread is cleared before the signal, which lets a slot of finished() call start()
        // again.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    Q_EMIT finished(result);
}

} // namespace lb
