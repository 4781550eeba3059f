#include "shell/framekit/LoopSettingsPanel.h"

#include "shell/StudyContext.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/SettingBoxes.h"
#include "shell/framekit/SpeedSlider.h"
#include "study/StudySettings.h"
#include "ui/Fonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace lb {

LoopSettingsPanel::LoopSettingsPanel(QString section, StudyFrame::Library library, const LoadingFlag& loading,
                                     StudyFrame* frame)
    : LoopSettingsPanel(frame->context().settings(), std::move(section), library, loading, frame) {}

LoopSettingsPanel::LoopSettingsPanel(IniFile& settings, QString section, StudyFrame::Library library,
                                     const LoadingFlag& loading, QWidget* parent)
    : QWidget(parent), m_ini(settings), m_section(std::move(section)), m_loading(loading),
      m_lessonLabel(new LessonLabel(library, this)), m_speed(new SpeedSlider(loading, this)),
      m_foreignCountLabel(new QLabel(ForeignCountCaption, this)),
      m_foreignCount(numberBox("sSpinEdit1", 99, this)), m_chineseCount(numberBox("sSpinEdit2", 99, this)),
      m_interval(numberBox("sSpinEdit3", 9, this)),
      m_speakChinese(switchBox("sCheckBox1", QStringLiteral("汉语发音"), this)),
      m_randomOrder(switchBox("sCheckBox2", QStringLiteral("随机顺序"), this)),
      m_mute(switchBox("sCheckBox3", QStringLiteral("关闭声音"), this)) {
    setObjectName(QStringLiteral("SettingsPanel"));
    setFont(Fonts::chinese(10));
    // Made before the panel had its face: give it to them (a font set later does not reach them all).
    for (QWidget* w : std::initializer_list<QWidget*>{m_foreignCountLabel, m_foreignCount, m_chineseCount,
                                                      m_interval, m_speakChinese, m_randomOrder, m_mute}) {
        w->setFont(Fonts::chinese(10));
    }
    m_foreignCountLabel->setObjectName(QStringLiteral("ForeignCountLabel"));
    m_speed->setMinimumWidth(120);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    auto* lessonRow = new QHBoxLayout;
    lessonRow->addWidget(new QLabel(QStringLiteral("课程:"), this));
    lessonRow->addWidget(m_lessonLabel, 1);
    lessonRow->addSpacing(12);
    lessonRow->addWidget(new QLabel(QStringLiteral("语速:  慢"), this));
    lessonRow->addWidget(m_speed, 1);
    lessonRow->addWidget(new QLabel(QStringLiteral("快"), this));
    grid->addLayout(lessonRow, 0, 0);

    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(m_foreignCountLabel);
    boxRow->addWidget(m_foreignCount);
    boxRow->addSpacing(8);
    boxRow->addWidget(new QLabel(QStringLiteral("汉语发音次数:"), this));
    boxRow->addWidget(m_chineseCount);
    boxRow->addSpacing(8);
    boxRow->addWidget(new QLabel(QStringLiteral("间隔时间(秒):"), this));
    boxRow->addWidget(m_interval);
    boxRow->addStretch(1);
    boxRow->addWidget(m_speakChinese);
    boxRow->addWidget(m_randomOrder);
    boxRow->addWidget(m_mute);
    grid->addLayout(boxRow, 1, 0);

    connect(m_foreignCount, &QSpinBox::valueChanged, this,
            [this] { countChanged(m_foreignCount, &LoopKeys::setForeignPlays, m_foreignPlays); });
    connect(m_chineseCount, &QSpinBox::valueChanged, this,
            [this] { countChanged(m_chineseCount, &LoopKeys::setChinesePlays, m_chinesePlays); });
    connect(m_interval, &QSpinBox::valueChanged, this,
            [this] { countChanged(m_interval, &LoopKeys::setPauseSeconds, m_intervalSeconds); });
    connect(m_speakChinese, &QCheckBox::toggled, this,
            [this] { switchChanged(m_speakChinese, &LoopKeys::setSpeakChinese, m_speakChineseOn); });
    connect(m_mute, &QCheckBox::toggled, this, [this] { switchChanged(m_mute, &LoopKeys::setMuted, m_muteOn); });
    connect(m_randomOrder, &QCheckBox::toggled, this, [this] {
        switchChanged(m_randomOrder, &LoopKeys::setRandomOrder, m_randomOrderOn);
        if (!m_loading) {
            Q_EMIT randomOrderChanged(m_randomOrderOn);
        }
    });
}

void LoopSettingsPanel::relabelForeignCount(const QString& caption) const {
    m_foreignCountLabel->setText(caption);
}

LoopKeys LoopSettingsPanel::keys() const {
    return {m_ini, m_section};
}

void LoopSettingsPanel::readCounts(int foreignDefault, int chineseDefault, int intervalDefault) {
    const LoopKeys stored = keys();
    setCounts(stored.foreignPlays(foreignDefault), stored.chinesePlays(chineseDefault),
              stored.pauseSeconds(intervalDefault));
}

void LoopSettingsPanel::setCounts(int foreignPlays, int chinesePlays, int intervalSeconds) {
    m_foreignCount->setValue(foreignPlays);
    m_chineseCount->setValue(chinesePlays);
    m_interval->setValue(intervalSeconds);
    // A box that already showed the value reports no change: keep the mirrors in step all the same.
    m_foreignPlays = m_foreignCount->value();
    m_chinesePlays = m_chineseCount->value();
    m_intervalSeconds = m_interval->value();
}

void LoopSettingsPanel::storeCounts() const {
    const LoopKeys stored = keys();
    stored.setForeignPlays(m_foreignCount->value());
    stored.setChinesePlays(m_chineseCount->value());
    stored.setPauseSeconds(m_interval->value());
}

void LoopSettingsPanel::storeMissingCounts() const {
    const LoopKeys stored = keys();
    if (!stored.hasForeignPlays()) {
        stored.setForeignPlays(m_foreignCount->value());
    }
    if (!stored.hasChinesePlays()) {
        stored.setChinesePlays(m_chineseCount->value());
    }
    if (!stored.hasPauseSeconds()) {
        stored.setPauseSeconds(m_interval->value());
    }
}

bool LoopSettingsPanel::muted() const {
    return m_mute->isChecked();
}

void LoopSettingsPanel::readSwitches(bool muteDefault) {
    const LoopKeys stored = keys();
    m_speakChineseOn = stored.speakChinese();
    m_randomOrderOn = stored.randomOrder();
    m_muteOn = stored.muted(muteDefault);
    m_speakChinese->setChecked(m_speakChineseOn);
    m_randomOrder->setChecked(m_randomOrderOn);
    m_mute->setChecked(m_muteOn);
}

void LoopSettingsPanel::countChanged(QSpinBox* box, void (LoopKeys::*store)(int) const, int& mirror) {
    if (m_loading) {
        return;
    }
    (keys().*store)(box->value());
    mirror = box->value();
}

void LoopSettingsPanel::switchChanged(QCheckBox* box, void (LoopKeys::*store)(bool) const, bool& mirror) {
    if (m_loading) {
        return;
    }
    mirror = box->isChecked();
    (keys().*store)(mirror);
}

} // namespace lb
