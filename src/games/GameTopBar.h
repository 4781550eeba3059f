#pragma once

#include <QWidget>

class QCheckBox;
class QProgressBar;
class QSlider;

namespace lb {

class LessonLabel;
class LoadingFlag;

// The top bar both word games share: the boxes `sCheckBox1` "朗读发音", `sCheckBox2` "声音提示", `sCheckBox3`
// "图标提示" and `sCheckBox4` "不限时间"; "朗读速度" with the speed slider `sTrackBar1` (−50..50, it sets
// the tempo of the game's word clips and is not stored); "学习课程:" with the lesson label; "计    时:" with
// the gauge `sGauge1`, the time left as a percentage of the allowed time.
class GameTopBar : public QWidget {
    Q_OBJECT
public:
    explicit GameTopBar(QWidget* parent = nullptr);

    QCheckBox* speakBox() const { return m_speak; }
    QCheckBox* soundBox() const { return m_sound; }
    QCheckBox* iconsBox() const { return m_icons; }
    QCheckBox* unlimitedBox() const { return m_unlimited; }
    QSlider* speedSlider() const { return m_speed; }
    LessonLabel* lessonLabel() const { return m_lesson; }
    QProgressBar* gauge() const { return m_gauge; }

    // The gauge from 0 to `maximum` at `progress`.
    void setGauge(int maximum, int progress);
    void setGaugeProgress(int progress);
    // The slider at the shared tempo (`Tempo`), as every frame starts it.
    void startSliderAtSharedTempo();
    // The three boxes from the game's settings (while the game is loading, so nothing is stored).
    void showSettings(bool speak, bool sound, bool icons);

    // From now on "朗读发音", "声音提示" and "图标提示" store their state in `section` the moment the learner
    // changes them ("SpeakForeignlanguage", "SoundTS", "ICOTS"); nothing is stored and nothing happens while
    // `loading` is set.
    void bindSettings(const QString& section, const LoadingFlag& loading);

Q_SIGNALS:
    // The learner ticked or unticked "图标提示" (not while loading).
    void iconsToggled(bool shown);

private:
    QCheckBox* m_speak;
    QCheckBox* m_sound;
    QCheckBox* m_icons;
    QCheckBox* m_unlimited;
    QSlider* m_speed;
    LessonLabel* m_lesson;
    QProgressBar* m_gauge;
};

} // namespace lb
