/*
 * Runs one rendering at a time for the window and mirrors its progress. A press goes through
 * pressStartStop() to begin() or stop(); begin() fetches the request from prepare and hands it to
 * m_job, whose itemStarted and finished signals then drive the gauge and ended(). The button stays
 * disabled between a stop and the job's finished signal, so ended() is where the controls return
 * to their starting state.
 */
#include "tools/RenderControls.h"

#include "audio/SoundEffects.h"
#include "render/Lyrics.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace lb {

RenderControls::RenderControls(QWidget* parent)
    : QWidget(parent), m_start(new QPushButton(StartCaption, this)), m_elapsed(new QLabel(elapsedText(0), this)),
      m_gauge(new QProgressBar(this)) {
    setObjectName(QStringLiteral("RenderControls"));
    m_start->setObjectName(QStringLiteral("sBitBtn1"));
    m_start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_start->setMinimumSize(96, 32);
    m_start->setFont(Fonts::chinese(11, true));
    m_elapsed->setObjectName(QStringLiteral("TimeLabel"));
    m_elapsed->setFont(Fonts::chinese(11));
    m_elapsed->setToolTip(QStringLiteral("已用时间"));
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    setGaugeRange(1);
    m_gauge->setValue(0);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(m_start);
    row->addWidget(m_elapsed);
    row->addWidget(m_gauge, 1);

    m_elapsedTimer.setSingleShot(false);
    m_elapsedTimer.setInterval(ElapsedTickMs);
    connect(&m_elapsedTimer, &Timer::timeout, this, &RenderControls::showElapsed);
    connect(m_start, &QPushButton::clicked, this, &RenderControls::pressStartStop);
    // The range is set before the value because QProgressBar ignores a value outside its range:
    // row 8 would be lost under a range of 1..5.
    connect(&m_job, &RenderJob::itemStarted, this, [this](int row, int count, qint64) {
        setGaugeRange(count);
        m_gauge->setValue(row);
        Q_EMIT itemStarted(row);
    });
    connect(&m_job, &RenderJob::finished, this, &RenderControls::ended);
}

RenderControls::~RenderControls() = default; // the job stops and closes its files

void RenderControls::setGaugeRange(int itemCount) {
    // A count of 0 is treated as 1, in the range and the text alike. With 12 items, row 5 reads
    // "5/12".
    m_gauge->setRange(1, std::max(itemCount, 1));
    // "%m" would say the steps between the ends (one less than the items): the count is written out.
    m_gauge->setFormat(QStringLiteral("%v/") + QString::number(std::max(itemCount, 1)));
}

void RenderControls::reset(int itemCount) {
    setGaugeRange(itemCount);
    m_gauge->setValue(0);
    m_elapsed->setText(elapsedText(0));
}

void RenderControls::showPosition(int row) {
    // During a rendering the gauge belongs to itemStarted, so browsing the lesson must not move
    // it.
    if (!rendering()) {
        m_gauge->setValue(row);
    }
}

void RenderControls::pressStartStop() {
    if (rendering()) {
        stop();
    } else {
        begin();
    }
}

bool RenderControls::stop() {
    if (!rendering()) {
        return false;
    }
    m_job.stop();
    m_start->setEnabled(false); // until the worker has closed the files
    return true;
}

void RenderControls::begin() {
    std::optional<RenderRequest> request = prepare ? prepare() : std::nullopt;
    if (!request) {
        return;
    }
    // The count is taken here because the request is moved away in the next step.
    const int count = int(request->items.size());
    // A refused start leaves the button, gauge and time as they were, and renderingStarted is not
    // emitted.
    if (!m_job.start(std::move(*request))) {
        return;
    }
    setGaugeRange(count);
    m_gauge->setValue(0);
    m_elapsed->setText(elapsedText(0));
    m_start->setText(StopCaption);
    m_start->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_elapsedTimer.start();
    Q_EMIT renderingStarted();
}

void RenderControls::showElapsed() {
    m_elapsed->setText(elapsedText(m_job.elapsedMs()));
}

void RenderControls::ended(const RenderResult& result) {
    m_elapsedTimer.stop();
    // One last reading after the timer stops, since the label may be up to ElapsedTickMs behind.
    showElapsed();
    m_start->setText(StartCaption);
    m_start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_start->setEnabled(true);
    // A rendering ended by stop() is no failure and takes the other branch.
    if (result.end == RenderEnd::Failed) {
        m_gauge->setValue(0);
        dialogs().message(QStringLiteral("提示"), result.message, Dialogs::Icon::Question, Dialogs::Buttons::Ok);
    } else {
        effects::playDone();
    }
    Q_EMIT renderingEnded(result);
}

} // namespace lb
