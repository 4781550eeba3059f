#pragma once

#include "render/LessonRenderer.h"

#include <QObject>

#include <memory>

class QThread;

namespace lb {

// Runs renderLesson() on a thread of its own, so the window stays responsive while a lesson is made:
//
//     job.start(std::move(request));          // "开 始"
//     connect(&job, &RenderJob::itemStarted, ...);   // progress bar, the row shown
//     job.elapsedMs();                        // the elapsed-time label, by the program's clock
//     job.stop();                             // "停 止": finished() follows within one block's work
//
// The signals arrive on the thread that owns the job. finished() comes once per start(), also after a
// stop or a failure (the files are then complete as far as they go).
class RenderJob : public QObject {
    Q_OBJECT
public:
    explicit RenderJob(QObject* parent = nullptr);
    // Stops a running rendering and waits for it: the files are closed properly.
    ~RenderJob() override;

    // False (and nothing starts) while a rendering runs.
    bool start(RenderRequest request);
    void stop();
    bool isRunning() const { return m_thread != nullptr; }
    qint64 elapsedMs() const;

Q_SIGNALS:
    void itemStarted(int row, int count, qint64 lengthMs);
    void finished(const lb::RenderResult& result);

private:
    void onDone(const RenderResult& result);

    QThread* m_thread = nullptr;
    std::shared_ptr<RenderControl> m_control;
    qint64 m_startTick = 0;
};

} // namespace lb
