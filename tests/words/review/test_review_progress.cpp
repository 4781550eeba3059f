// Leaving the word review frame in the middle of a mode and coming back: the progress keys of section
// "WordReview", the saved session (UnFinishedWord2 in data\TempDB.dat), the listen-and-choose queue in
// data\WZStrList.dat, and the questions that offer to continue.

#include "ReviewFixture.h"

#include <numeric>

using namespace reviewtest;

// Works through part of a mode, leaves the frame and opens it again, checking what is stored in
// between and what is restored. Recall and dictation save just the words still to do, whereas
// listen and choose saves the whole table and keeps the remaining row numbers in a separate queue
// file. The ini keys tell the next start which mode to reopen and how many words to offer. Answers
// for the question on return are queued before the frame opens, and each test gets a new fixture,
// so stored state passes only between the steps of one test.
class ProgressTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReviewFixture> f;

    QString tempDb() const { return f->dir.filePath("data/TempDB.dat"); }
    // Joins the three keys in a fixed order, with a dash for a missing key, so that an absent
    // value cannot be mistaken for a stored 0. For example, "2 1 4" is mode 2, unfinished, with
    // four words left.
    QString keys() const {
        QStringList out;
        for (const char* key : {"UnfinishedWZ", "FinishProgress", "ResidualRecordCount"}) {
            out << (f->ini->hasKey("WordReview", key)
                        ? QString::number(f->ini->readInteger("WordReview", key, -9))
                        : QString("-"));
        }
        return out.join(' ');
    }
    // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
    // array.
    QByteArray queueFileBytes() const {
        QFile file(f->queueFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Opens the frame on a page and works through it: page 0 and 2 answer `right` words right; page 1
    // answers its questions right (true) or wrong (false) in turn.
    void workOnPage(int page, const QList<bool>& answers, const QString& lesson = Lesson6) {
        f->openOnPage(page, lesson);
        for (const bool right : answers) {
            if (page == 0) {
                QTest::mouseClick(f->control<QLabel>("WordLabelR0"), Qt::LeftButton);
                QTest::mouseClick(f->control<QLabel>("MeaningLabelR0"), Qt::LeftButton);
                f->click(right ? "RightButtonR0" : "WrongButtonR0");
                if (!right) {
                    // A wrong judgement only opens the read aloud tab. The word moves to the end
                    // with this click, and without it the next round would not start on a new
                    // word.
                    f->click("NextWordButtonR0");
                }
            } else if (page == 1) {
                f->answerButton(right ? f->rightPosition() : f->wrongPosition())->click();
                // Waits for the next question before the following answer is given; the right and
                // wrong positions are looked up anew for each question.
                f->clock->advance(2500);
            } else {
                auto* edit = f->control<QLineEdit>("AnswerEditR2");
                // The expected word is read from the current row, so the helper types a right
                // answer for any lesson and in whatever order the words stand.
                typeText(edit, right ? f->cursor().text("JiaMing") : QString("x"));
                QTest::keyClick(edit, Qt::Key_Return);
                // 3500 is the longer of the two dictation follow-ups, so it is enough after a
                // wrong answer as well as a right one.
                f->clock->advance(3500);
            }
        }
    }
    static QList<bool> rights(int n) { return QList<bool>(n, true); }

private Q_SLOTS:
    void init() { f = std::make_unique<ReviewFixture>(); }
    void cleanup() {
        f.reset();
        // Runs pending deleteLater calls now, so that widgets of the closed frame do not outlive
        // their fixture into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void leavingStoresTheProgressOfThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("expected"); // UnfinishedWZ FinishProgress ResidualRecordCount
        QTest::addColumn<int>("saved");        // rows in UnFinishedWord2, -1: none
        QTest::addColumn<QByteArray>("queue"); // data\WZStrList.dat
        // Two of six words are done, so four rows are saved. The first key is the page number plus
        // 1 while the mode is unfinished.
        QTest::newRow("recall, 4 left") << 0 << Lesson6 << rights(2) << "1 1 4" << 4 << QByteArray("<none>");
        QTest::newRow("listen and choose, 4 left")
            << 1 << Lesson6 << rights(2) << "2 1 4" << 6 << QByteArray("3\r\n4\r\n5\r\n6\r\n");
        // Word 1 is right and leaves, 2 is wrong and goes behind 6, 3 is right and leaves. That
        // gives 4, 5, 6, 2 in the file, while all six rows stay in the saved table because the
        // numbers refer to them.
        QTest::newRow("listen and choose, a wrong answer")
            << 1 << Lesson6 << QList<bool>{true, false, true} << "2 1 4" << 6
            << QByteArray("4\r\n5\r\n6\r\n2\r\n");
        // The wrong word goes to the end and stays in the table, so only the right one reduces the
        // six to five.
        QTest::newRow("dictation, 5 left, one wrong")
            << 2 << Lesson6 << QList<bool>{false, true} << "3 1 5" << 5 << QByteArray("<none>");
        // With nothing left the first key names the following mode instead: 2 after recall, 3
        // after listen and choose, and back to 1 after dictation. No session is saved then.
        QTest::newRow("recall, nothing left")
            << 0 << LessonEmpty << QList<bool>{} << "2 0 0" << -1 << QByteArray("<none>");
        QTest::newRow("listen and choose, nothing left")
            << 1 << LessonEmpty << QList<bool>{} << "3 0 0" << -1 << QByteArray("<none>");
        QTest::newRow("dictation, nothing left")
            << 2 << LessonEmpty << QList<bool>{} << "1 0 0" << -1 << QByteArray("<none>");
    }
    void leavingStoresTheProgressOfThePage() {
        QFETCH(int, page);
        QFETCH(QString, lesson);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, expected);
        QFETCH(int, saved);
        QFETCH(QByteArray, queue);
        workOnPage(page, answers, lesson);
        f->ini->deleteKey("WordReview", "UnfinishedWZ"); // written by every press of "回想记忆"
        f->leaveFrame();
        QCOMPARE(keys(), expected);
        QCOMPARE(savedRows(tempDb(), "UnFinishedWord2"), saved);
        QCOMPARE(queueFileBytes(), queue);
        // A session that could be saved is stored without telling the user.
        QCOMPARE(f->dialogs->shown().size(), 0);
    }

    void comingBackOffersToContinue_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("answer"); // 1 Yes, 0 No, -1 no question expected
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("counters"); // the page's "完成:" and "总共:"
        // In listen and choose four words left are not enough for a question and the pass starts
        // afresh, while five are. Recall and dictation ask with fewer, as the rows with two and
        // three show.
        QTest::newRow("listen and choose, 4 left: afresh without asking")
            << 1 << rights(2) << -1 << "" << 6 << "完成:0 总共:6";
        // Yes restores all six rows but counts only the five in the queue. The done count starts
        // at 0, so a resumed pass counts its own words and not those of the whole lesson.
        QTest::newRow("listen and choose, 5 left, Yes")
            << 1 << QList<bool>{true, false} << 1 << "上次有 5 个单词未学完，是否要继续学完吗？" << 6
            << "完成:0 总共:5";
        QTest::newRow("listen and choose, 5 left, No")
            << 1 << QList<bool>{true, false} << 0 << "上次有 5 个单词未学完，是否要继续学完吗？" << 6
            << "完成:0 总共:6";
        QTest::newRow("recall, 2 left, Yes")
            << 0 << rights(4) << 1 << "上次有 2 个单词未学完，是否要继续学完吗？" << 2 << "完成:0 总共:2";
        QTest::newRow("recall, 4 left, No")
            << 0 << rights(2) << 0 << "上次有 4 个单词未学完，是否要继续学完吗？" << 6 << "完成:0 总共:6";
        QTest::newRow("dictation, 3 left, Yes")
            << 2 << rights(3) << 1 << "上次有 3 个单词未学完，是否要继续学完吗？" << 3 << "完成:0 总共:3";
    }
    void comingBackOffersToContinue() {
        QFETCH(int, page);
        QFETCH(QList<bool>, answers);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, rows);
        QFETCH(QString, counters);
        workOnPage(page, answers);
        // Queue and word order are copied before leaving, because opening the frame again loads
        // them anew and there would be nothing to compare with.
        const std::vector<int> queueLeft = f->choice().queue();
        const QStringList wordsLeft = f->tableWords();
        f->leaveAndQueueAnswer(answer);
        lb::TWordFrame02* frame = f->openReview();
        QCOMPARE(frame->currentPage(), page);
        if (answer < 0) {
            // No dialog at all may have appeared, neither on leaving nor on opening.
            QCOMPARE(f->dialogs->shown().size(), 0);
        } else {
            QCOMPARE(f->dialogs->shown().size(), 1);
            QCOMPARE(f->dialogs->last().text, question);
            QCOMPARE(f->dialogs->last().icon, lb::Dialogs::Icon::Question);
            QCOMPARE(f->dialogs->last().buttons, lb::Dialogs::Buttons::YesNo);
        }
        QCOMPARE(f->cursor().recordCount(), rows);
        const QString suffix = QString("R%1").arg(page);
        QCOMPARE(f->text("DoneLabel" + suffix) + " " + f->text("TotalLabel" + suffix), counters);
        if (answer == 1) {
            // For listen and choose these are all six words in table order, and for the other
            // modes just the remaining ones.
            QCOMPARE(f->tableWords(), wordsLeft);
        }
        if (page == 1) {
            std::vector<int> expected(6);
            std::iota(expected.begin(), expected.end(), 1);
            if (answer == 1) {
                expected = queueLeft; // the queue as it was left, the word answered wrongly last
            }
            QCOMPARE(f->choice().queue(), expected);
            // The full list of the pass equals the queue. After Yes it therefore has five entries,
            // without the word that was already answered right.
            QCOMPARE(f->choice().allItems(), expected);
            QCOMPARE(f->choice().currentItem(), expected.front());
            // Right and wrong counts are not carried over, even when the pass is resumed; the text
            // is two zeros side by side.
            QCOMPARE(f->text("RightCountLabelR1") + f->text("WrongCountLabelR1"), QString("00"));
        }
        // The keys say the mode is no longer pending.
        QCOMPARE(keys(), QString("1 0 0"));
    }

    void resumedPassGoesOnWhereItStopped() {
        workOnPage(1, {true, false});
        f->leaveFrame();
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        f->openReview();
        // Word 1 was right and word 2 wrong, so the queue is 3, 4, 5, 6, 2 and the pass resumes
        // with word 3.
        QCOMPARE(f->text("QuestionLabelR1"), QString("これ"));
        for (int i = 0; i < 4; ++i) {
            f->answerButton(f->rightPosition())->click();
            f->clock->advance(1500);
        }
        // Four right answers use up 3 to 6, which leaves word 2, the one answered wrongly before
        // leaving, as the last question.
        QCOMPARE(f->text("DoneLabelR1"), QString("完成:4"));
        QCOMPARE(f->text("QuestionLabelR1"), QString("先生 『せんせい』"));
        // Every answer still comes from the words of the pass.
        for (const QString& text : f->answerTexts()) {
            // The meaning of 学生 must not be offered: its row is still in the saved table, but the
            // word had left the pass before the break.
            QVERIFY2(text.isEmpty() || text != "[名] 学生", qPrintable(text));
        }
    }

    void unreadableQueueStartsAFreshPass_data() {
        QTest::addColumn<QByteArray>("file"); // "<none>": removed
        QTest::newRow("missing") << QByteArray("<none>");
        // One entry that is no number makes the whole file unusable. The good numbers around it
        // are not kept.
        QTest::newRow("not numbers") << QByteArray("3\r\nvier\r\n5\r\n");
        // Valid rows run from 1 to 6, so 9 lies past the end and 0 in the next case lies before
        // the start.
        QTest::newRow("row past the table") << QByteArray("3\r\n4\r\n5\r\n6\r\n9\r\n");
        QTest::newRow("row 0") << QByteArray("0\r\n4\r\n5\r\n6\r\n2\r\n");
        QTest::newRow("empty") << QByteArray("");
    }
    void unreadableQueueStartsAFreshPass() {
        QFETCH(QByteArray, file);
        workOnPage(1, {true, false});
        f->leaveFrame();
        // The file written on leaving is removed first, so the missing case is real and the others
        // contain exactly the bytes of their row.
        QFile::remove(f->queueFile());
        if (file != "<none>") {
            f->writeFile("data/WZStrList.dat", file);
        }
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        f->openReview();
        // The question still comes, since it rests on the stored keys and not on the queue file.
        // The damage shows only after Yes, and the result is then the same as a fresh start with
        // all six words.
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->choice().queue(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(f->cursor().recordCount(), 6);
        QCOMPARE(f->text("TotalLabelR1"), QString("总共:6"));
        QCOMPARE(f->text("QuestionLabelR1"), QString("学生 『がくせい』"));
        // The pass has to be usable and not merely filled: the first question is waiting for its
        // answer.
        QVERIFY(f->choice().answerAwaited());
    }

    void unsavedSessionIsToldAndNotOffered_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("blocked"); // a folder where the file should be
        QTest::newRow("recall, no TempDB.dat") << 0 << "data/TempDB.dat";
        QTest::newRow("listen and choose, no WZStrList.dat") << 1 << "data/WZStrList.dat";
    }
    void unsavedSessionIsToldAndNotOffered() {
        QFETCH(int, page);
        QFETCH(QString, blocked);
        // A folder with the name of the file makes writing it fail. It has to exist before the
        // frame is left, when the session is saved.
        QVERIFY(QDir(f->dir.path()).mkpath(blocked));
        workOnPage(page, rights(1));
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        f->leaveFrame();
        QCOMPARE(f->dialogs->shown().size(), 1);
        QVERIFY(f->dialogs->last().text.contains(QFileInfo(blocked).fileName()));
        // The failed save is recorded as nothing pending, which is why the next start neither asks
        // nor tries to load a session.
        QCOMPARE(f->ini->readInteger("WordReview", "FinishProgress", -1), 0);
        f->openReview();
        // The list of dialogs goes on growing through the test, so a count still at 1 means that
        // opening added none.
        QCOMPARE(f->dialogs->shown().size(), 1); // no question about words that were not saved
        QCOMPARE(f->cursor().recordCount(), 6);
    }

    void startReopensTheModeLeft_data() {
        QTest::addColumn<int>("finishProgress");
        QTest::addColumn<int>("unfinishedMode");
        QTest::addColumn<int>("page");
        QTest::newRow("unfinished dictation") << 1 << 3 << 2;
        QTest::newRow("unfinished listen and choose") << 1 << 2 << 1;
        // The stored mode counts only together with an unfinished pass. With 0 here, mode 3 is
        // ignored and the frame opens on page 0; with 1, the page is the mode minus 1.
        QTest::newRow("finished: recall") << 0 << 3 << 0;
    }
    void startReopensTheModeLeft() {
        QFETCH(int, finishProgress);
        QFETCH(int, unfinishedMode);
        QFETCH(int, page);
        f->ini->writeInteger("WordReview", "FinishProgress", finishProgress);
        f->ini->writeInteger("WordReview", "UnfinishedWZ", unfinishedMode);
        // The keys are set by hand with no saved session behind them, so whichever page opens has
        // to load the full lesson of six words.
        f->ini->writeInteger("WordReview", "ResidualRecordCount", 0);
        f->dialogs->queueAnswer(lb::Dialogs::Answer::No);
        lb::TWordFrame02* frame = f->openReview();
        QCOMPARE(frame->currentPage(), page);
        QCOMPARE(f->cursor().recordCount(), 6);
    }
};

QTEST_MAIN(ProgressTest)
#include "test_review_progress.moc"
