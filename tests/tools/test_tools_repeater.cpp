// The voice repeater ("语音复读") as the learner uses it: opened from the sidebar on a word lesson and a
// sentence lesson, stepping, hearing each item, recording himself, the content buttons and the lesson menus.

#include "ToolFixture.h"

#include "audio/widgets/RecordingPanel.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/SpeedSlider.h"
#include "tools/ItemDisplay.h"
#include "tools/SpokenRomaji.h"
#include "tools/VoiceRepeatPanel.h"

#include <QPushButton>
#include <QSlider>

using namespace tooltest;

class TestVoiceRepeater : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    QString item() const { return f->text("sLabel1"); }
    QString romaji() const { return f->text("sLabel2"); }
    QString meaning() const { return f->text("sLabel3"); }
    QString position() const { return f->text("PositionLabel"); }
    bool enabled(const QString& name) const {
        const QWidget* w = f->control<QWidget>(name);
        return w != nullptr && w->isEnabled();
    }
    QString stored(const char* key) const { return f->ini->readString("VoiceRepeat", key, QStringLiteral("<none>")); }
    // Records the learner once: a kept recording of the current item.
    void recordOnce(lb::TVoiceRepeatFrame& frame) {
        lb::RecordingPanel& panel = *frame.repeatPanel().recordingPanel();
        f->recorder->setNextRecording("RIFF-mine");
        panel.pressRecord();
        QVERIFY(panel.recording());
        panel.pressRecord(); // "停 止"
        QVERIFY(f->recorder->hasRecording());
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<Fixture>();
        f->recorder->addDevice({QStringLiteral("麦克风")});
    }
    void cleanup() { f.reset(); }

    void stepsThroughAWordLessonHearingEachWordOnce() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        QCOMPARE(f->shell().ActiveModule, lb::module::VoiceRepeat);
        QCOMPARE(f->text("SelLessonLabel"), WordLesson);
        QCOMPARE(f->text("ForeignCountLabel"), lb::LoopSettingsPanel::JapaneseCountCaption);

        // Row 1: kanji 『kana』, "[part of speech] meaning"; the model clip once.
        QCOMPARE(item(), QStringLiteral("学生 『がくせい』"));
        QVERIFY(romaji().startsWith(QStringLiteral("gakusei")));
        QCOMPARE(meaning(), QStringLiteral("[名] 学生"));
        QCOMPARE(position(), QStringLiteral("1/3"));
        QVERIFY(!enabled("sBitBtn2"));
        QVERIFY(enabled("sBitBtn3"));
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});

        // A word without kanji shows its kana alone.
        f->click("sBitBtn3");
        QCOMPARE(item(), QStringLiteral("これ"));
        QCOMPARE(romaji(), QStringLiteral("kore"));
        QCOMPARE(position(), QStringLiteral("2/3"));
        QVERIFY(enabled("sBitBtn2"));
        // A word without a part of speech shows its meaning alone; the last row has no "下一个".
        f->click("sBitBtn3");
        QCOMPARE(meaning(), QStringLiteral("老师"));
        QCOMPARE(position(), QStringLiteral("3/3"));
        QVERIFY(!enabled("sBitBtn3"));
        // "发 音" says it again; "上一个" goes back and says the word before.
        f->click("sBitBtn4");
        f->click("sBitBtn2");
        QCOMPARE(f->studyClipsStarted(),
                 QStringList({"ja:がくせい", "ja:これ", "ja:せんせい", "ja:せんせい", "ja:これ"}));
        QCOMPARE(position(), QStringLiteral("2/3"));
    }

    void theModelPlaysAtTheSpeedSlidersTempo() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        frame->settingsPanel().speedSlider()->setValue(-20);
        QCOMPARE(f->ini->readInteger("SystemSet", "LbTTSSpeed_A", 0), -20);
        f->player->clearCalls();
        f->click("sBitBtn4");
        QVERIFY2(f->player->log(lb::channel::Study).contains(QStringLiteral("tempo 3 -20")),
                 qPrintable(f->player->log(lb::channel::Study).join(u'|')));
        QVERIFY(f->player->log(lb::channel::Study).contains(QStringLiteral("level 3 100")));
    }

    void onlyTheRandomOrderAndTheSpeedWorkHere() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        lb::LoopSettingsPanel& panel = frame->settingsPanel();
        for (QWidget* off : std::initializer_list<QWidget*>{panel.foreignCountBox(), panel.chineseCountBox(),
                                                             panel.intervalBox(), panel.speakChineseBox(),
                                                             panel.muteBox()}) {
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        }
        QVERIFY(panel.randomOrderBox()->isEnabled());
        QVERIFY(!panel.randomOrderBox()->isChecked());

        // "随机顺序" is stored and the lesson loads again, from its first row.
        // Draws that take the last row left each time: the lesson backwards.
        lb::lessonload::setRandomSource([draws = QList<int>{2, 1, 0}, i = 0](int) mutable { return draws[i++ % 3]; });
        f->click("sBitBtn3");
        panel.randomOrderBox()->click();
        f->clock->advance(0);
        QCOMPARE(stored("RandomOrder"), QStringLiteral("1"));
        QCOMPARE(position(), QStringLiteral("1/3"));
        QCOMPARE(item(), QStringLiteral("先生 『せんせい』"));
    }

    void aRowChangeForgetsTheLearnersRecording() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        lb::RecordingPanel& panel = *frame->repeatPanel().recordingPanel();
        // Heard back while it is the item's.
        recordOnce(*frame);
        panel.listenButton()->click();
        QCOMPARE(f->recorder->status(), lb::Recorder::Status::Playing);
        // Another item: the recording is gone, "试 听" has nothing to play.
        recordOnce(*frame);
        f->click("sBitBtn3");
        QVERIFY(!f->recorder->hasRecording());
        panel.listenButton()->click();
        QCOMPARE(f->recorder->status(), lb::Recorder::Status::Idle);
        // "试 听" while recording stops the recording and plays it.
        f->recorder->setNextRecording("RIFF-again");
        panel.pressRecord();
        QVERIFY(panel.recording());
        panel.listenButton()->click();
        QVERIFY(!panel.recording());
        QCOMPARE(f->recorder->status(), lb::Recorder::Status::Playing);
    }

    void switchingToSentencesAndBackKeepsTheWordLesson() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        f->click("sSpeedButton2"); // "课文"
        f->clock->advance(0);
        QCOMPARE(stored("DefLearn"), QStringLiteral("1"));
        QCOMPARE(f->text("SelLessonLabel"), SentenceLesson);
        QCOMPARE(item(), sentences()[0]);
        QCOMPARE(romaji(), QString());
        QCOMPARE(meaning(), sentenceMeanings()[0]);
        QCOMPARE(position(), QStringLiteral("1/2"));
        QCOMPARE(f->studyClipsStarted().last(), QStringLiteral("ja:") + sentences()[0]);
        QCOMPARE(stored("cLessonName"), WordLesson);

        f->click("sSpeedButton1"); // "单词"
        f->clock->advance(0);
        QCOMPARE(stored("DefLearn"), QStringLiteral("0"));
        QCOMPARE(f->text("SelLessonLabel"), WordLesson);
        QCOMPARE(item(), QStringLiteral("学生 『がくせい』"));

        // The next time the frame opens on the kind last shown.
        f->click("sSpeedButton2");
        f->clock->advance(0);
        f->leaveFrame();
        QVERIFY(f->openRepeater() != nullptr);
        QCOMPARE(item(), sentences()[0]);
    }

    void theLessonLabelOpensTheMenuOfTheKindShown() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        auto* label = f->control<lb::LessonLabel>("SelLessonLabel");
        QVERIFY(label != nullptr);
        QCOMPARE(label->library(), lb::StudyFrame::Library::Word);
        f->click("sSpeedButton2");
        QCOMPARE(label->library(), lb::StudyFrame::Library::Sentence);
    }

    void aLessonChosenInEitherMenuIsShown() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        // The word menu: another word lesson (an empty one: empty labels, nothing plays).
        f->player->clearCalls();
        f->chooseInMenu(lb::StudyFrame::Library::Word, WordBook, WordUnit, 1, WordLesson2);
        QCOMPARE(stored("cLessonName"), WordLesson2);
        QCOMPARE(f->text("SelLessonLabel"), WordLesson2);
        QCOMPARE(item(), QString());
        QCOMPARE(meaning(), QString());
        QVERIFY(!enabled("sBitBtn3"));
        QVERIFY(!enabled("sBitBtn4"));
        QVERIFY(f->studyClipsStarted().isEmpty());

        // The sentence menu while words show: the frame turns to "课文" and shows the lesson chosen.
        f->chooseInMenu(lb::StudyFrame::Library::Sentence, SentenceBook, SentenceUnit, 0, SentenceLesson);
        QCOMPARE(frame->kind(), lb::ToolLessonFrame::Sentences);
        QCOMPARE(stored("DefLearn"), QStringLiteral("1"));
        QCOMPARE(item(), sentences()[0]);
        QCOMPARE(stored("cLessonName"), WordLesson2);
    }

    void closingStopsTheRecorderAndTheModel() {
        lb::TVoiceRepeatFrame* frame = f->openRepeater();
        QVERIFY(frame != nullptr);
        lb::RecordingPanel& panel = *frame->repeatPanel().recordingPanel();
        panel.pressRecord();
        QVERIFY(panel.recording());
        f->player->clearCalls();
        f->leaveFrame();
        QCOMPARE(f->recorder->status(), lb::Recorder::Status::Idle);
        QVERIFY(f->player->log(lb::channel::Study).contains(QStringLiteral("stop 3")));
    }

    void theRomajiRowSaysHowAWordIsSpoken_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("shown");
        QTest::newRow("said as written") << "kore" << "" << "これ" << "kore";
        QTest::newRow("は said as wa") << "konnichiha" << "今日は" << "こんにちは" << "konnichiha（读作 konnichiwa）";
        QTest::newRow("a long vowel") << "gakkou" << "学校" << "がっこう" << "gakkou（读作 gakkō）";
        QTest::newRow("kanji read otherwise by the analysis: the kana stand") << "aku" << "空く" << "あく" << "aku";
        QTest::newRow("no kana") << "abc" << "" << "ABC" << "abc";
        QTest::newRow("no romaji") << "" << "" << "これ" << "";
    }
    void theRomajiRowSaysHowAWordIsSpoken() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, kana);
        QFETCH(QString, shown);
        QCOMPARE(lb::romajiWithSpoken(typed, written, kana), shown);
    }
};

QTEST_MAIN(TestVoiceRepeater)
#include "test_tools_repeater.moc"
