// The exercise pages of the word first-memorisation frame: follow-reading (page 1), word-by-word recall
// (page 2) and spelling (page 3), driven through their controls and the main window's keys.

#include "WordFixture.h"

#include "audio/widgets/RecordingPanel.h"
#include "audio/widgets/SpectrumView.h"
#include "shell/Skin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using namespace wordtest;

// Plays the learner on the three exercise pages and checks what each answer does to the screen,
// the clips and the word list. The tests open a page through openOnPage(), which ends with the
// lesson loaded and the player's record empty, then act through buttons, typed answers or window
// keys. The remaining words are rows of the in-memory table WordTemp with the current one at the
// head: a right answer removes it, a wrong or forgotten one moves it to the end. The last word is
// never removed but ends the pass with a question, whose answer is queued beforehand.
class ExercisesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // Settings a test needs must be stored before this call, because the frame reads them while it
    // opens and loads. Page 2, for example, clicks sSpeedButton3 and waits the 200 ms of its load.
    // Clearing the player's calls last means that later counts contain only what the test itself
    // causes; a clip due 10 ms after the load is still to come.
    lb::TWordFrame01* openOnPage(int page, const QString& lesson = Lesson6) {
        f->ini->writeString("WordSteno", "LessonName", lesson);
        lb::TWordFrame01* frame = f->openFrame();
        f->click(QString("sSpeedButton%1").arg(page + 1));
        f->clock->advance(200);
        f->player->clearCalls();
        return frame;
    }
    // isVisible() is true only when all parents show too, so a label on a page that is not in
    // front counts as not shown.
    bool shown(const QString& label) const { return f->control<QLabel>(label)->isVisible(); }
    void type(const QString& answer) { f->typeAnswer("AnswerEdit", answer); }
    // The rowid order is the playing order: the first entry is the current word, and a word moved
    // to the end has the highest rowid. Without ORDER BY, SQL promises no order.
    QStringList tableWords() const {
        QStringList out;
        lb::Statement rows =
            lb::databases().memory().prepare("SELECT FlStrDisp FROM WordTemp ORDER BY rowid");
        while (rows.next()) {
            out << rows.text(0);
        }
        return out;
    }
    // The key goes to the main window and not to a button, so the window's own key handling is
    // what gets tested. The window is activated first and the events processed, because keys are
    // meant for the active window.
    void pressKey(int key) {
        f->mainWindow().activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(&f->mainWindow(), Qt::Key(key));
    }
    // Chooses a lesson of the test book in the word library menu, as the learner does; the frame reloads
    // 200 ms later.
    void chooseLessonInTheMenu(int position, const QString& lesson) {
        lb::LessonMenus* menus = f->mainWindow().lessonMenus();
        // Each level builds on the one before, so book and unit are chosen before the lesson; the
        // position applies to the lesson level only.
        menus->chooseItem(lb::StudyFrame::Library::Word, 1, 0, Book);
        menus->chooseItem(lb::StudyFrame::Library::Word, 2, 0, Unit);
        menus->chooseItem(lb::StudyFrame::Library::Word, 3, position, lesson);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    // The fixture goes first and the deletions it leaves behind are carried out next, so no widget
    // of one test can react to the clock or the player of another.
    void cleanup() {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- page 1, follow-reading ----

    void followShowsTheWordAndItsNeighbours_data() {
        QTest::addColumn<bool>("neighbours"); // GD_YX_WX_Disp
        QTest::addColumn<int>("nexts");
        QTest::addColumn<QStringList>("expected"); // previous, word, reading, meaning, next, position
        QTest::addColumn<bool>("previousOn");
        QTest::addColumn<bool>("nextOn");
        // On the first and last word the missing neighbour is an empty label, and the button
        // towards it is off. The last row sits between two words and still expects both labels
        // empty, as the setting hides them while the buttons keep working.
        QTest::newRow("first")
            << true << 0 << QStringList{"", "学生 『がくせい』", "roman-がくせい", "[名] 学生", "先生", "1/6"}
            << false << true;
        QTest::newRow("kana only, between")
            << true << 2 << QStringList{"先生", "これ", "roman-これ", "[代] 这个", "学校", "3/6"} << true
            << true;
        QTest::newRow("last") << true << 5
                              << QStringList{"本", "日本語 『にほんご』", "roman-にほんご", "[名] 日语", "",
                                             "6/6"}
                              << true << false;
        QTest::newRow("neighbours off")
            << false << 2 << QStringList{"", "これ", "roman-これ", "[代] 这个", "", "3/6"} << true << true;
    }
    void followShowsTheWordAndItsNeighbours() {
        QFETCH(bool, neighbours);
        QFETCH(int, nexts);
        QFETCH(QStringList, expected);
        QFETCH(bool, previousOn);
        QFETCH(bool, nextOn);
        // Written before openOnPage(), as the page reads it when it shows its words.
        f->ini->writeBool("WordSteno", "GD_YX_WX_Disp", neighbours);
        openOnPage(1);
        QCOMPARE(f->text("LearnPositionLabel"), QString("跟读记忆"));
        for (int i = 0; i < nexts; ++i) {
            f->click("sSpeedButton16");
        }
        // These names are matched with the expected texts by index: previous, word, reading,
        // meaning, next, position. A change in one list needs the same change in the other.
        const QStringList labels{"PrevWordLabel", "WordLabel1",    "ReadingLabel1",
                                 "MeaningLabel1", "NextWordLabel", "PositionLabel1"};
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(f->text(labels[i]), expected[i]);
        }
        QCOMPARE(f->control("sSpeedButton15")->isEnabled(), previousOn);
        QCOMPARE(f->control("sSpeedButton16")->isEnabled(), nextOn);
        // The word plays 10 ms after the row change, heard whatever "关闭声音" was before (it is unticked
        // here).
        f->clock->advance(10);
        // value(0) gives an empty string when no clip was started, so a failure shows up as a
        // comparison and not as a crash. It is the final word's clip even after five moves,
        // because no time passed between them.
        QCOMPARE(f->studyClipsStarted().value(0), "ja:" + lesson6Words()[nexts].jiaMing);
        QCOMPARE(f->player->level(lb::channel::Study), 100);
    }

    void followLoadPlaysTheFirstWord() {
        f->ini->writeString("WordSteno", "LessonName", Lesson6);
        // openOnPage() is not used here since it clears the player's record, and this test must
        // also see that nothing was played while the lesson loaded.
        f->openFrame();
        f->click("sSpeedButton2");
        f->clock->advance(200);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(10);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
    }

    void mainWindowKeysDriveTheFollowPage() {
        openOnPage(1);
        // Right and Left do what the Next and Previous buttons do: two steps forward and one back
        // end on the second word.
        pressKey(Qt::Key_Right);
        pressKey(Qt::Key_Right);
        QCOMPARE(f->text("PositionLabel1"), QString("3/6"));
        pressKey(Qt::Key_Left);
        QCOMPARE(f->text("PositionLabel1"), QString("2/6"));
        // Lets the clip of the row change play and then forgets it, so the list checked next holds
        // only what Space and Return started. Both repeat the current word at once.
        f->clock->advance(10);
        f->player->clearCalls();
        pressKey(Qt::Key_Space);
        pressKey(Qt::Key_Return);
        QCOMPARE(f->studyClipsStarted(), QStringList({"ja:せんせい", "ja:せんせい"}));
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Left); // on the first word "上一个" is disabled: nothing happens
        QCOMPARE(f->text("PositionLabel1"), QString("1/6"));
    }

    void markIsStoredAndShownWithItsWord() {
        lb::TWordFrame01* frame = openOnPage(1);
        f->click("sSpeedButton16");
        // The mark picture is checked before the click as well, so the later check proves that the
        // click made it appear.
        QVERIFY(!shown("MarkPicture"));
        f->click("sSpeedButton17");
        QVERIFY(shown("MarkPicture"));
        // The mark is written to the row of the word itself, which is why it can come back when
        // the word does.
        QCOMPARE(frame->wordCursor()->text("GD_Flag"), QString("1"));
        // The clip of the move to this word is let out before counting; otherwise it would be
        // added to the number compared at the end.
        f->clock->advance(10);
        const int plays = f->player->startCount(lb::channel::Study);
        f->click("sSpeedButton16");
        QVERIFY(!shown("MarkPicture"));
        f->click("sSpeedButton15");
        QVERIFY(shown("MarkPicture"));
        QCOMPARE(f->text("WordLabel1"), QString("先生 『せんせい』"));
        f->clock->advance(10);
        // Going away and back takes no time, so both moves together yield a single clip, that of
        // the word they end on.
        QCOMPARE(f->player->startCount(lb::channel::Study), plays + 1); // marking itself played nothing
    }

    // The skin's colours reach the live spectrum of the follow-reading page at once, not at the next start.
    void skinColourChangeRecoloursTheSpectrum() {
        openOnPage(1);
        // The spectrum view is found by its type; the null check stops the test before the pointer
        // is used.
        auto* view = f->mainWindow().findChild<lb::SpectrumView*>();
        QVERIFY(view != nullptr);
        // This refers to the one shared skin, so the same name reads the new colours after the
        // button has been clicked. Only the earlier border colour is copied, for the comparison.
        const lb::Skin& skin = lb::Skin::instance();
        const QColor before = view->borderColour();
        QCOMPARE(before, skin.borderColour());
        f->mainWindow().findChild<QPushButton*>("SkinButton3")->click();
        QCOMPARE(skin.colour(), 3);
        QVERIFY(view->borderColour() != before);
        QCOMPARE(view->mainColour(), skin.windowColour());
        QCOMPARE(view->borderColour(), skin.borderColour());
        QCOMPARE(view->shadowColour(), skin.shadowColour());
        // The skin is shared by the whole process and outlives the fixture, so colour 0 is put
        // back for the tests that follow.
        lb::Skin::instance().setColour(0);
    }

    void rowChangeDiscardsTheKeptRecording() {
        openOnPage(1);
        // Sets what the recorder will hand over as the next recording. The first click on the
        // button starts it and turns the caption to stop; the second click ends it.
        f->recorder->setNextRecording("RIFF-learner");
        f->click("RecordButton");
        QCOMPARE(f->control("RecordButton")->text(), lb::RecordingPanel::StopCaption);
        f->click("RecordButton");
        // Gives the end of the recording a chance to be delivered before it is asked for.
        QCoreApplication::processEvents();
        QVERIFY(f->recorder->hasRecording());
        f->click("ListenButton");
        QVERIFY(f->recorder->log().contains("play"));
        // The log is emptied so that the "discard" looked for afterwards can only come from the
        // change of word. A recording belongs to the word it was spoken for and must not be played
        // against the next one.
        f->recorder->clearLog();
        f->click("sSpeedButton16");
        QVERIFY(f->recorder->log().contains("discard"));
        QVERIFY(!f->recorder->hasRecording());
    }

    void oneWordLessonHasNoNeighbours() {
        // With a single word the row is first and last at once, so both neighbours and both
        // buttons are off; marking must still work.
        openOnPage(1, Lesson1);
        QCOMPARE(f->text("WordLabel1"), QString("猫 『ねこ』"));
        QCOMPARE(f->text("PrevWordLabel"), QString());
        QCOMPARE(f->text("NextWordLabel"), QString());
        QCOMPARE(f->text("PositionLabel1"), QString("1/1"));
        QVERIFY(!f->control("sSpeedButton15")->isEnabled());
        QVERIFY(!f->control("sSpeedButton16")->isEnabled());
        f->clock->advance(10);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:ねこ"});
        f->click("sSpeedButton17");
        QVERIFY(shown("MarkPicture"));
    }

    // ---- page 2, word-by-word recall ----

    void untouchedWordCountsDownThenIsReadAloud() {
        openOnPage(2);
        QCOMPARE(f->text("LearnPositionLabel"), QString("逐词记忆"));
        QCOMPARE(f->text("DoneLabel2"), QString("完成:0"));
        QCOMPARE(f->text("TotalLabel2"), QString("总共:6"));
        QStringList prompts;
        // Samples the prompt every 100 ms from 100 to 15900 and keeps it only when it differs from
        // the last one kept. Each value stands for a second, so the result is the sequence 15, 14
        // and so on to 0, and a skipped or repeated value would break the comparison.
        for (int ms = 100; ms < 16000; ms += 100) {
            f->clock->advance(100);
            const QString prompt = f->text("PromptLabel");
            if (prompts.isEmpty() || prompts.last() != prompt) {
                prompts << prompt;
            }
        }
        QStringList expected;
        for (int left = 15; left >= 0; --left) {
            expected << " 您是否记得这个单词？判断时间(秒)：" + QString::number(left);
        }
        QCOMPARE(prompts, expected);
        // The whole countdown is silent; the word is heard only when the time is up.
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        // This step reaches 16000 ms: the 0 has had its full second too. The answer area then goes
        // to index 2, and the word, its reading and its meaning appear together with the clip.
        f->clock->advance(100);
        QCOMPARE(f->text("PromptLabel"), QString(" 请大声朗读三遍，并认真记忆！"));
        QCOMPARE(f->control<QStackedWidget>("AnswerTabs")->currentIndex(), 2);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        QVERIFY(shown("WordLabel2") && shown("ReadingLabel2") && shown("MeaningLabel2"));
        // Well beyond another full countdown, so a timer that was still running would have read
        // the word aloud again.
        f->clock->advance(20000);
        QCOMPARE(f->player->startCount(lb::channel::Study), 1); // the countdown stopped
    }

    void modesDecideWhatShowsBeforeTheAnswer_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("word");
        QTest::addColumn<bool>("readingAndMeaning");
        // Both pages follow the same rule, so one loop makes their rows: mode 1 shows only the
        // word, mode 2 only the reading and the meaning, and mode 3 shows neither and leaves the
        // learner to listen.
        for (int page : {2, 3}) {
            const QByteArray p = page == 2 ? "recall" : "spelling";
            QTest::newRow(QByteArray(p + ", 单词认知").constData()) << page << 1 << true << false;
            QTest::newRow(QByteArray(p + ", 词义认知").constData()) << page << 2 << false << true;
            QTest::newRow(QByteArray(p + ", 听力认知").constData()) << page << 3 << false << false;
        }
    }
    void modesDecideWhatShowsBeforeTheAnswer() {
        QFETCH(int, page);
        QFETCH(int, mode);
        QFETCH(bool, word);
        QFETCH(bool, readingAndMeaning);
        const QString s = QString::number(page);
        // Each page keeps its mode under a key of its own, so changing it on one page leaves the
        // other alone.
        const QString key = page == 2 ? "ZC_Learn_Mode" : "PX_Learn_Mode";
        openOnPage(page);
        f->control<QRadioButton>(QString("ModeRadio%1_%2").arg(s).arg(mode))->click();
        QCOMPARE(f->ini->readInteger("WordSteno", key, 0), mode);
        QCOMPARE(shown("WordLabel" + s), word);
        QCOMPARE(shown("ReadingLabel" + s), readingAndMeaning);
        QCOMPARE(shown("MeaningLabel" + s), readingAndMeaning);
        // The text is there even while the label is hidden: the modes only change what is visible,
        // so revealing the answer needs no new lookup.
        QCOMPARE(f->text("WordLabel" + s), QString("学生 『がくせい』"));
        // The stored mode is the page's mode the next time its button is pressed.
        f->click("sSpeedButton1");
        f->click(QString("sSpeedButton%1").arg(page + 1));
        f->clock->advance(200);
        QVERIFY(f->control<QRadioButton>(QString("ModeRadio%1_%2").arg(s).arg(mode))->isChecked());
        QCOMPARE(shown("WordLabel" + s), word);
    }

    void rememberedAndConfirmedWordLeavesTheList() {
        openOnPage(2);
        f->click("RememberButton");
        // The answer area has three pages: 0 asks whether the word is remembered, 1 asks to
        // confirm it with right or wrong, and 2 has the word read aloud before the next one.
        // Remembering plays the clip at once so that the learner can check.
        QCOMPARE(f->control<QStackedWidget>("AnswerTabs")->currentIndex(), 1);
        QCOMPARE(f->text("PromptLabel"), QString(" 您确认正确记住了吗？"));
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        // Twice the length of the countdown passes without a change, because the judgement has
        // been made and its timer must be off.
        f->clock->advance(30000);
        QCOMPARE(f->text("PromptLabel"), QString(" 您确认正确记住了吗？")); // no countdown any more
        f->click("RightButton");
        // The row is really deleted from the table, so the second word becomes the head and the
        // done count goes to 1.
        QCOMPARE(tableWords(), QStringList({"先生", "これ", "学校", "本", "日本語"}));
        QCOMPARE(f->text("WordLabel2"), QString("先生 『せんせい』"));
        QCOMPARE(f->text("DoneLabel2"), QString("完成:1"));
        QCOMPARE(f->control<QStackedWidget>("AnswerTabs")->currentIndex(), 0);
        f->clock->advance(10);
        QCOMPARE(f->studyClipsStarted().last(), QString("ja:せんせい"));
        f->clock->advance(1000);
        // The new word has its own countdown from 15. 1010 ms after it appeared, one second has
        // been taken off.
        QCOMPARE(f->text("PromptLabel"), QString(" 您是否记得这个单词？判断时间(秒)：14"));
    }

    void confirmedWrongIsReadAloud() {
        openOnPage(2);
        f->click("RememberButton");
        f->click("WrongButton");
        QCOMPARE(f->control<QStackedWidget>("AnswerTabs")->currentIndex(), 2);
        QCOMPARE(f->text("PromptLabel"), QString(" 请大声朗读三遍，并认真记忆！"));
        // Two clips of the same word: the first from claiming to remember it, the second from
        // admitting the mistake.
        QCOMPARE(f->studyClipsStarted(), QStringList({"ja:がくせい", "ja:がくせい"}));
    }

    void wordMovedToTheEndKeepsItsClips() {
        openOnPage(2);
        // Forgetting shows the word and reads it aloud, but the row moves only when the next word
        // is asked for.
        f->click("ForgetButton");
        f->click("NextWordButton");
        QCOMPARE(tableWords(), QStringList({"先生", "これ", "学校", "本", "日本語", "学生"}));
        // The moved word is the row with the highest rowid. Its clips are compared byte for byte,
        // because a move that left out the blob columns would look right on screen and be silent
        // when the word came round again.
        lb::Statement moved = lb::databases().memory().prepare(
            "SELECT JiaMing, Sound_Lb, Sound_Chi, GD_Flag FROM WordTemp ORDER BY rowid DESC LIMIT 1");
        QVERIFY(moved.next());
        QCOMPARE(moved.text(0), QString("がくせい"));
        QCOMPARE(moved.blob(1), japaneseClip("がくせい"));
        QCOMPARE(moved.blob(2), chineseClip("がくせい"));
        QCOMPARE(moved.text(3), QString("0"));
        QCOMPARE(f->text("WordLabel2"), QString("先生 『せんせい』"));
        // A word sent to the end is not done, so the count stays at 0.
        QCOMPARE(f->text("DoneLabel2"), QString("完成:0"));
        // Every other word goes to the end as well: the moved word comes back and plays its own clip.
        for (int i = 0; i < 5; ++i) {
            f->click("ForgetButton");
            f->click("NextWordButton");
        }
        QCOMPARE(f->text("WordLabel2"), QString("学生 『がくせい』"));
        // Every Forget click above has read a word aloud; those clips are dropped so that only the
        // one for the returning word counts.
        f->player->clearCalls();
        f->clock->advance(10);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
    }

    void lastWordConfirmedEndsThePass_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK: on to spelling") << true;
        QTest::newRow("Cancel: the lesson again") << false;
    }
    void lastWordConfirmedEndsThePass() {
        QFETCH(bool, ok);
        openOnPage(2, Lesson1);
        // The answer must be waiting before the click, because the question is asked and answered
        // inside RightButton's click.
        f->dialogs->queueAnswer(ok ? lb::Dialogs::Answer::Ok : lb::Dialogs::Answer::Cancel);
        f->click("RememberButton");
        f->click("RightButton");
        QCOMPARE(f->dialogs->shown().size(), 1);
        const lb::ScriptedDialogs::Shown& message = f->dialogs->last();
        QCOMPARE(message.caption, QString("提示"));
        QCOMPARE(message.icon, lb::Dialogs::Icon::Information);
        QCOMPARE(message.buttons, lb::Dialogs::Buttons::OkCancel);
        QCOMPARE(message.text, Lesson1 + "\n在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，"
                                         "点击“取消”则重新开始逐词记忆学习。");
        if (!ok) {
            QCOMPARE(f->text("DoneLabel2"), QString("完成:1")); // until the lesson loads again
        }
        // Keeping the last row means that the page always has a word to show, both behind the
        // question and until the next load.
        QCOMPARE(tableWords().size(), 1); // the last word is never removed
        // Both answers lead to a load 200 ms later: OK on the spelling page, Cancel on this one.
        // The total is read from the page that is then in front.
        f->clock->advance(200);
        QCOMPARE(f->pageShown(), ok ? 3 : 2);
        QCOMPARE(f->text("LearnPositionLabel"), ok ? QString("拼写记忆") : QString("逐词记忆"));
        QCOMPARE(f->text(ok ? "TotalLabel3" : "TotalLabel2"), QString("总共:1"));
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    // A pass that starts again — "取消" after the last word, or another lesson chosen whatever the answer area
    // showed — starts at the judgement: "正 确" there would remove a word never judged.
    void reloadStartsAtTheJudgement_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("正 确 on the last word, then 取消") << "cancel";
        QTest::newRow("new lesson while 正 确/错 误 shows") << "confirm";
        QTest::newRow("new lesson while 下一个 shows") << "read aloud";
    }
    void reloadStartsAtTheJudgement() {
        QFETCH(QString, how);
        // Cancelling needs a pass that ends with one answer, hence the lesson with a single word.
        // The other two ways leave a six-word lesson halfway.
        openOnPage(2, how == "cancel" ? Lesson1 : Lesson6);
        auto* tabs = f->control<QStackedWidget>("AnswerTabs");
        if (how == "cancel") {
            f->dialogs->queueAnswer(lb::Dialogs::Answer::Cancel);
            f->click("RememberButton");
            f->click("RightButton");
        } else if (how == "confirm") {
            f->click("RememberButton");
            QCOMPARE(tabs->currentIndex(), 1);
            chooseLessonInTheMenu(0, Lesson6);
        } else {
            f->click("ForgetButton");
            QCOMPARE(tabs->currentIndex(), 2);
            chooseLessonInTheMenu(0, Lesson6);
        }
        // The reload is due exactly at 200 ms, so the checks see the page at the moment it starts
        // over and the countdown must read a full 15.
        f->clock->advance(200);
        QCOMPARE(f->text("LearnPositionLabel"), QString("逐词记忆"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(f->control<QWidget>("RememberButton")->isVisible());
        QVERIFY(!f->control<QWidget>("RightButton")->isVisible());
        QCOMPARE(f->text("PromptLabel"), QString(" 您是否记得这个单词？判断时间(秒)：15"));
        // Mode 1 again: only the word shows until it is judged.
        QVERIFY(shown("WordLabel2") && !shown("ReadingLabel2") && !shown("MeaningLabel2"));
        f->clock->advance(1000);
        QCOMPARE(f->text("PromptLabel"), QString(" 您是否记得这个单词？判断时间(秒)：14"));
        // A reload brings back the complete lesson. Fewer rows would mean that an answer left over
        // from the earlier pass had removed a word.
        QCOMPARE(tableWords().size(), how == "cancel" ? 1 : 6);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    // ---- page 3, spelling ----

    void answersAreCheckedAfterTrimming_data() {
        // The answer must equal either the written form or the kana, once outer spaces are gone.
        // The form shown on the label with the bracketed reading, a part of the word, romaji and
        // katakana for hiragana all count as wrong.
        QTest::addColumn<int>("row"); // 0: 学生/がくせい, 2: これ (kana only)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::newRow("kanji") << 0 << "学生" << true;
        QTest::newRow("kana of a word with kanji") << 0 << "がくせい" << true;
        QTest::newRow("spaces around") << 0 << "  学生 " << true;
        QTest::newRow("word with its reading") << 0 << "学生 『がくせい』" << false;
        QTest::newRow("part of the word") << 0 << "学" << false;
        QTest::newRow("romaji") << 0 << "gakusei" << false;
        QTest::newRow("katakana for hiragana") << 0 << "ガクセイ" << false;
        QTest::newRow("kana-only word") << 2 << "これ" << true;
    }
    void answersAreCheckedAfterTrimming() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        if (row > 0) {
            // The course order makes これ the third word, so two wrong answers are enough to bring
            // it to the head.
            f->ini->writeBool("WordSteno", "RandomOrder", false);
        }
        lb::TWordFrame01* frame = openOnPage(3);
        QCOMPARE(f->text("LearnPositionLabel"), QString("拼写记忆"));
        if (row > 0) {
            // Bring the word to the head: each wrong answer sends the head to the end after 3.5 s.
            for (int i = 0; i < row; ++i) {
                type("?");
                f->clock->advance(3500);
            }
        }
        // Remembers which word is being answered, so that the checks below can tell when the page
        // moves on.
        const QString kana = frame->wordCursor()->text("JiaMing");
        f->player->clearCalls();
        type(typed);
        const auto* picture = f->control<QLabel>("ResultPicture");
        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->toolTip(), right ? QString("正确") : QString("错误"));
        // The answer sound goes out on the effects channel, apart from the study channel on which
        // the words are spoken.
        QVERIFY(f->player->clipFile(lb::channel::Effects).endsWith(right ? "ok.wav" : "no.wav"));
        QVERIFY(shown("WordLabel3") && shown("ReadingLabel3") && shown("MeaningLabel3"));
        // The follow-up: 1.5 s after a right answer the word leaves, 3.5 s after a wrong one it goes last.
        const int wait = right ? 1500 : 3500;
        // One millisecond before the time is up the same word must still be current, so the
        // learner really gets the full time to look at the solution.
        f->clock->advance(wait - 1);
        QCOMPARE(frame->wordCursor()->text("JiaMing"), kana);
        f->clock->advance(1);
        // A right answer leaves five of the six rows and counts as done. A wrong one keeps all
        // six, with the word now at the end, so the current word has changed in both cases.
        QCOMPARE(tableWords().size(), right ? 5 : 6);
        QCOMPARE(f->text("DoneLabel3"), right ? QString("完成:1") : QString("完成:0"));
        QVERIFY(frame->wordCursor()->text("JiaMing") != kana);
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        QVERIFY(f->control<QLineEdit>("AnswerEdit")->text().isEmpty());
    }

    void emptyAnswerDoesNothing() {
        openOnPage(3);
        // Trimming leaves nothing of the three spaces, so it is treated as no answer and not as a
        // wrong one.
        type("   ");
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        QCOMPARE(f->player->startCount(lb::channel::Effects), 0);
        // Longer than both follow-up times of 1.5 and 3.5 s, so a follow-up started by mistake
        // would have come by now.
        f->clock->advance(5000);
        QCOMPARE(tableWords().size(), 6);
    }

    void answerSoundsFollowSoundTs() {
        // The setting silences only the sound: the answer is still checked and the mark still
        // appears.
        f->ini->writeBool("SystemSet", "Sound_TS", false);
        openOnPage(3);
        type("学生");
        QCOMPARE(f->control<QLabel>("ResultPicture")->toolTip(), QString("正确"));
        QCOMPARE(f->player->startCount(lb::channel::Effects), 0);
    }

    void lastWordEndsThePassRightOrWrong_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right, OK") << "猫" << true;
        QTest::newRow("wrong, OK") << "犬" << true;
        QTest::newRow("wrong, Cancel") << "犬" << false;
    }
    void lastWordEndsThePassRightOrWrong() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        openOnPage(3, Lesson1);
        // On the last word the question comes up within the answer itself, without the 1.5 or 3.5
        // s wait, so its answer has to be queued before typing.
        f->dialogs->queueAnswer(ok ? lb::Dialogs::Answer::Ok : lb::Dialogs::Answer::Cancel);
        type(typed);
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->dialogs->last().text, Lesson1 +
                                              "\n在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                              "点击“取消”则重新开始逐词记忆学习。");
        // Even a wrong answer completes the count here, because there is no other word to put in
        // front of this one.
        QCOMPARE(f->text("DoneLabel3"), QString("完成:1"));
        lb::BalloonHint& hint = lb::BalloonHint::shared();
        // The balloon is shared and may still show from opening the frame; hidden now, it can only
        // reappear because of the answer to the question.
        hint.hideHint();
        f->clock->advance(499);
        QVERIFY(!hint.isVisible());
        f->clock->advance(1);
        // After OK the balloon points the learner to the lesson choice 500 ms later. After Cancel
        // it must stay away, since the same lesson goes on.
        QCOMPARE(hint.isVisible(), ok);
        if (ok) {
            QCOMPARE(hint.text(), QString("点击这里，选择学习课程！"));
        } else {
            // Cancel loads the lesson again on the same page.
            f->clock->advance(200);
            QCOMPARE(f->pageShown(), 3);
            QCOMPARE(f->text("DoneLabel3"), QString("完成:0"));
            QCOMPARE(f->text("TotalLabel3"), QString("总共:1"));
        }
        // Waits past the usual follow-up of a right or wrong answer. None may come after the pass
        // has ended, so the single row is still there.
        f->clock->advance(5000);
        QCOMPARE(tableWords().size(), 1);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    // A pass that starts again clears the last answer and its mark: Enter then checks nothing old.
    void reloadClearsTheAnswerAndItsMark_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("last word answered, then 取消") << "cancel";
        QTest::newRow("new lesson while the mark shows") << "new lesson";
    }
    void reloadClearsTheAnswerAndItsMark() {
        QFETCH(QString, how);
        // The one-word lesson ends the pass with its first answer, which is what brings up the
        // question. With six words the mark is simply showing when the other lesson is chosen.
        openOnPage(3, how == "cancel" ? Lesson1 : Lesson6);
        if (how == "cancel") {
            f->dialogs->queueAnswer(lb::Dialogs::Answer::Cancel);
        }
        type("犬");
        QCOMPARE(f->control<QLabel>("ResultPicture")->toolTip(), QString("错误"));
        // The old answer is still in the box before the reload, so the empty box found afterwards
        // is the work of the reload.
        QCOMPARE(f->control<QLineEdit>("AnswerEdit")->text(), QString("犬"));
        if (how == "new lesson") {
            chooseLessonInTheMenu(0, Lesson6);
        }
        // Only 200 ms have passed, far less than the 3.5 s after which a wrong answer clears
        // itself. The reload has to do the clearing.
        f->clock->advance(200);
        QCOMPARE(f->text("LearnPositionLabel"), QString("拼写记忆"));
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        QVERIFY(f->control<QLineEdit>("AnswerEdit")->text().isEmpty());
        // Enter on the empty box checks nothing; the old answer's follow-up never comes.
        f->player->clearCalls();
        // Enter is sent straight to the box, because type() would put a new answer into it first.
        QTest::keyClick(f->control<QLineEdit>("AnswerEdit"), Qt::Key_Return);
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        QCOMPARE(f->player->startCount(lb::channel::Effects), 0);
        // Altogether 5.2 s since the wrong answer, so its follow-up at 3.5 s would have run if the
        // reload had left it pending.
        f->clock->advance(5000);
        QCOMPARE(tableWords().size(), how == "cancel" ? 1 : 6);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    void speakButtonPlaysAndReturnsToTheAnswer() {
        openOnPage(3);
        // A widget has the keyboard focus only in an active window, so without this the last check
        // could not succeed.
        f->mainWindow().activateWindow();
        QCoreApplication::processEvents();
        // The focus is moved away from the answer box on purpose; otherwise it might have been
        // there all along and the test would prove nothing.
        f->control<QWidget>("SpeakButton3")->setFocus();
        f->click("SpeakButton3");
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        QVERIFY(f->control<QLineEdit>("AnswerEdit")->hasFocus());
    }
};

// Creates the application object and runs all slots in order; the .moc include supplies the
// generated code for the Q_OBJECT class defined above.
QTEST_MAIN(ExercisesTest)
#include "test_words_exercises.moc"
