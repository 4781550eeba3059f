// The word review frame's start and mode buttons, page 0 ("回想记忆": uncover, judge, read aloud, next) and
// page 2 ("听写记忆": the display modes, the answer check, the follow-up and the end of the pass).

#include "ReviewFixture.h"

#include "shell/framekit/ModeButtonBar.h"
#include "words/review/ReviewDictationPage.h"
#include "words/review/ReviewRecallPage.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

using namespace reviewtest;

// Drives the word review frame through a fresh fixture for each test: settings go into the ini
// store, the frame opens, labels and buttons are clicked, and the results are read back from
// widgets, word table, dialogs and started clips. Time moves only where a test calls advance on
// the fixture's clock, so page changes, clips and follow-ups can be checked on either side of
// their moment. Ini values have to be written before the frame opens, and dialog answers queued
// before the action that raises the dialog. A word judged right leaves the table, a wrong one goes
// to its end.
class PagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReviewFixture> f;

    void uncover(const QString& label) { QTest::mouseClick(f->control<QLabel>(label), Qt::LeftButton); }
    // Tab 0 is the state before judging, 1 offers the right and wrong buttons, and 2 asks for
    // reading aloud with the next button.
    int recallTab() const { return f->control<QStackedWidget>("AnswerTabsR0")->currentIndex(); }
    void type(const QString& answer) { f->typeAnswer("AnswerEditR2", answer); }
    // isHidden looks at the label's own flag. isVisible would also be false whenever a parent is
    // not on screen, so it could not tell a covered label from an unshown window.
    bool shown(const QString& label) const { return !f->control<QLabel>(label)->isHidden(); }

