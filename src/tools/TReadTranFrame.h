#pragma once

#include "base/Clock.h"
#include "shell/StudyFrame.h"
#include "shell/framekit/LoadingFlag.h"
#include "translate/TranslationConfig.h"
#include "translate/TranslationProtocol.h"

#include <QByteArrayList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lb {

class OutputFolderRow;
class SpeedSlider;
class TranslationClient;

namespace readtran {
class ReadAloud;
struct ReadAloudResult;
} // namespace readtran

// "阅读翻译" (component name "ReadTranFrame"): the source text on top ("原文内容", 45 % of the text area)
// and the target text below ("目标内容"). " 翻  译" sends the source text to the translation service the
// installation's settings name, without blocking the window: the button stays disabled until the answer
// (or the reason there is none) has come. "开 始" reads the chosen box aloud — or, with "鼠标选读", the
// text last selected with the mouse in either box — in the box's language, piece by piece, at the
// "朗读速度" tempo; "停 止" ends it at once. With "转换MP3" ticked, what is read is also written as an MP3
// into the output folder.
class TReadTranFrame final : public StudyFrame {
    Q_OBJECT
public:
    static inline const QString NoConnection = QStringLiteral("无法连接至因特网，无法使用在线翻译功能！");
    static constexpr int ConnectionCheckDelayMs = 1000;
    static constexpr int RecheckDelayMs = 300;
    static constexpr int TranslateDelayMs = 100;
    static constexpr int SourcePercent = 45;

    enum class Box { Source = 1, Target = 2 };

    TReadTranFrame(StudyContext& context, QWidget* parent);
    ~TReadTranFrame() override;

    // The frame contract.
    void Start() override;
    void closeFrame() override;
    void playbackFinished() override;

    // The controls, for the learner's presses in tests.
    QPlainTextEdit* sourceBox() const { return m_source; }
    QPlainTextEdit* targetBox() const { return m_target; }
    QComboBox* sourceLanguageBox() const { return m_sourceLanguage; }
    QComboBox* targetLanguageBox() const { return m_targetLanguage; }
    QToolButton* swapButton() const { return m_swap; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* translateButton() const { return m_translate; }
    QPushButton* startButton() const { return m_startReading; }
    QPushButton* stopButton() const { return m_stopReading; }
    QCheckBox* mouseReadBox() const { return m_mouseRead; }
    QCheckBox* mp3Box() const { return m_mp3; }
    SpeedSlider* speedSlider() const { return m_speed; }
    OutputFolderRow* folderRow() const { return m_folder; }
    QWidget* textArea() const { return m_textArea; }

    // The buttons' work.
    void pressTranslate();
    void pressSwap();
    void pressLoad();
    void pressStartReading();
    void pressStopReading();

    // The box "开 始" reads (the one clicked into last) and the captured selection, if any.
    Box chosenBox() const { return m_chosenBox; }
    const QString& capturedSelection() const { return m_captured; }
    Box capturedBox() const { return m_capturedBox; }
    bool reading() const { return m_reading; }
    // The MP3 the last reading wrote (empty when none).
    const QString& lastMp3() const { return m_lastMp3; }

    // The service's code of the language a box shows.
    QString sourceCode() const;
    QString targetCode() const;

Q_SIGNALS:
    // A translation came to its end (the target box filled, or the reason said).
    void translationEnded(bool ok);
    // The connection check answered.
    void connectionChecked(bool reachable);
    // A reading ended: everything said, stopped, or nothing could be said.
    void readingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillLanguageBoxes();
    // A box showing Japanese text gets the Japanese face, Chinese text the Chinese face.
    void applyFont(QPlainTextEdit* box, const QString& code);
    void chooseBox(Box box);
    void captureSelection(QPlainTextEdit* box);

    void checkConnection();
    void sendTranslation();
    void translated(const TranslationResult& result);

    void spoken(int index, const QByteArray& wav);
    void readingDone(const readtran::ReadAloudResult& result);
    void playNext();
    // Back to idle; "ok.wav" sounds when the reading was said to its end and an MP3 was made.
    void endReading(bool stopped = false);
    QString mp3PathFor(const QString& text) const;

    LoadingFlag m_loading;
    QWidget* m_textArea = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QPlainTextEdit* m_target = nullptr;
    QRadioButton* m_sourceCaption = nullptr;
    QRadioButton* m_targetCaption = nullptr;
    QComboBox* m_sourceLanguage = nullptr;
    QComboBox* m_targetLanguage = nullptr;
    QToolButton* m_swap = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_translate = nullptr;
    QPushButton* m_startReading = nullptr;
    QPushButton* m_stopReading = nullptr;
    QCheckBox* m_mouseRead = nullptr;
    QCheckBox* m_mp3 = nullptr;
    SpeedSlider* m_speed = nullptr;
    OutputFolderRow* m_folder = nullptr;

    TranslationConfigResult m_config;
    std::unique_ptr<TranslationClient> m_client;
    bool m_connectionGood = false;
    bool m_announceCheck = true; // the check after the start says "无法连接…"; the one behind a request does not
    Timer m_checkTimer;
    Timer m_translateTimer;

    Box m_chosenBox = Box::Source;
    QString m_captured;
    Box m_capturedBox = Box::Source;

    readtran::ReadAloud* m_readAloud = nullptr;
    bool m_reading = false;
    bool m_clipPlaying = false;
    QByteArrayList m_queue;
    QString m_lastMp3;
};

} // namespace lb
