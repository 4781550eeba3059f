// The sentence reading frame's input practice: the head sentence and its clip, the three modes, the exact
// comparison with `JuZi`, the right and wrong follow-ups (a wrong sentence goes to the back of the queue
// with its clips), and the completion message.

#include "SentenceFixture.h"

#include "base/TextRoutines.h"
#include "sentences/SentenceInputPage.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace sentencetest;

// Plays a learner at the input page: a test opens the frame, types into AnswerEdit, moves the
// manual clock, and reads the result from the labels, the queue, the settings and the fake
// player's log. Delays pass only through advance(), so a timed step is checked one millisecond
// before it is due and again when it is. Tests that need a setting write it before openFrame(). In
// the four-sentence lesson a right answer takes the head off the queue, so after two right answers
// sentence(2) is current; later expectations build on that.
class InputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // Checking happens within the key press, so the result can be read as soon as this returns;
    // the follow-up still waits for the clock. A failed QVERIFY leaves this helper alone, not the
    // calling test.
    void answer(const QString& text) {
        auto* edit = f->control<QLineEdit>("AnswerEdit");
        QVERIFY(edit != nullptr);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The clips started on the effects channel ("ok.wav", "no.wav").
    QStringList effectsPlayed() const {
        QStringList out;
        // Opening and starting are separate calls in the log, so the last opened name is held
        // until a start arrives. A file opened but never started is left out, and two starts after
        // one open give the name twice.
        QString held;
        for (const lb::FakePlayer::Call& c : f->player->calls(lb::channel::Effects)) {
            if (c.op == QLatin1String("openFile")) {
                held = QFileInfo(c.file).fileName();
            } else if (c.op == QLatin1String("start")) {
                out << held;
            }
        }
        return out;
    }
    // The form in which queue() gives a row. Because the clip is part of it, comparing the order
    // also proves that a sentence kept its own clip.
    static QString queued(int i) { return sentence(i) + u'|' + japaneseClip(i); }

private Q_SLOTS:
    // Runs before each test and each data row, so settings, queue and clock never carry over from
    // one row to the next.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() {
        f.reset();
        // Taking the fixture down can leave deleteLater() requests pending; they are carried out
        // here, before the next init() builds a new world.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void inputPageShowsTheHeadSentenceAndPlaysIt() {
        f->openFrame();
        // Drops whatever opening the frame logged, so that the counts below belong to the input
        // page.
        f->player->clearCalls();
        f->openInputPage();
        QCOMPARE(f->pageShown(), 1);
        QCOMPARE(f->text("InputSentenceLabel"), sentence(0));
        QCOMPARE(f->text("InputTranslationLabel"), lesson4()[0].juYi);
        QCOMPARE(f->text("DoneLabel"), QString("完成:0"));
        QCOMPARE(f->text("TotalLabel"), QString("总共:4"));
        QVERIFY(f->control<QToolButton>("sSpeedButton3")->isChecked()); // TXie_Learn_Mode missing → 1
        QCOMPARE(f->mainWindow().focusWidget(), f->control<QWidget>("AnswerEdit"));
        // The speak timer as made waits 100 ms; the clip is heard ("关闭声音" is off on this page).
        f->clock->advance(99);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(1);
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(0)});
        QCOMPARE(f->player->level(lb::channel::Study), 100);
        // "发 音" plays it again.
        f->click("SpeakButton");
        f->clock->advance(100);
        // The log was not cleared after the first play, hence two entries for the same clip.
        QCOMPARE(f->studyClipsStarted(), QStringList({japaneseClip(0), japaneseClip(0)}));
    }

    void speakTimerKeepsTheBrowsePagesInterval() {
        f->openFrame();
        f->click("sBitBtn5"); // a manual move sets the speak timer to 500 ms
        // Lets the move's own 500 ms run out first, so a clip it starts falls before clearCalls()
        // and is not counted for the input page.
        f->clock->advance(500);
        f->player->clearCalls();
        f->openInputPage();
        // At the initial 100 ms the clip would already have started by now; silence up to 499
        // shows that the page took over the longer interval.
        f->clock->advance(499);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(1);
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(0)});
    }

    void modesShowWhatTheySay_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shownSentence"); // empty: hidden until the answer is checked
        QTest::addColumn<bool>("translationShown");
        // Sentence 1 has an ASCII letter that the mask keeps.
        QTest::newRow("1 对照练习") << 1 << sentence(1) << true;
        // The sentence is "Tシャツを買いました。": the T and the full stop stay, and the nine characters
        // between them become one ※ each, so the length remains 11.
        QTest::newRow("2 对位练习") << 2 << QString("T※※※※※※※※※。") << true;
        QTest::newRow("3 听写练习") << 3 << QString() << false;
    }
    void modesShowWhatTheySay() {
        QFETCH(int, mode);
        QFETCH(QString, shownSentence);
        QFETCH(bool, translationShown);
        f->ini->writeInteger("Sentence", "TXie_Learn_Mode", mode);
        f->openFrame();
        f->click(
            "sBitBtn5"); // the second sentence is current; the input page starts at the head all the same
        f->openInputPage();
        // In mode 3 the label is hidden but still holds the full sentence, so its text can be
        // compared in every mode.
        QCOMPARE(f->text("InputSentenceLabel"), mode == 2 ? lb::MaskedSentence(sentence(0)) : sentence(0));
        // Mode m belongs to button m + 2: mode 1 is sSpeedButton3, mode 3 is sSpeedButton5. Going
        // through all three also proves that the other two are not checked.
        for (int m = 1; m <= 3; ++m) {
            QCOMPARE(f->control<QToolButton>(QString("sSpeedButton%1").arg(m + 2))->isChecked(), m == mode);
        }
        // The first sentence answered right: the second one shows as the mode says.
        answer(sentence(0));
        f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        QCOMPARE(f->shows("InputSentenceLabel"), !shownSentence.isEmpty());
        if (!shownSentence.isEmpty()) {
            QCOMPARE(f->text("InputSentenceLabel"), shownSentence);
        }
        QCOMPARE(f->shows("InputTranslationLabel"), translationShown);
        // Compared in mode 3 too: the translation is filled in there, merely not shown.
        QCOMPARE(f->text("InputTranslationLabel"), lesson4()[1].juYi);
        // Checking shows both labels.
        answer(QStringLiteral("?"));
        QVERIFY(f->shows("InputSentenceLabel"));
        QVERIFY(f->shows("InputTranslationLabel"));
    }

    void modeButtonRefreshesTheLabelsAndIsStored() {
        f->openFrame();
        f->openInputPage();
        f->click("sSpeedButton4"); // 对位练习
        // The default 0 is not one of the modes, so a key that was never written cannot pass for a
        // stored mode.
        QCOMPARE(f->ini->readInteger("Sentence", "TXie_Learn_Mode", 0), 2);
        QCOMPARE(f->text("InputSentenceLabel"), lb::MaskedSentence(sentence(0)));
        QCOMPARE(f->text("InputSentenceLabel").size(), sentence(0).size());
        // After a click on a mode button the focus is in the edit again, so the learner can type
        // on without using the mouse.
        QCOMPARE(f->mainWindow().focusWidget(), f->control<QWidget>("AnswerEdit"));
        f->click("sSpeedButton5"); // 听写练习
        QVERIFY(!f->shows("InputSentenceLabel"));
        QVERIFY(!f->shows("InputTranslationLabel"));
        f->click("sSpeedButton3"); // 对照练习
        QCOMPARE(f->text("InputSentenceLabel"), sentence(0));
        // The dictation mode hid this label just before; setting the text alone would not bring it
        // back.
        QVERIFY(f->shows("InputSentenceLabel"));
        QCOMPARE(f->ini->readInteger("Sentence", "TXie_Learn_Mode", 0), 1);
    }

    void answersAreComparedExactly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        const QString s = sentence(1); // "Tシャツを買いました。"
        QTest::newRow("exact") << s << true;
        // White space is dropped at both ends, the tab included, so this equals the sentence.
        QTest::newRow("surrounding spaces") << "  " + s + " \t" << true;
        // replace() and insert() change the string in place, so these rows work on a copy of s.
        QTest::newRow("letter case") << QString(s).replace(u'T', u't') << false;
        QTest::newRow("one character") << QString(s).replace(u'買', u'売') << false;
        QTest::newRow("without the full stop") << s.chopped(1) << false;
        // Gives "T シャツを買いました。": a space between characters is kept and makes the answer wrong.
        QTest::newRow("a space inside") << QString(s).insert(1, u' ') << false;
    }
    void answersAreComparedExactly() {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // The comparison is tried by itself first, then the same text goes through the page, which
        // tells a fault in the rule from one in the page.
        QVERIFY(lb::SentenceInputPage::isRight(typed, sentence(1)) == right);
        // Dictation hides the sentence until it is checked, so the visible label at the end proves
        // that checking revealed it, after a right and a wrong answer alike.
        f->ini->writeInteger("Sentence", "TXie_Learn_Mode", 3);
        f->openFrame();
        f->openInputPage();
        answer(sentence(0)); // the head moves on to sentence 1
        f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        QCOMPARE(f->text("InputTranslationLabel"), lesson4()[1].juYi);
        // Removes the "ok.wav" of the first answer, which would otherwise stand before the
        // expected clip.
        f->player->clearCalls();
        answer(typed);
        auto* frame = qobject_cast<lb::TTextFrame01*>(f->shell().CurrentFrame.data());
        QCOMPARE(frame->inputPage().lastAnswer(), right ? 1 : 0);
        QCOMPARE(f->control<QLabel>("ResultPicture")->toolTip(), right ? QString("正确") : QString("错误"));
        QVERIFY(!f->control<QLabel>("ResultPicture")->pixmap().isNull());
        QCOMPARE(effectsPlayed(), QStringList{right ? "ok.wav" : "no.wav"});
        QVERIFY(f->shows("InputSentenceLabel"));
        QCOMPARE(f->text("InputSentenceLabel"), sentence(1));
    }

    void emptyAnswerDoesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("nothing") << QString();
        // Spaces alone are trimmed to nothing and count as no answer, not as a wrong one.
        QTest::newRow("spaces") << QString("   ");
    }
    void emptyAnswerDoesNothing() {
        QFETCH(QString, typed);
        f->openFrame();
        f->openInputPage();
        f->player->clearCalls();
        answer(typed);
        QCOMPARE(effectsPlayed(), QStringList());
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        // A long wait shows that no follow-up was started: the head and the count stay as they
        // were.
        f->clock->advance(5000);
        QCOMPARE(f->text("InputSentenceLabel"), sentence(0));
        QCOMPARE(f->text("DoneLabel"), QString("完成:0"));
    }

    void soundEffectsFollowTheSwitch() {
        f->ini->writeBool("System", "Sound_TS", false);
        f->openFrame();
        f->openInputPage();
        f->player->clearCalls();
        answer(sentence(0));
        QCOMPARE(effectsPlayed(), QStringList());
        // The switch silences the effect only; the answer is still checked and marked.
        QCOMPARE(f->control<QLabel>("ResultPicture")->toolTip(), QString("正确"));
    }

    void rightAnswerLeavesTheQueueAfterOneAndAHalfSeconds() {
        f->openFrame();
        f->openInputPage();
        // Lets the first sentence's clip start before the log is cleared, so the list at the end
        // holds the next sentence's clip alone.
        f->clock->advance(100);
        f->player->clearCalls();
        answer(QStringLiteral(" ") + sentence(0));
        // During the delay the answered sentence stays on show and in the queue; it is removed
        // only when the delay is over.
        f->clock->advance(lb::SentenceInputPage::RightFollowUpMs - 1);
        QCOMPARE(f->text("InputSentenceLabel"), sentence(0));
        QCOMPARE(f->queue().size(), 4);
        f->clock->advance(1);
        QCOMPARE(f->queue(), QStringList({queued(1), queued(2), queued(3)}));
        QCOMPARE(f->text("InputSentenceLabel"), sentence(1));
        QCOMPARE(f->text("DoneLabel"), QString("完成:1"));
        // The total counts the lesson, not the rows left, so it stays 4 while the queue shrinks to
        // 3.
        QCOMPARE(f->text("TotalLabel"), QString("总共:4"));
        QCOMPARE(f->control<QLineEdit>("AnswerEdit")->text(), QString());
        QVERIFY(f->control<QLabel>("ResultPicture")->pixmap().isNull());
        f->clock->advance(100);
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(1)});
    }

    // With two rows left a wrong answer moves the head behind the other; the other becomes current, and
    // when the moved sentence comes back its clip plays as before.
    void wrongAnswerGoesToTheBackOfTheQueue() {
        f->openFrame();
        f->openInputPage();
        for (int i = 0; i < 2; ++i) {
            answer(sentence(i));
            f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        }
        QCOMPARE(f->queue(), QStringList({queued(2), queued(3)}));
        // Two right answers have left rows 2 and 3. This wrong one turns 2, 3 into 3, 2 after its
        // own delay, and the done count stays at 2.
        answer(QStringLiteral("いいえ"));
        f->clock->advance(lb::SentenceInputPage::WrongFollowUpMs - 1);
        QCOMPARE(f->queue(), QStringList({queued(2), queued(3)}));
        f->clock->advance(1);
        QCOMPARE(f->queue(), QStringList({queued(3), queued(2)}));
        QCOMPARE(f->text("InputSentenceLabel"), sentence(3));
        QCOMPARE(f->text("DoneLabel"), QString("完成:2"));
        f->clock->advance(100);
        QCOMPARE(f->studyClip(), japaneseClip(3));

        f->player->clearCalls();
        answer(sentence(3));
        f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        QCOMPARE(f->queue(), QStringList{queued(2)});
        QCOMPARE(f->text("InputSentenceLabel"), sentence(2));
        QCOMPARE(f->text("DoneLabel"), QString("完成:3"));
        f->clock->advance(100);
        QCOMPARE(f->studyClipsStarted(), QStringList{japaneseClip(2)});
    }

    void lastAnswerEndsThePass_data() {
        QTest::addColumn<bool>("ok"); // the learner's choice: OK, or Cancel
        QTest::addColumn<bool>("lastRight");
        QTest::newRow("right, OK: the lesson hint") << true << true;
        QTest::newRow("wrong, OK: the lesson hint") << true << false;
        QTest::newRow("Cancel: the lesson starts over") << false << true;
    }
    void lastAnswerEndsThePass() {
        QFETCH(bool, ok);
        QFETCH(bool, lastRight);
        f->mainWindow().move(40, 200);
        f->openFrame();
        f->openInputPage();
        for (int i = 0; i < 3; ++i) {
            answer(sentence(i));
            f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        }
        QCOMPARE(f->queue(), QStringList{queued(3)});
        lb::BalloonHint& hint = lb::BalloonHint::shared();
        // The hint is one object shared by the whole process; hidden here, it can be visible later
        // only because this pass showed it.
        hint.hideHint();
        // Has to be queued before the last answer, because the dialog is asked during that key
        // press, with no delay.
        f->dialogs->queueAnswer(ok ? lb::Dialogs::Answer::Ok : lb::Dialogs::Answer::Cancel);
        answer(lastRight ? sentence(3) : QStringLiteral("どうも"));
        QCOMPARE(f->dialogs->shown().size(), 1);
        const lb::ScriptedDialogs::Shown& shown = f->dialogs->last();
        QCOMPARE(shown.caption, QString("提示"));
        QCOMPARE(shown.text, Lesson4 +
                                 "\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重"
                                 "新开始逐词记忆学习。");
        QCOMPARE(shown.icon, lb::Dialogs::Icon::Information);
        QCOMPARE(shown.buttons, lb::Dialogs::Buttons::OkCancel);
        // With one row left there is nothing to move behind, so a wrong last answer ends the pass
        // as well and the count still reaches 4.
        QCOMPARE(f->text("DoneLabel"), QString("完成:4"));
        QVERIFY(f->shows("InputSentenceLabel"));
        if (ok) {
            f->clock->advance(499);
            QVERIFY(!hint.isVisible());
            f->clock->advance(1);
            QVERIFY(hint.isVisible());
            QCOMPARE(hint.text(), QString("点击这里，选择学习课程！"));
            QCOMPARE(f->queue().size(), 1); // the last sentence stays; nothing more happens
            f->clock->advance(5000);
            QCOMPARE(f->queue().size(), 1);
        } else {
            // Time does not move here: after Cancel the full lesson is back at once, whereas the
            // hint after OK takes 500 ms.
            f->clock->advance(0);
            QCOMPARE(f->queue().size(), 4);
            QCOMPARE(f->text("InputSentenceLabel"), sentence(0));
            QCOMPARE(f->text("DoneLabel"), QString("完成:0"));
            QVERIFY(!hint.isVisible());
        }
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    // A frame made with a study context of its own reads and writes that context's settings file and asks its
    // dialogs (the settings panel, the input page's mode, the end of the pass), not the installed ones.
    void aFrameKeepsToTheSettingsAndDialogsOfItsContext() {
        const QString ownPath = f->dir.filePath("Own.ini");
        // The copy gives the own context the same lesson to open. It is made before `own` is
        // opened on it, and the two keys are then written to the copy alone.
        QVERIFY(QFile::copy(f->dir.filePath("Config.ini"), ownPath));
        lb::IniFile own(ownPath);
        QVERIFY(own.writeInteger("Sentence", "JGTime", 4));
        QVERIFY(own.writeInteger("Sentence", lb::SentenceInputPage::ModeKey, 2));
        // Both keys must be missing from the installed settings at the start, or their absence at
        // the end would prove nothing.
        for (const char* key : {"JGTime", "TXie_Learn_Mode"}) {
            QVERIFY2(!f->ini->hasKey("Sentence", key), key);
        }
        lb::ScriptedDialogs ownDialogs;
        // A scripted dialogs installs itself: the world's stay in force.
        lb::Dialogs::setCurrent(f->dialogs.get());
        lb::StudyContext context({own, *f->set, *f->player, *f->recorder, ownDialogs, *f->clock}, nullptr);
        // Declared after the context, the settings and the dialogs, so it is destroyed before
        // them. It has no parent, which leaves this pointer as its owner.
        std::unique_ptr<lb::StudyFrame> frame(
            lb::FrameRegistry::instance().create("TextFrame01", context, nullptr));
        QVERIFY(frame != nullptr);
        frame->show();
        frame->Start();
        f->clock->advance(lb::TTextFrame01::PageButtonDelayMs);
        QCOMPARE(frame->recordCount(), 4);

        auto* interval = frame->findChild<QSpinBox*>("sSpinEdit3");
        QVERIFY(interval != nullptr);
        QCOMPARE(interval->value(), 4);
        // Changing the value stores it at once, in the context's own file; no closing or saving
        // step is needed.
        interval->setValue(6);
        QCOMPARE(own.readInteger("Sentence", "JGTime", 0), 6);

        frame->findChild<QToolButton*>("sSpeedButton2")->click();
        f->clock->advance(lb::TTextFrame01::PageButtonDelayMs);
        QVERIFY(frame->findChild<QToolButton*>("sSpeedButton4")->isChecked()); // 对位练习, from the own file
        frame->findChild<QToolButton*>("sSpeedButton5")->click();              // 听写练习
        QCOMPARE(own.readInteger("Sentence", lb::SentenceInputPage::ModeKey, 0), 3);

        auto* edit = frame->findChild<QLineEdit*>("AnswerEdit");
        QVERIFY(edit != nullptr);
        // Meant for the fourth answer, which ends the pass. answer() is not used in the loop
        // because it looks for the edit through the fixture, and this frame was made outside it.
        ownDialogs.queueAnswer(lb::Dialogs::Answer::Cancel);
        for (int i = 0; i < 4; ++i) {
            edit->setText(sentence(i));
            QTest::keyClick(edit, Qt::Key_Return);
            f->clock->advance(lb::SentenceInputPage::RightFollowUpMs);
        }
        QCOMPARE(ownDialogs.shown().size(), 1);
        QVERIFY(ownDialogs.last().text.startsWith(Lesson4 + "\n"));
        QCOMPARE(ownDialogs.unexpected(), 0);

        // Closed before the last checks, so that anything written on closing would be noticed in
        // the installed settings too.
        frame->closeFrame();
        for (const char* key : {"JGTime", "TXie_Learn_Mode"}) {
            QVERIFY2(!f->ini->hasKey("Sentence", key), key);
        }
        QCOMPARE(f->dialogs->shown().size(), 0);
    }

    void pageSwitchDropsAPendingAnswer() {
        f->openFrame();
        f->openInputPage();
        answer(sentence(0));
        // Leaves the page while the right answer's follow-up is still pending. After more than its
        // full delay the queue still has four rows and the browse page shows the same head.
        f->click("sSpeedButton1");
        f->clock->advance(lb::SentenceInputPage::RightFollowUpMs + 200);
        QCOMPARE(f->queue().size(), 4);
        QCOMPARE(f->text("SentenceLabel"), sentence(0));
    }

    void emptyLessonOffersNothingToCheck() {
        f->ini->writeString("Sentence", "LessonName", LessonEmpty);
        f->openFrame();
        f->openInputPage();
        QCOMPARE(f->text("TotalLabel"), QString("总共:0"));
        // A real answer, not a blank one: with no sentence current it is neither checked nor taken
        // as the end of a pass, so no dialog appears.
        answer(QStringLiteral("すみません。"));
        f->clock->advance(5000);
        QCOMPARE(f->dialogs->shown().size(), 0);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
    }
};

// Creates the application object the widgets need and runs the private slots as tests. The moc
// output is included below because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_MAIN(InputTest)
#include "test_sentences_input.moc"