private Q_SLOTS:
    void init() { f = std::make_unique<ReviewFixture>(); }
    void cleanup() {
        f.reset();
        // Objects released with deleteLater are destroyed here. Otherwise they would live until an
        // event loop runs and could reach into the next test, after their fixture is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- start and mode buttons ----

    void startShowsTheSettingsButRunsNoLoop() {
        // Both values must be in place before the frame opens. Learn_3 is what the third button's
        // Done image is checked against, and SpeakChinese is stored as true so that the unticked
        // box below differs from the stored setting.
        f->ini->writeInteger("WordReview", "Learn_3", 1);
        f->ini->writeBool("WordReview", "SpeakChinese", true);
        lb::TWordFrame02* frame = f->openReview();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->currentPage(), 0);
        QCOMPARE(f->text("LearnPositionLabel"), QString("回想记忆"));
        QCOMPARE(f->text("ForeignCountLabel"), QString("日语发音次数:"));
        QCOMPARE(f->text("SelLessonLabel"), Lesson6);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit1")->value(), 3);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit3")->value(), 1);
        // Page 0 shows its three counts for reading only, so they cannot be edited while this mode
        // is chosen.
        for (const char* box : {"sSpinEdit1", "sSpinEdit2", "sSpinEdit3"}) {
            QVERIFY(!f->control<QWidget>(box)->isEnabled());
        }
        QVERIFY(!f->control<QCheckBox>("sCheckBox1")->isChecked());
        QVERIFY(!f->control<QCheckBox>("sCheckBox1")->isEnabled());
        QVERIFY(!f->control<QCheckBox>("sCheckBox3")->isEnabled());
        // The random order box is the one check box left usable here, and
        // randomOrderIsStoredAndReloads relies on that: click() does nothing on a disabled box.
        QVERIFY(f->control<QCheckBox>("sCheckBox2")->isEnabled());
        QCOMPARE(f->ini->readInteger("WordReview", "UnfinishedWZ", 0), 1);
        // The pressed button shows image 1, a mode done before image 2.
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton1")),
                 lb::pictures::ModeImage::Chosen);
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton2")),
                 lb::pictures::ModeImage::Plain);
        QCOMPARE(lb::ModeButtonBar::imageOf(f->control<QToolButton>("sSpeedButton3")),
                 lb::pictures::ModeImage::Done);

        // The other modes show 1 in the count boxes but write none of the loop's keys.
        f->click("sSpeedButton2");
        QCOMPARE(f->control<QSpinBox>("sSpinEdit1")->value(), 1);
        QCOMPARE(f->control<QSpinBox>("sSpinEdit2")->value(), 1);
        QCOMPARE(f->text("LearnPositionLabel"), QString("听选记忆"));
        for (const char* key : {"LbSpeakCiShu", "ChiSpeakCiShu", "JGTime", "Mute"}) {
            // The key is passed as the failure message too, so a failing run names the setting
            // that was written by mistake.
            QVERIFY2(!f->ini->hasKey("WordReview", key), key);
        }
        QVERIFY(f->ini->readBool("WordReview", "SpeakChinese", false)); // unticked on screen only
        QCOMPARE(f->ini->readInteger("WordReview", "UnfinishedWZ", 0), 1);
        // Label and counts have already changed at the click, while the page is checked after the
        // clock has moved by 200.
        f->clock->advance(200);
        QCOMPARE(frame->currentPage(), 1);
    }

    void randomOrderIsStoredAndReloads() {
        f->openReview();
        // The word is uncovered first so that its label holds text. Without this step the empty
        // label below would prove nothing about the reload.
        uncover("WordLabelR0");
        f->control<QCheckBox>("sCheckBox2")->click();
        QVERIFY(f->ini->readBool("WordReview", "RandomOrder", false));
        // Advancing by 0 runs what is already due, which is enough for the reload to happen. The
        // shuffled order itself is not compared, just that all six words are there.
        f->clock->advance(0);
        QCOMPARE(f->text("WordLabelR0"), QString()); // reloaded: the first word, covered
        QCOMPARE(f->tableWords().size(), 6);
    }

    // ---- page 0, recall ----

    void judgementOpensOnlyAfterWordAndMeaning_data() {
        QTest::addColumn<QStringList>("clicks");
        // Counts the parts that matter for judging. The reading never adds to it and a second
        // click on the same label adds nothing, so two clicks on the word give 1, while word and
        // meaning give 2 in either order and open tab 1.
        QTest::addColumn<int>("reveals");
        QTest::addColumn<int>("tab");
        QTest::newRow("reading only") << QStringList{"ReadingLabelR0"} << 0 << 0;
        QTest::newRow("word only") << QStringList{"WordLabelR0", "WordLabelR0"} << 1 << 0;
        QTest::newRow("reading and word") << QStringList{"ReadingLabelR0", "WordLabelR0"} << 1 << 0;
        QTest::newRow("word, then meaning") << QStringList{"WordLabelR0", "MeaningLabelR0"} << 2 << 1;
        QTest::newRow("meaning, then word") << QStringList{"MeaningLabelR0", "WordLabelR0"} << 2 << 1;
    }
    void judgementOpensOnlyAfterWordAndMeaning() {
        QFETCH(QStringList, clicks);
        QFETCH(int, reveals);
        QFETCH(int, tab);
        f->openReview();
        QCOMPARE(f->text("PromptLabelR0"), lb::ReviewRecallPage::ListenPrompt);
        // The two labels are joined without a separator, so one comparison covers both the done
        // count 0 and the total 6.
        QCOMPARE(f->text("DoneLabelR0") + f->text("TotalLabelR0"), QString("完成:0总共:6"));
        for (const QString& label : clicks) {
            uncover(label);
        }
        QCOMPARE(f->frame()->recallPage()->revealCount(), reveals);
        QCOMPARE(recallTab(), tab);
        QCOMPARE(f->text("PromptLabelR0"),
                 tab == 1 ? lb::ReviewRecallPage::JudgePrompt : lb::ReviewRecallPage::ListenPrompt);
        // Each label holds text only if its own click was in the row. Uncovering one part must not
        // reveal another, even when the judgement tab opens.
        QCOMPARE(f->text("WordLabelR0"), clicks.contains("WordLabelR0") ? QString("学生") : QString());
        QCOMPARE(f->text("MeaningLabelR0"),
                 clicks.contains("MeaningLabelR0") ? QString("[名] 学生") : QString());
        QCOMPARE(f->text("ReadingLabelR0"),
                 clicks.contains("ReadingLabelR0") ? QString("roman-がくせい") : QString());
    }

    void recallWorksThroughTheLesson() {
        f->openReview();
        // The first clip starts after a delay, so the clock has to move before the list of started
        // clips is read.
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        // Right: the word leaves, the next one shows covered and plays.
        uncover("WordLabelR0");
        uncover("MeaningLabelR0");
        f->click("RightButtonR0");
        // 学生 was first of six and is gone, which leaves five. The total work left is the table
        // itself, so removing the row is what brings 先生 to the front.
        QCOMPARE(f->tableWords(), (QStringList{"先生", "これ", "学校", "本", "日本語"}));
        QCOMPARE(f->text("DoneLabelR0"), QString("完成:1"));
        QCOMPARE(f->text("WordLabelR0"), QString());
        QCOMPARE(recallTab(), 0);
        QCOMPARE(f->frame()->recallPage()->revealCount(), 0);
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted().last(), QString("ja:せんせい"));
        // Wrong: read it aloud, then "下一个" sends it to the end.
        uncover("MeaningLabelR0");
        uncover("WordLabelR0");
        f->click("WrongButtonR0");
        QCOMPARE(recallTab(), 2);
        QCOMPARE(f->text("PromptLabelR0"), QString("  请大声朗读三遍，并认真记忆！"));
        f->clock->advance(200);
        // The clip of the word judged wrong plays again while the user reads along. The word stays
        // current until the next button is pressed.
        QCOMPARE(f->studyClipsStarted().last(), QString("ja:せんせい"));
        f->click("NextWordButtonR0");
        QCOMPARE(f->tableWords(), (QStringList{"これ", "学校", "本", "日本語", "先生"}));
        QCOMPARE(recallTab(), 0);
        // A wrong word is moved and not counted: five rows remain and the done count stays at 1,
        // so it has to be judged right later to leave the pass.
        QCOMPARE(f->text("DoneLabelR0"), QString("完成:1"));
        QCOMPARE(f->text("WordLabelR0"), QString());
        uncover("MeaningLabelR0"); // a word without kanji shows its kana; "本" has no meaning
        uncover("WordLabelR0");
        QCOMPARE(f->text("WordLabelR0") + " " + f->text("MeaningLabelR0"), QString("これ [代] 这个"));
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted().last(), QString("ja:これ"));
        // The moved word keeps its clip.
        QCOMPARE(f->cursor().recordNumber(), 1);
    }

    void recallLastWordEndsThePass_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK goes on to 听选记忆") << true;
        QTest::newRow("Cancel starts again") << false;
    }
    void recallLastWordEndsThePass() {
        QFETCH(bool, ok);
        // Lesson1 holds a single word, so one right judgement already empties the pass and raises
        // the closing question.
        f->openOnPage(0, Lesson1);
        uncover("WordLabelR0");
        uncover("MeaningLabelR0");
        // The answer is queued before the click because the question comes up while the click is
        // being handled. Queued afterwards it would be too late.
        f->dialogs->queueAnswer(ok ? lb::Dialogs::Answer::Ok : lb::Dialogs::Answer::Cancel);
        f->click("RightButtonR0");
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(
            f->dialogs->last().text,
            QString("单词课\n在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消”则重新开始回想"
                    "记忆学习。"));
        QCOMPARE(f->dialogs->last().buttons, lb::Dialogs::Buttons::OkCancel);
        if (!ok) {
            QCOMPARE(f->text("DoneLabelR0"), QString("完成:1")); // until the lesson loads again
        }
        f->clock->advance(200);
        QCOMPARE(f->frame()->currentPage(), ok ? 1 : 0);
        // Both answers end with the one word present again, either as a question on page 1 or
        // covered on page 0 with the done count back at 0.
        QCOMPARE(f->cursor().recordCount(), 1);
        if (ok) {
            QCOMPARE(f->text("QuestionLabelR1"), QString("猫 『ねこ』"));
        } else {
            QCOMPARE(f->text("DoneLabelR0"), QString("完成:0"));
            QCOMPARE(recallTab(), 0);
        }
    }

    // ---- page 2, dictation ----

    void dictationModesDecideWhatHelps_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("meaning");
        QTest::newRow("1 音标词意") << 1 << true << true;
        QTest::newRow("2 纯 词 意") << 2 << false << true;
        QTest::newRow("3 纯 听 力") << 3 << false << false;
    }
    void dictationModesDecideWhatHelps() {
        QFETCH(int, mode);
        QFETCH(bool, reading);
        QFETCH(bool, meaning);
        // The page takes its starting mode from this key, so it is written before the page opens.
        f->ini->writeInteger("WordReview", "TXie_Learn_Mode", mode);
        f->openOnPage(2);
        // The button of mode 1 is disabled in all three rows, even when the stored key selects
        // that mode. The click further down therefore picks only mode 2 or 3.
        QVERIFY(!f->control<QRadioButton>("ModeRadioR2_1")->isEnabled());
        QVERIFY(f->control<QRadioButton>(QString("ModeRadioR2_%1").arg(mode))->isChecked());
        QVERIFY(!shown("WordLabelR2"));
        QCOMPARE(shown("ReadingLabelR2"), reading);
        QCOMPARE(shown("MeaningLabelR2"), meaning);
        // The labels carry their text even while hidden. Covering on this page works by
        // visibility, unlike page 0, where a covered label is empty.
        QCOMPARE(f->text("WordLabelR2"), QString("学生"));
        QCOMPARE(f->text("ReadingLabelR2"), QString("roman-がくせい"));
        QCOMPARE(f->text("MeaningLabelR2"), QString("[名] 学生"));
        QCOMPARE(f->text("DoneLabelR2") + f->text("TotalLabelR2"), QString("完成:0总共:6"));
        // Choosing another mode applies and stores it.
        const int other = mode == 3 ? 2 : 3;
        f->click(QString("ModeRadioR2_%1").arg(other));
        QCOMPARE(f->ini->readInteger("WordReview", "TXie_Learn_Mode", 0), other);
        QCOMPARE(shown("MeaningLabelR2"), other == 2);
        QVERIFY(!shown("ReadingLabelR2"));
    }

    void dictationChecksTheAnswer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::newRow("kanji") << "学生" << true;
        QTest::newRow("kana of a word with kanji") << "がくせい" << true;
        QTest::newRow("spaces around") << "  がくせい " << true;
        QTest::newRow("another word") << "がっこう" << false;
        // The combined form that page 1 uses for its questions is not accepted as an answer; kanji
        // or kana has to stand alone.
        QTest::newRow("word with its reading") << "学生 『がくせい』" << false;
    }
    void dictationChecksTheAnswer() {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // Mode 3 hides word, reading and meaning, so seeing all three after the answer shows that
        // the check itself uncovered them.
        f->ini->writeInteger("WordReview", "TXie_Learn_Mode", 3);
        f->openOnPage(2);
        type(typed);
        QCOMPARE(f->frame()->dictationPage()->lastAnswer(), right ? 1 : 0);
        QCOMPARE(f->control<QLabel>("ResultPictureR2")->toolTip(), right ? QString("正确") : QString("错误"));
        QCOMPARE(f->effectsPlayed(), QStringList{right ? "ok.wav" : "no.wav"});
        QVERIFY(shown("WordLabelR2") && shown("ReadingLabelR2") && shown("MeaningLabelR2"));
        // A wrong answer stays on screen longer, 3500 against 1500. Stopping one short of that and
        // then adding 1 pins the moment exactly: at 1499 or 3499 学生 is still first, one later it
        // has left or moved to the end.
        const int followUp = right ? 1500 : 3500;
        f->clock->advance(followUp - 1);
        QCOMPARE(f->tableWords().first(), QString("学生"));
        f->clock->advance(1);
        QCOMPARE(f->tableWords(), right ? (QStringList{"先生", "これ", "学校", "本", "日本語"})
                                        : (QStringList{"先生", "これ", "学校", "本", "日本語", "学生"}));
        // The next word: labels covered again, the box empty, the word plays.
        QVERIFY(!shown("WordLabelR2") && !shown("MeaningLabelR2"));
        QCOMPARE(f->control<QLineEdit>("AnswerEditR2")->text(), QString());
        QCOMPARE(f->text("DoneLabelR2"), right ? QString("完成:1") : QString("完成:0"));
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted().last(), QString("ja:せんせい"));
    }

    void dictationIgnoresAnEmptyAnswer() {
        f->openOnPage(2);
        type("   ");
        // -1 means that no answer has been judged, as distinct from 0 for a wrong one. Blanks
        // alone must not count as a mistake.
        QCOMPARE(f->frame()->dictationPage()->lastAnswer(), -1);
        QVERIFY(f->effectsPlayed().isEmpty());
        // 5000 is beyond both follow-up times, so a follow-up started by mistake would have
        // changed the table by now.
        f->clock->advance(5000);
        QCOMPARE(f->tableWords().size(), 6);
    }

    void dictationLastWordEndsThePass_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("typed");
        QTest::newRow("right, OK: choose a lesson") << true << "ねこ";
        QTest::newRow("wrong, Cancel: start again") << false << "いぬ";
    }
    void dictationLastWordEndsThePass() {
        QFETCH(bool, ok);
        QFETCH(QString, typed);
        f->openOnPage(2, Lesson1);
        f->dialogs->queueAnswer(ok ? lb::Dialogs::Answer::Ok : lb::Dialogs::Answer::Cancel);
        type(typed);
        // The question is there as soon as the answer is given, with no clock step in between,
        // unlike the move to a next word.
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(
            f->dialogs->last().text,
            QString("单词课\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词"
                    "记忆学习。"));
        // With a single word left, even the wrong answer counts as done and ends the pass. It is
        // not sent round again.
        QCOMPARE(f->text("DoneLabelR2"), QString("完成:1"));
        lb::BalloonHint& hint = lb::BalloonHint::shared();
        // The hint is one object shared by the whole process, so an earlier test may have left it
        // visible. Hiding it first makes the checks at 499 and 500 depend on this pass alone.
        hint.hideHint();
        f->clock->advance(499);
        QVERIFY(!hint.isVisible());
        f->clock->advance(1);
        QCOMPARE(hint.isVisible(), ok);
        if (ok) {
            QCOMPARE(hint.text(), QString("点击这里，选择学习课程！"));
        }
        // Cancel loads the lesson again on the same page.
        QCOMPARE(f->frame()->currentPage(), 2);
        // After OK the finished count stays, since the user is to pick another lesson. After
        // Cancel the reload sets it back to 0.
        QCOMPARE(f->text("DoneLabelR2"), ok ? QString("完成:1") : QString("完成:0"));
        QCOMPARE(f->cursor().recordCount(), 1);
    }
};

QTEST_MAIN(PagesTest)
#include "test_review_pages.moc"
