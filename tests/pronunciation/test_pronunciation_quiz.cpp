// The kana quiz by ear: the settings it starts from and stores, the load and its order, the choices and
// their draw, right and wrong marks on the manual clock, the queue that sends a wrong kana to its end, the
// end of a pass, listen-and-write with its masked answer, and the whole chart of the delivered data.

#include "PronunciationFixture.h"

#include "storage/Schema.h"

#include "base/TextRoutines.h"
#include "pronunciation/KanaData.h"
#include "pronunciation/KanaQuiz.h"
#include "pronunciation/KanaQuizView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <deque>
#include <memory>

using pronunciationtest::FixtureKana;
using Mode = lb::kanaquiz::Mode;

namespace {

// Three plain kana, two voiced, one contracted; all with a recording.
QList<FixtureKana> quizKana() {
    return {
        {"001", "QingYing", QStringLiteral("あ"), QStringLiteral("ア"), "a"},
        {"002", "QingYing", QStringLiteral("い"), QStringLiteral("イ"), "i"},
        {"006", "QingYing", QStringLiteral("か"), QStringLiteral("カ"), "ka"},
        {"047", "ZhuoYing", QStringLiteral("が"), QStringLiteral("ガ"), "ga"},
        {"048", "ZhuoYing", QStringLiteral("ぎ"), QStringLiteral("ギ"), "gi"},
        {"072", "AoYing", QStringLiteral("きゃ"), QStringLiteral("キャ"), "kya"},
    };
}

// Draws from a list the test fills; 0 once it is used up.
struct ScriptedDraws {
    std::shared_ptr<std::deque<int>> next = std::make_shared<std::deque<int>>();
    lb::RandomSource source() const {
        return [next = next](int n) {
            if (next->empty()) {
                return 0;
            }
            const int value = next->front();
            next->pop_front();
            return std::min(value, n - 1);
        };
    }
};

} // namespace

class QuizTest : public QObject {
    Q_OBJECT

    std::unique_ptr<pronunciationtest::Fixture> m_world;
    std::unique_ptr<lb::KanaQuizView> m_view;
    ScriptedDraws m_draws;

