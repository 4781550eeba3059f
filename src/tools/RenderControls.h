#pragma once

#include "base/Clock.h"
#include "render/RenderJob.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lb {

// The run of "MP3制作": "开 始" / "停 止", the time since rendering began ("hh:mm:ss", by the program's
// clock) and the progress gauge (sGauge1: range 1..items, the item being written). The rendering itself runs
// on a worker (RenderJob); this thread only moves the gauge once per item and the time label a few times a
// second, so the window stays responsive whatever the lesson's length.
//
// At the end, after "停 止" and after a failure alike, the made files are complete as far as they go (the
// renderer closes them). A failure is said in a message box ("提示"); otherwise "ok.wav" sounds.
class RenderControls : public QWidget {
    Q_OBJECT
public:
    static inline const QString StartCaption = QStringLiteral("开 始");
    static inline const QString StopCaption = QStringLiteral("停 止");
    static constexpr int ElapsedTickMs = 200;

    explicit RenderControls(QWidget* parent = nullptr);
    ~RenderControls() override;

    // Asked when "开 始" is pressed: the rendering to make, or nothing (the reason has been said).
    std::function<std::optional<RenderRequest>()> prepare;

    // A lesson was loaded: the gauge's range 1..count at position 0, the time "00:00:00".
    void reset(int itemCount);
    // The gauge follows the row shown while no rendering runs.
    void showPosition(int row);

    // "开 始" or "停 止", whichever the button shows.
    void pressStartStop();
    // "停 止": the rendering ends after the block it is writing; false when none runs.
    bool stop();
    bool rendering() const { return m_job.isRunning(); }

    QPushButton* startButton() const { return m_start; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    QProgressBar* gauge() const { return m_gauge; }
    RenderJob& job() { return m_job; }

Q_SIGNALS:
    void renderingStarted();
    // The worker began writing an item (1-based row of the lesson's table).
    void itemStarted(int row);
    void renderingEnded(const lb::RenderResult& result);

private:
    void begin();
    // sGauge1 over items 1..count, its text "row/count".
    void setGaugeRange(int itemCount);
    void ended(const RenderResult& result);
    void showElapsed();

    RenderJob m_job;
    Timer m_elapsedTimer;
    QPushButton* m_start;
    QLabel* m_elapsed;
    QProgressBar* m_gauge;
};

} // namespace lb
