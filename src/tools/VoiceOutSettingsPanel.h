#pragma once

#include "render/VoiceOutOptions.h"
#include "shell/framekit/LoadingFlag.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace lb {

// The settings of "MP3制作" (section "VoiceOut"): plays of the Japanese and the Chinese recording per item
// (1..99), the pause after every clip (1..5 s), "汉语发音", the order ("日语→汉语" / "汉语→日语"),
// "随机顺序", "输出歌词", the lyrics' encoding, the output format ("MP3" only) and the audio parameters
// (hidden: "128kBPS, 44kHz, Stereo"). Each box stores its key the moment the learner changes it — never
// while the frame loads. Choosing "汉语→日语" also ticks "汉语发音".
class VoiceOutSettingsPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString JapaneseFirst = QStringLiteral("日语→汉语");
    static inline const QString ChineseFirst = QStringLiteral("汉语→日语");
    static inline const QString Utf8Lyrics = QStringLiteral("Unicode格式编码");
    static inline const QString AnsiLyrics = QStringLiteral("ANSI格式编码");

    VoiceOutSettingsPanel(const LoadingFlag& loading, QWidget* parent = nullptr);

    // The frame's start (while loading): every box from the settings as read.
    void showSettings(const voiceout::Settings& settings);
    // What the boxes say, as the renderer takes it.
    VoiceOutOptions options() const;
    bool randomOrder() const;

    QSpinBox* japaneseCountBox() const { return m_japaneseCount; }
    QSpinBox* chineseCountBox() const { return m_chineseCount; }
    QSpinBox* pauseBox() const { return m_pause; }
    QCheckBox* speakChineseBox() const { return m_speakChinese; }
    QComboBox* orderBox() const { return m_order; }
    QCheckBox* randomOrderBox() const { return m_randomOrder; }
    QCheckBox* lyricsBox() const { return m_lyrics; }
    QComboBox* lyricsEncodingBox() const { return m_lyricsEncoding; }
    QComboBox* formatBox() const { return m_format; }
    QComboBox* audioParametersBox() const { return m_audioParameters; }
    QLabel* japaneseCountLabel() const { return m_japaneseCountLabel; }

Q_SIGNALS:
    // "随机顺序" was changed by the learner: the lesson is loaded again in the new order.
    void randomOrderChanged();

private:
    void store(const QString& key, int value) const;

    const LoadingFlag& m_loading;
    QLabel* m_japaneseCountLabel;
    QSpinBox* m_japaneseCount;
    QSpinBox* m_chineseCount;
    QSpinBox* m_pause;
    QCheckBox* m_speakChinese;
    QComboBox* m_order;
    QCheckBox* m_randomOrder;
    QCheckBox* m_lyrics;
    QComboBox* m_lyricsEncoding;
    QComboBox* m_format;
    QComboBox* m_audioParameters;
};

} // namespace lb