    lb::KanaQuizView& view() { return *m_view; }
    lb::FakePlayer& player() { return *m_world->player; }
    lb::IniFile& ini() { return *m_world->ini; }
    template <typename T> T* control(const char* name) {
        T* found = m_view->findChild<T*>(name);
        if (found == nullptr) {
            qWarning("no control %s", name);
        }
        return found;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    void advance(qint64 ms) { m_world->clock->advance(ms); }

    // Makes and starts the quiz; the first load and question follow on the clock.
    void open(const QList<FixtureKana>& kana = quizKana()) {
        m_world->makeVoice(kana);
        m_view = std::make_unique<lb::KanaQuizView>(*m_world->context);
        m_view->setRandomSource(m_draws.source());
        m_view->resize(804, 626);
        m_view->show();
        m_view->start();
        advance(100);
    }
    void choose(int position) {
        control<QPushButton>(qPrintable(QStringLiteral("Choice") + QChar('A' + position)))->click();
    }
    int wrongPosition() const { return (m_view->choices().rightPosition + 1) % 4; }
    bool markShown(int position, bool right) {
        auto* mark = control<QLabel>(qPrintable(QStringLiteral("Mark") + QChar('A' + position)));
        return mark->isVisible() && mark->property("right").toBool() == right;
    }
    QString currentKana() const {
        return m_view->currentRow() != nullptr ? m_view->currentRow()->hiragana : QString();
    }
    void type(const QString& answer) {
        auto* edit = control<QLineEdit>("AnswerEdit");
        edit->clear();
        edit->insert(answer);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private Q_SLOTS:
    void init() {
        m_world = std::make_unique<pronunciationtest::Fixture>();
        m_draws.next->clear();
        // The order of the rows, unless a test says otherwise.
        ini().writeBool("WSYExercise", "LX_Random", false);
        ini().writeBool("WSYExercise", "PX_Random", false);
    }
    void cleanup() {
        m_view.reset();
        m_world.reset();
    }

    // The start takes the mode, the script and the content from "WSYExercise"; the content box then shows
    // what is asked, through the load (LX_ContentIndex when choosing, PX_ContentIndex when writing).
    void startFromTheStoredSettings_data() {
        QTest::addColumn<int>("lxMode");
        QTest::addColumn<int>("jmMode");
        QTest::addColumn<int>("content");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("kanaHintCaption");
        QTest::newRow("choose, hiragana: LX_ContentIndex 1") << 0 << 0 << 1 << "0/2"
                                                             << "片假名提示";
        QTest::newRow("write, katakana: PX_ContentIndex 2") << 1 << 1 << 2 << "0/1"
                                                            << "平假名提示";
    }
    void startFromTheStoredSettings() {
        QFETCH(int, lxMode);
        QFETCH(int, jmMode);
        QFETCH(int, content);
        QFETCH(QString, progress);
        QFETCH(QString, kanaHintCaption);
        ini().writeInteger("WSYExercise", "LXMode", lxMode);
        ini().writeInteger("WSYExercise", "JMMode", jmMode);
        ini().writeInteger("WSYExercise", "LX_ContentIndex", 1);
        ini().writeInteger("WSYExercise", "PX_ContentIndex", 2);
        QFile config(m_world->dir.filePath("Config.ini"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray stored = config.readAll();
        config.close();
        open();
        QCOMPARE(int(view().mode()), lxMode);
        QCOMPARE(control<QStackedWidget>("sPageControl1")->currentIndex(), lxMode);
        QCOMPARE(view().katakana(), jmMode == 1);
        QCOMPARE(control<QCheckBox>("KanaHintBox")->text(), kanaHintCaption);
        QCOMPARE(control<QComboBox>("ContentBox")->currentIndex(), content);
        QCOMPARE(text("ProgressLabel"), progress);
        QVERIFY(view().currentRow() != nullptr);
        // Starting and loading store nothing.
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), stored);
        if (lxMode == 1) {
            QCOMPARE(text("ScriptCaptionLabel"), QStringLiteral("片假名练习"));
            QVERIFY(!control<QCheckBox>("RightAnswerBox")->isEnabled());
            QVERIFY(control<QCheckBox>("RightAnswerBox")->isChecked());
        }
    }

    // Each box stores its switch for the mode shown; "随机顺序" also loads the pass again.
    void switchesAreStoredPerMode() {
        open();
        control<QCheckBox>("SoundBox")->click();
        QCOMPARE(ini().readBool("WSYExercise", "LX_SoundPrompt", true), false);
        QCOMPARE(ini().hasKey("WSYExercise", "PX_SoundPrompt"), false);
        control<QToolButton>("WriteModeButton")->click();
        advance(100);
        // The write pass shows its own stored switches (true when missing).
        QVERIFY(control<QCheckBox>("SoundBox")->isChecked());
        control<QCheckBox>("RomajiHintBox")->click();
        QCOMPARE(ini().readBool("WSYExercise", "PX_RomanPrompt", true), false);
        QVERIFY(!control<QLabel>("RomajiHintLabel")->isVisibleTo(m_view.get()));
        QCOMPARE(ini().hasKey("WSYExercise", "LX_RomanPrompt"), false);
        control<QCheckBox>("RandomBox")->click();
        QCOMPARE(ini().readBool("WSYExercise", "PX_Random", false), true);
        advance(100);
        QCOMPARE(text("ProgressLabel"), QStringLiteral("0/3"));
    }

    // The pass's order: the rows in order, or shuffled as a lesson is when it loads (a draw beyond the
    // rows left is drawn again).
    void theOrderOfAPass() {
        ini().writeBool("WSYExercise", "LX_Random", true);
        *m_draws.next = {2, 2, 0, 1};
        open();
        QCOMPARE(view().queue().rows(), QList<int>({3, 1, 2}));
        QCOMPARE(currentKana(), QStringLiteral("か"));
    }

    // The draw of the choices: three rows from the others one by one, then the right position; the drawn
    // rows fill the other positions in order. Too few kana leave positions empty.
    void drawingTheChoices_data() {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<int>("right");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("right at A") << QList<int>{1, 2, 3, 4, 5} << 3 << QList<int>{0, 0, 0, 0} << 0
                                    << QList<int>{3, 1, 2, 4};
        QTest::newRow("right at C") << QList<int>{1, 2, 3, 4, 5} << 1 << QList<int>{3, 0, 1, 2} << 2
                                    << QList<int>{5, 2, 1, 4};
        QTest::newRow("right at D") << QList<int>{4, 2, 1, 3} << 2 << QList<int>{2, 1, 0, 3} << 3
                                    << QList<int>{3, 1, 4, 2};
        QTest::newRow("two kana only")
            << QList<int>{1, 2} << 2 << QList<int>{0, 1} << 1 << QList<int>{1, 2, 0, 0};
    }
    void drawingTheChoices() {
        QFETCH(QList<int>, rows);
        QFETCH(int, current);
        QFETCH(QList<int>, draws);
        QFETCH(int, right);
        QFETCH(QList<int>, shown);
        ScriptedDraws scripted;
        scripted.next->assign(draws.begin(), draws.end());
        const lb::kanaquiz::Choices choices = lb::kanaquiz::drawChoices(rows, current, scripted.source());
        QCOMPARE(choices.rightPosition, right);
        QCOMPARE(QList<int>(choices.rows.begin(), choices.rows.end()), shown);
    }

    void theHintLine_data() {
        QTest::addColumn<bool>("kana");
        QTest::addColumn<bool>("romaji");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << true << true << "ア  [a]";
        QTest::newRow("kana") << true << false << "ア";
        QTest::newRow("romaji") << false << true << "a";
        QTest::newRow("neither") << false << false << "";
    }
    void theHintLine() {
        QFETCH(bool, kana);
        QFETCH(bool, romaji);
        QFETCH(QString, line);
        QCOMPARE(lb::kanaquiz::hintLine(kana, romaji, QStringLiteral("ア"), "a"), line);
        // The boxes rebuild the line at once during a question.
        ini().writeBool("WSYExercise", "LX_JiaMingPrompt", kana);
        ini().writeBool("WSYExercise", "LX_RomanPrompt", romaji);
        open();
        QCOMPARE(text("HintLabel"), line);
        control<QCheckBox>("KanaHintBox")->click();
        QCOMPARE(text("HintLabel"), lb::kanaquiz::hintLine(!kana, romaji, QStringLiteral("ア"), "a"));
    }

    // A question plays the kana through "Temp\LXSound.wav" on channel 1 and shows four kana in the chosen
    // script; a right choice shows the right mark at once, plays "ok.wav" and asks the next kana 1.5 s later.
    void aRightChoice() {
        *m_draws.next = {0, 0, 2}; // two other kana to draw, then the right answer at C
        open();
        QCOMPARE(player().log(lb::channel::Game),
                 QStringList({"stop 1", "release 1", "openFile 1 LXSound.wav", "start 1"}));
        QCOMPARE(player().clip(lb::channel::Game), QByteArray("wav:001"));
        QCOMPARE(currentKana(), QStringLiteral("あ"));
        QCOMPARE(view().choices().rightPosition, 2);
        QCOMPARE(control<QPushButton>("ChoiceC")->text(), QStringLiteral("あ"));
        QCOMPARE(control<QPushButton>("ChoiceA")->text(), QStringLiteral("い"));
        QCOMPARE(control<QPushButton>("ChoiceB")->text(), QStringLiteral("か"));
        QCOMPARE(control<QPushButton>("ChoiceD")->text(), QString());
        QVERIFY(!control<QPushButton>("ChoiceD")->isEnabled());
        control<QPushButton>("ReadButton1")->click();
        QCOMPARE(player().startCount(lb::channel::Game), 2);

        player().clearCalls();
        choose(2);
        QVERIFY(markShown(2, true));
        QCOMPARE(text("RightCountLabel"), QStringLiteral("1"));
        QCOMPARE(text("WrongCountLabel"), QStringLiteral("0"));
        QCOMPARE(text("ProgressLabel"), QStringLiteral("1/3"));
        QCOMPARE(player().log(lb::channel::Effects), QStringList({"stop 2", "openFile 2 ok.wav", "start 2"}));
        advance(1499);
        QCOMPARE(currentKana(), QStringLiteral("あ"));
        advance(1 + 10);
        QCOMPARE(currentKana(), QStringLiteral("い"));
        QVERIFY(!markShown(2, true));
        QVERIFY(view().awaitingAnswer());
    }

    // A wrong choice: the wrong mark at once, the right mark 0.5 s later when "正确答案提示" is ticked, and
    // the next kana 2 s after the answer (1.5 s without the right answer shown).
    void aWrongChoice_data() {
        QTest::addColumn<bool>("showRight");
        QTest::addColumn<int>("nextAfter");
        QTest::newRow("正确答案提示") << true << 2000;
        QTest::newRow("without it") << false << 1500;
    }
    void aWrongChoice() {
        QFETCH(bool, showRight);
        QFETCH(int, nextAfter);
        ini().writeBool("WSYExercise", "LX_RightPrompt", showRight);
        ini().writeBool("WSYExercise", "LX_SoundPrompt", false);
        open();
        const int right = view().choices().rightPosition;
        const int wrong = wrongPosition();
        player().clearCalls();
        choose(wrong);
        QVERIFY(markShown(wrong, false));
        QVERIFY(!markShown(right, true));
        QCOMPARE(text("WrongCountLabel"), QStringLiteral("1"));
        QCOMPARE(player().log(lb::channel::Effects), QStringList()); // "提 示 音" is off
        advance(499);
        QVERIFY(!markShown(right, true));
        advance(1);
        QCOMPARE(markShown(right, true), showRight);
        QVERIFY(markShown(wrong, false));
        advance(nextAfter - 500 - 1);
        QVERIFY(!view().awaitingAnswer());
        advance(1 + 10);
        QVERIFY(view().awaitingAnswer());
        QVERIFY(!markShown(wrong, false));
        QCOMPARE(currentKana(), QStringLiteral("い"));
        QCOMPARE(text("ProgressLabel"), QStringLiteral("0/3"));
    }

    // Clicks after the answer (a double click) answer nothing more.
    void aSecondClickAnswersOnce() {
        open();
        const int right = view().choices().rightPosition;
        choose(wrongPosition());
        choose(wrongPosition());
        choose(right);
        QCOMPARE(text("WrongCountLabel"), QStringLiteral("1"));
        QCOMPARE(text("RightCountLabel"), QStringLiteral("0"));
        QCOMPARE(view().queue().rows(), QList<int>({2, 3, 1}));
    }

    // A wrong kana returns at the end of the queue; the pass ends only when each was answered right once,
    // with the message, and a new pass starts.
    void theQueueAndTheEndOfAPass() {
        open();
        QStringList asked;
        const auto answer = [&](bool right) {
            asked << currentKana();
            choose(right ? view().choices().rightPosition : wrongPosition());
            advance(2000 + 10);
        };
        answer(false); // あ wrong: to the end
        QCOMPARE(view().queue().rows(), QList<int>({2, 3, 1}));
        answer(true);
        answer(false); // か wrong
        QCOMPARE(view().queue().rows(), QList<int>({1, 3}));
        answer(true);
        QCOMPARE(m_world->dialogs->shown().size(), 0);
        QCOMPARE(text("ProgressLabel"), QStringLiteral("2/3"));
        asked << currentKana();
        choose(view().choices().rightPosition); // the last
        QCOMPARE(text("ProgressLabel"), QStringLiteral("3/3"));
        QCOMPARE(asked, QStringList({"あ", "い", "か", "あ", "か"}));
        QVERIFY(!control<QPushButton>("ChoiceA")->isVisible());
        advance(999);
        QCOMPARE(m_world->dialogs->shown().size(), 0);
        advance(1);
        QCOMPARE(m_world->dialogs->shown().size(), 1);
        const auto& message = m_world->dialogs->last();
        QCOMPARE(message.caption, QStringLiteral("提示"));
        QCOMPARE(message.icon, lb::Dialogs::Icon::Information);
        QCOMPARE(message.text,
                 QStringLiteral("「清  音」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"));
        advance(100);
        QCOMPARE(text("ProgressLabel"), QStringLiteral("0/3"));
        QCOMPARE(text("RightCountLabel"), QStringLiteral("0"));
        QCOMPARE(currentKana(), QStringLiteral("あ"));
        QVERIFY(view().awaitingAnswer());
    }

    // A kana whose recording is empty is not asked: the choices stay hidden until a setting loads again.
    void aKanaWithoutRecordingIsNotAsked() {
        QList<FixtureKana> kana = quizKana();
        kana[0].sound = "-";
        open(kana);
        QVERIFY(!view().awaitingAnswer());
        QVERIFY(!control<QPushButton>("ChoiceA")->isVisible());
        QCOMPARE(player().startCount(lb::channel::Game), 0);
        control<QComboBox>("ContentBox")->setCurrentIndex(1);
        advance(100);
        QVERIFY(view().awaitingAnswer());
        QCOMPARE(currentKana(), QStringLiteral("が"));
    }

    // Listen and write: the answer masked one "※" per kana; the kana typed in the chosen script is right,
    // the other script is wrong; Enter answers once; the next kana follows 2 s later.
    void listenAndWrite_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("katakana");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("masked");
        QTest::newRow("hiragana typed") << 0 << false << "あ" << true << "※";
        QTest::newRow("katakana typed for hiragana") << 0 << false << "ア" << false << "※";
        QTest::newRow("katakana typed") << 0 << true << "ア" << true << "※";
        QTest::newRow("hiragana typed for katakana") << 0 << true << "あ" << false << "※";
        QTest::newRow("contracted sound") << 2 << false << "きゃ" << true << "※※";
        QTest::newRow("half of it") << 2 << false << "き" << false << "※※";
    }
    void listenAndWrite() {
        QFETCH(int, content);
        QFETCH(bool, katakana);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        QFETCH(QString, masked);
        ini().writeInteger("WSYExercise", "LXMode", 1);
        ini().writeInteger("WSYExercise", "JMMode", katakana ? 1 : 0);
        ini().writeInteger("WSYExercise", "PX_ContentIndex", content);
        open();
        QCOMPARE(text("AnswerLabel"), masked);
        QCOMPARE(player().log(lb::channel::Game),
                 QStringList({"stop 1", "release 1", "openFile 1 LXSound.wav", "start 1"}));
        const QString first = view().answerText();
        type(QString()); // an empty box answers nothing
        QCOMPARE(text("RightCountLabel"), QStringLiteral("0"));
        type(typed);
        QCOMPARE(text("AnswerLabel"), first);
        QCOMPARE(text(right ? "RightCountLabel" : "WrongCountLabel"), QStringLiteral("1"));
        QVERIFY(control<QLabel>("WriteMark")->isVisible());
        QCOMPARE(control<QLabel>("WriteMark")->property("right").toBool(), right);
        QCOMPARE(player().startCount(lb::channel::Game), 2); // the kana again after the answer
        type(typed);                                         // Enter again: answered already
        QCOMPARE(text(right ? "RightCountLabel" : "WrongCountLabel"), QStringLiteral("1"));
        QCOMPARE(view().queue().rows().contains(1), !right);
        advance(1999);
        QCOMPARE(view().answerText(), first);
        advance(1);
        QVERIFY(!control<QLabel>("WriteMark")->isVisible());
        QCOMPARE(control<QLineEdit>("AnswerEdit")->text(), QString());
        if (right && content == 2) { // the only kana of the content: the pass ends
            advance(1000);
            QCOMPARE(m_world->dialogs->last().text,
                     QStringLiteral("「拗  音」 在听写练习中已学习完，可以继续选择新的内容进行听选练习。"));
        } else {
            QCOMPARE(text("AnswerLabel"), lb::MaskedSentence(view().answerText()));
        }
    }

    // "显示答案" shows the answer for 2 s, then masks it again and plays the kana once more.
    void showingTheAnswer() {
        ini().writeInteger("WSYExercise", "LXMode", 1);
        open();
        QCOMPARE(text("AnswerLabel"), QStringLiteral("※"));
        control<QPushButton>("ShowAnswerButton")->click();
        QCOMPARE(text("AnswerLabel"), QStringLiteral("あ"));
        advance(1999);
        QCOMPARE(text("AnswerLabel"), QStringLiteral("あ"));
        QCOMPARE(player().startCount(lb::channel::Game), 1);
        advance(1);
        QCOMPARE(text("AnswerLabel"), QStringLiteral("※"));
        QCOMPARE(player().startCount(lb::channel::Game), 2);
    }

    // The delivered kana database: "全部内容" asks all 104 kana, and each content its own.
    void theDeliveredChart_data() {
        QTest::addColumn<int>("content");
        QTest::addColumn<QString>("progress");
        QTest::newRow("清音") << 0 << "0/46";
        QTest::newRow("浊音") << 1 << "0/25";
        QTest::newRow("拗音") << 2 << "0/33";
        QTest::newRow("全部内容") << 3 << "0/104";
    }
    void theDeliveredChart() {
        QFETCH(int, content);
        QFETCH(QString, progress);
        const QString delivered = QStringLiteral(LB_PROGRAM_DIR "/data/VoiceDB.dat");
        QVERIFY2(
            QFile::exists(delivered),
            "the delivered data is missing: build it with scripts/prepare.sh (as the test command does)");
        m_world->set->bind(lb::schema::ForeignVoice, delivered, lb::OpenMode::ReadOnly);
        ini().writeInteger("WSYExercise", "LX_ContentIndex", content);
        m_view = std::make_unique<lb::KanaQuizView>(*m_world->context);
        m_view->show();
        m_view->start();
        advance(100);
        QCOMPARE(text("ProgressLabel"), progress);
        QVERIFY(view().awaitingAnswer());
        QVERIFY(!player().clip(lb::channel::Game).isEmpty());
        m_view.reset();
    }
};

QTEST_MAIN(QuizTest)
#include "test_pronunciation_quiz.moc"
