#pragma once

#include "shell/StudyFrame.h"
#include "shell/framekit/LoadingFlag.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace lb {

class IniFile;
class LessonLabel;
class LoopKeys;
class SpeedSlider;

// The settings panel of a frame with an automatic play loop (word first memorisation, sentence reading):
// the lesson label, the speed slider, the three number boxes (plays of the foreign clip 1..99, plays of the
// Chinese clip 1..99, seconds between clips 1..9) and the boxes "汉语发音", "随机顺序" and "关闭声音".
// Each box stores its key in the frame's section the moment it changes — `LbSpeakCiShu`, "ChiSpeakCiShu",
// "JGTime", "SpeakChinese", "RandomOrder", "Mute" — and keeps the frame's mirror of it; nothing is stored
// while the frame is loading. Disabling the panel disables all of it (the play loop does so while it runs).
class LoopSettingsPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString ForeignCountCaption = QStringLiteral("外语发音次数:");
    static inline const QString JapaneseCountCaption = QStringLiteral("日语发音次数:");

    // The keys go to `settings`, section `section`.
    LoopSettingsPanel(IniFile& settings, QString section, StudyFrame::Library library,
                      const LoadingFlag& loading, QWidget* parent = nullptr);
    // A frame's panel (its child): the keys go to the settings of the frame's study context.
    LoopSettingsPanel(QString section, StudyFrame::Library library, const LoadingFlag& loading,
                      StudyFrame* frame);

    const QString& section() const { return m_section; }
    LessonLabel* lessonLabel() const { return m_lessonLabel; }
    SpeedSlider* speedSlider() const { return m_speed; }
    QSpinBox* foreignCountBox() const { return m_foreignCount; }
    QSpinBox* chineseCountBox() const { return m_chineseCount; }
    QSpinBox* intervalBox() const { return m_interval; }
    QCheckBox* speakChineseBox() const { return m_speakChinese; }
    QCheckBox* randomOrderBox() const { return m_randomOrder; }
    QCheckBox* muteBox() const { return m_mute; }
    QLabel* foreignCountLabel() const { return m_foreignCountLabel; }

    // The start's relabelling of the foreign count ("外语发音次数:" becomes "日语发音次数:").
    void relabelForeignCount(const QString& caption) const;
    // Fills the three number boxes from the section, with the defaults of the moment (values are kept
    // within the boxes' ranges). Meant for while the frame is loading.
    void readCounts(int foreignDefault, int chineseDefault, int intervalDefault);
    // Sets the three boxes (the change handlers run as for the learner's change).
    void setCounts(int foreignPlays, int chinesePlays, int intervalSeconds);
    // Stores what the three number boxes show (the exercise modes write their 1s even when a box
    // already showed 1).
    void storeCounts() const;
    // Stores the number boxes whose key the section does not have yet, so that what a box shows is what the
    // play loop uses (the boxes are filled with the defaults of the moment, the loop has its own).
    void storeMissingCounts() const;

    // The frame's mirrors, kept by the change handlers and by the start.
    int foreignPlays() const { return m_foreignPlays; }
    int chinesePlays() const { return m_chinesePlays; }
    int intervalSeconds() const { return m_intervalSeconds; }
    bool speakChinese() const { return m_speakChineseOn; }
    bool randomOrder() const { return m_randomOrderOn; }
    bool muted() const;
    // Reads the switches' mirrors from the section (the start; "汉语发音" and "随机顺序" are on when
    // missing, "关闭声音" as the frame says).
    void readSwitches(bool muteDefault);

Q_SIGNALS:
    // "随机顺序" was changed by the learner (the frame reloads the lesson in the new order).
    void randomOrderChanged(bool on);

private:
    // The keys of the frame's section.
    LoopKeys keys() const;
    void countChanged(QSpinBox* box, void (LoopKeys::*store)(int) const, int& mirror);
    void switchChanged(QCheckBox* box, void (LoopKeys::*store)(bool) const, bool& mirror);

    IniFile& m_ini; // the frame's settings file
    QString m_section;
    const LoadingFlag& m_loading;
    LessonLabel* m_lessonLabel;
    SpeedSlider* m_speed;
    QLabel* m_foreignCountLabel;
    QSpinBox* m_foreignCount;
    QSpinBox* m_chineseCount;
    QSpinBox* m_interval;
    QCheckBox* m_speakChinese;
    QCheckBox* m_randomOrder;
    QCheckBox* m_mute;
    int m_foreignPlays = 1;
    int m_chinesePlays = 1;
    int m_intervalSeconds = 2;
    bool m_speakChineseOn = true;
    bool m_randomOrderOn = true;
    bool m_muteOn = true;
};

} // namespace lb
