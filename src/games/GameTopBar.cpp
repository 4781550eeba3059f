/*
 * Builds the row of controls above a game board and ties three of its boxes to the settings file.
 * A box change passes through the handler made by bindSettings, which checks the caller's loading
 * flag, stores the new state and, for the icons box, also emits iconsToggled. The unlimited box is
 * left to its user and is not stored here. Gauge updates go through setGaugeProgress, which keeps
 * them within the current range.
 */
#include "games/GameTopBar.h"

#include "base/Settings.h"
#include "games/GameSettings.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LoadingFlag.h"
#include "study/Tempo.h"
#include "ui/Fonts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>

namespace lb {

namespace {

QCheckBox* box(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(Fonts::chinese(10));
    return b;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(Fonts::chinese(10));
    return l;
}

} // namespace

GameTopBar::GameTopBar(QWidget* parent)
    : QWidget(parent), m_speak(box("sCheckBox1", QStringLiteral("朗读发音"), this)),
      m_sound(box("sCheckBox2", QStringLiteral("声音提示"), this)),
      m_icons(box("sCheckBox3", QStringLiteral("图标提示"), this)),
      m_unlimited(box("sCheckBox4", QStringLiteral("不限时间"), this)),
      m_speed(new QSlider(Qt::Horizontal, this)), m_lesson(new LessonLabel(StudyFrame::Library::Word, this)),
      m_gauge(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TopPanel"));
    m_speed->setObjectName(QStringLiteral("sTrackBar1"));
    m_speed->setRange(tempo::Minimum, tempo::Maximum);
    m_speed->setTickPosition(QSlider::TicksBelow);
    m_speed->setTickInterval(25);
    m_speed->setPageStep(10);
    m_speed->setToolTip(QStringLiteral("语速"));
    m_speed->setFixedWidth(90);
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    m_gauge->setTextVisible(true);
    // The percentage is taken from the range, so 15 seconds left of 60 shows 25%.
    m_gauge->setFormat(QStringLiteral("%p%"));
    m_gauge->setMinimumWidth(80);
    m_gauge->setFont(Fonts::chinese(9));
    m_lesson->setMinimumWidth(90);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    for (QCheckBox* b : {m_speak, m_sound, m_icons, m_unlimited}) {
        row->addWidget(b);
    }
    row->addSpacing(4);
    row->addWidget(caption(QStringLiteral("朗读速度"), this));
    row->addWidget(m_speed);
    row->addSpacing(4);
    row->addWidget(caption(QStringLiteral("学习课程:"), this));
    row->addWidget(m_lesson, 2);
    row->addWidget(caption(QStringLiteral("计    时:"), this));
    row->addWidget(m_gauge, 1);
}

void GameTopBar::setGauge(int maximum, int progress) {
    // A gauge from 0 to 0 would turn into a busy indicator; an allowed time below one second shows as empty.
    m_gauge->setRange(0, std::max(maximum, 1));
    // The range has to be set first: going from 60 to 90 seconds, a clamp against the old maximum
    // would hold the progress at 60.
    setGaugeProgress(progress);
}

void GameTopBar::setGaugeProgress(int progress) {
    // QProgressBar ignores a value outside its range and would keep the old display. With a
    // maximum of 60, a progress of 75 therefore becomes 60, and -1 becomes 0.
    m_gauge->setValue(std::clamp(progress, m_gauge->minimum(), m_gauge->maximum()));
}

void GameTopBar::startSliderAtSharedTempo() {
    m_speed->setValue(tempo::value());
}

void GameTopBar::showSettings(bool speak, bool sound, bool icons) {
    m_speak->setChecked(speak);
    m_sound->setChecked(sound);
    m_icons->setChecked(icons);
}

void GameTopBar::bindSettings(const QString& section, const LoadingFlag& loading) {
    // The section and key are copied into each handler, but the flag is captured by reference so
    // that its state at the time of the toggle counts. Call bindSettings once per bar, as a second
    // call would add a second set of handlers.
    const auto bind = [this, section, &loading](QCheckBox* box, const QString& key) {
        connect(box, &QCheckBox::toggled, this, [this, box, section, key, &loading](bool on) {
            // setChecked emits toggled when it changes a box, so without this test showing the
            // settings would write them back and report an icon change.
            if (loading) {
                return;
            }
            settings().writeBool(section, key, on);
            if (box == m_icons) {
                Q_EMIT iconsToggled(on);
            }
        });
    };
    bind(m_speak, GameSettings::SpeakKey);
    bind(m_sound, GameSettings::SoundKey);
    bind(m_icons, GameSettings::IconsKey);
}

} // namespace lb
