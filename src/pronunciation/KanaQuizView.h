#pragma once

#include "base/Clock.h"
#include "pronunciation/KanaData.h"
#include "pronunciation/KanaQuiz.h"
#include "shell/framekit/LoadingFlag.h"
#include "storage/SessionLoader.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lb {

class Database;
class ModeButtonBar;
class StudyContext;

// The body of the kana quiz frame ("外语音标"): the kana by ear, in two modes. "五十音听选练习" plays a kana
// and offers four kana A–D; "五十音听写练习" plays it and the learner types it. The content box chooses the
// kana (清音, 浊音, 拗音 or all), two radio buttons the script, five boxes the order and the hints; each box
// keeps its switch per mode in section "WSYExercise" ("LX_…" for choosing, "PX_…" for writing). A wrong kana
// comes back at the end of the pass, which ends when every kana was answered right once.
//
// The content box always shows the content being asked: "LX_ContentIndex" sets it when the quiz starts in
// listen-and-choose, "PX_ContentIndex" when it starts in listen-and-write, and from then on the learner's
// choice stands, through passes and mode changes.
class KanaQuizView : public QWidget {
    Q_OBJECT
public:
    static constexpr int RightMarkDelayMs = 500;
    static constexpr int NextAfterRightMs = 1500;
    static constexpr int NextAfterWrongWithAnswerMs = 2000;
    static constexpr int NextAfterWriteMs = 2000;
    static constexpr int ShowAnswerMs = 2000;
    static constexpr int EndDelayMs = 1000;
    static inline const QString Section = QStringLiteral("WSYExercise");
    static inline const QString WorkingFile = QStringLiteral("Temp\\LXSound.wav");

    // The player, the settings, the dialogs and the connection "Foreign_Voice" are the context's.
    explicit KanaQuizView(StudyContext& context, QWidget* parent = nullptr);

    // The quiz starts: content, mode and script from the settings, a load, an empty "Temp" folder.
    void start();
    void close();
    // The draws of the order and the choices (tests fix them); an empty source is the program's.
    void setRandomSource(RandomSource source) { m_random = std::move(source); }

    kanaquiz::Mode mode() const { return m_mode; }
    bool katakana() const;
    const kanaquiz::Queue& queue() const {
        return m_mode == kanaquiz::Mode::Choose ? m_chooseQueue : m_writeQueue;
    }
    const QList<kana::KanaRow>& rows() const { return m_rows; }
    const kanaquiz::Choices& choices() const { return m_choices; }
    bool awaitingAnswer() const { return m_awaiting; }
    // The kana being asked (its row), nullptr between passes.
    const kana::KanaRow* currentRow() const;
    // The text the learner must type in listen-and-write.
    const QString& answerText() const { return m_answerText; }

    // The learner's actions, as the controls trigger them.
    void chooseMode(kanaquiz::Mode mode);
    void choose(int position);
    void enterAnswer();
    void showAnswer();
    void readAgain();

private:
    QWidget* makeChoosePage();
    QWidget* makeWritePage();
    void startLoad();
    void load();
    void askChoice();
    void askWrite();
    void nextChoice();
    void nextWrite();
    void endPass();
    void showRightMark();
    void hideMarks();
    void refreshHints();
    void switchChanged(QCheckBox* box, const QString& key);
    void scriptChanged();
    QString key(const QString& name) const;
    QString scriptText(const kana::KanaRow& row) const;
    QString otherScriptText(const kana::KanaRow& row) const;
    void playEffect(bool right);
    void setCounts(int right, int wrong);
    Database* voiceDatabase() const;

    StudyContext& m_context;
    RandomSource m_random;
    LoadingFlag m_loading;
    kanaquiz::Mode m_mode = kanaquiz::Mode::Choose;
    QList<kana::KanaRow> m_rows;
    QList<int> m_fullList;
    kanaquiz::Queue m_chooseQueue;
    kanaquiz::Queue m_writeQueue;
    kanaquiz::Choices m_choices;
    bool m_awaiting = false;
    bool m_answered = false;
    int m_current = 0; // row number being asked, 0 for none
    QString m_answerText;
    QString m_kanaHint;
    QString m_romajiHint;
    int m_rightCount = 0;
    int m_wrongCount = 0;

    Timer m_loadTimer;
    Timer m_questionTimer;
    Timer m_writeQuestionTimer;
    Timer m_rightMarkTimer;
    Timer m_nextTimer;
    Timer m_writeNextTimer;
    Timer m_showAnswerTimer;
    Timer m_endTimer;

    ModeButtonBar* m_modes = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_content = nullptr;
    QRadioButton* m_hiraganaRadio = nullptr;
    QRadioButton* m_katakanaRadio = nullptr;
    QCheckBox* m_randomBox = nullptr;
    QCheckBox* m_soundBox = nullptr;
    QCheckBox* m_kanaHintBox = nullptr;
    QCheckBox* m_romajiHintBox = nullptr;
    QCheckBox* m_rightAnswerBox = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_rightCountLabel = nullptr;
    QLabel* m_wrongCountLabel = nullptr;
    // Listen and choose.
    QLabel* m_hintLine = nullptr;
    std::array<QPushButton*, 4> m_choiceButtons{};
    std::array<QLabel*, 4> m_marks{};
    QPushButton* m_chooseRead = nullptr;
    // Listen and write.
    QLabel* m_scriptCaption = nullptr;
    QLabel* m_kanaHintLabel = nullptr;
    QLabel* m_romajiHintLabel = nullptr;
    QLabel* m_answerLabel = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_writeMark = nullptr;
    QPushButton* m_writeRead = nullptr;
    QPushButton* m_showAnswer = nullptr;
};

} // namespace lb
