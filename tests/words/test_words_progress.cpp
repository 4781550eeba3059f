// Leaving the word first-memorisation frame in the middle of a mode and coming back: the progress keys,
// the saved session (UnFinishedWord1 in data\TempDB.dat) and the questions that offer to continue.

#include "WordFixture.h"

#include "storage/SessionStore.h"
#include "words/WordProgress.h"

#include <QLineEdit>

using namespace wordtest;

class ProgressTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    QString tempDb() const { return f->dir.filePath("data/TempDB.dat"); }

    // Opens the frame on a page and works through it until `left` words remain (page 1: moves to row
    // `left` and marks row 2 on the way).
    void workOnPage(int page, int left) {
        f->openFrame();
        f->click(QString("sSpeedButton%1").arg(page + 1));
        f->clock->advance(200);
        if (page == 1) {
            for (int row = 1; row < left; ++row) {
                if (row == 2) {
                    f->click("sSpeedButton17");
                }
                f->click("sSpeedButton16");
            }
        } else if (page == 2) {
            for (int i = 0; i < 6 - left; ++i) {
                f->click("RememberButton");
                f->click("RightButton");
            }
        } else if (page == 3) {
            for (int i = 0; i < 6 - left; ++i) {
                auto* edit = f->control<QLineEdit>("AnswerEdit");
                typeText(edit, f->shell().CurrentFrame->wordCursor()->text("JiaMing"));
                QTest::keyClick(edit, Qt::Key_Return);
                f->clock->advance(1500);
            }
        }
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void leavingStoresTheProgressOfThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("expected"); // UnfinishedWZ FinishProgress ResidualRecordCount RecordWZ
        QTest::addColumn<int>("saved");        // rows in UnFinishedWord1, -1: none
        QTest::newRow("browse: nothing") << 0 << 6 << "- - - -" << -1;
        QTest::newRow("follow-reading at row 4") << 1 << 4 << "2 1 - 4" << 6;
        QTest::newRow("recall, 4 left") << 2 << 4 << "3 1 4 -" << 4;
        QTest::newRow("spelling, 5 left") << 3 << 5 << "4 1 5 -" << 5;
    }
    void leavingStoresTheProgressOfThePage() {
        QFETCH(int, page);
        QFETCH(int, left);
        QFETCH(QString, expected);
        QFETCH(int, saved);
        workOnPage(page, left);
        f->ini->deleteKey("WordSteno", "UnfinishedWZ"); // written by every press of "浏览记忆"
        f->leaveFrame();
        QStringList keys;
        for (const char* key : {"UnfinishedWZ", "FinishProgress", "ResidualRecordCount", "RecordWZ"}) {
            keys << (f->ini->hasKey("WordSteno", key)
                         ? QString::number(f->ini->readInteger("WordSteno", key, -9))
                         : QString("-"));
        }
        QCOMPARE(keys.join(' '), expected);
        QCOMPARE(savedRows(tempDb(), "UnFinishedWord1"), saved);
    }

    void emptyLessonLeftCountsAsFinished() {
        f->ini->writeString("WordSteno", "LessonName", LessonEmpty);
        workOnPage(2, 6); // nothing to judge
        f->leaveFrame();
        QCOMPARE(f->ini->readInteger("WordSteno", "UnfinishedWZ", 0), 4);
        QCOMPARE(f->ini->readInteger("WordSteno", "FinishProgress", -1), 0);
        QCOMPARE(f->ini->readInteger("WordSteno", "ResidualRecordCount", -1), 0);
        QCOMPARE(savedRows(tempDb(), "UnFinishedWord1"), -1);
        // The next start opens the browse page.
        f->openFrame();
        QCOMPARE(f->pageShown(), 0);
        QCOMPARE(f->dialogs->shown().size(), 0);
    }

    void comingBackOffersToContinue_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("answer"); // 1 Yes, 0 No, -1 no question expected
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("position"); // the page's position or counters after the load
        QTest::newRow("recall, 3 left: afresh without asking") << 2 << 3 << -1 << "" << 6 << "完成:0";
        QTest::newRow("recall, 5 left, Yes")
            << 2 << 5 << 1 << "上次有 5 个单词未学完，是否要继续学完吗？" << 5 << "完成:0";
        QTest::newRow("recall, 5 left, No")
            << 2 << 5 << 0 << "上次有 5 个单词未学完，是否要继续学完吗？" << 6 << "完成:0";
        QTest::newRow("spelling, 2 left, Yes")
            << 3 << 2 << 1 << "上次有 2 个单词未学完，是否要继续学完吗？" << 2 << "完成:0";
        QTest::newRow("follow-reading at row 4, Yes")
            << 1 << 4 << 1 << "上次未学完，是否要接着继续学完吗？" << 6 << "4/6";
        QTest::newRow("follow-reading at row 4, No")
            << 1 << 4 << 0 << "上次未学完，是否要接着继续学完吗？" << 6 << "1/6";
    }
    void comingBackOffersToContinue() {
        QFETCH(int, page);
        QFETCH(int, left);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, rows);
        QFETCH(QString, position);
        workOnPage(page, left);
        f->leaveAndQueueAnswer(answer);
        lb::TWordFrame01* frame = f->openFrame();
        QCOMPARE(f->pageShown(), page);
        if (answer < 0) {
            QCOMPARE(f->dialogs->shown().size(), 0);
        } else {
            QCOMPARE(f->dialogs->shown().size(), 1);
            QCOMPARE(f->dialogs->last().text, question);
            QCOMPARE(f->dialogs->last().icon, lb::Dialogs::Icon::Question);
            QCOMPARE(f->dialogs->last().buttons, lb::Dialogs::Buttons::YesNo);
        }
        QCOMPARE(frame->recordCount(), rows);
        QCOMPARE(frame->totalLoaded(), rows);
        const QString shownPosition =
            page == 1 ? f->text("PositionLabel1") : f->text(QString("DoneLabel%1").arg(page));
        QCOMPARE(shownPosition, position);
        // The keys say the mode is no longer pending; only a continued follow-reading keeps its row.
        QCOMPARE(f->ini->readInteger("WordSteno", "UnfinishedWZ", 0), 1);
        QCOMPARE(f->ini->readInteger("WordSteno", "FinishProgress", -1), 0);
        QCOMPARE(f->ini->readInteger("WordSteno", "ResidualRecordCount", -1), 0);
        QCOMPARE(f->ini->readInteger("WordSteno", "RecordWZ", -1), page == 1 && answer == 1 ? 4 : 0);
        if (page == 1 && answer == 1) {
            // The mark made before leaving comes back with the saved table.
            f->click("sSpeedButton15");
            f->click("sSpeedButton15");
            QCOMPARE(f->text("PositionLabel1"), QString("2/6"));
            QVERIFY(f->control<QLabel>("MarkPicture")->isVisible());
        }
    }

    void resumedWordsAreThoseLeft() {
        workOnPage(2, 5);
        lb::Statement before =
            lb::databases().memory().prepare("SELECT FlStrDisp FROM WordTemp ORDER BY rowid");
        QStringList left;
        while (before.next()) {
            left << before.text(0);
        }
        f->leaveFrame();
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        f->openFrame();
        lb::Statement after =
            lb::databases().memory().prepare("SELECT FlStrDisp FROM WordTemp ORDER BY rowid");
        QStringList resumed;
        while (after.next()) {
            resumed << after.text(0);
        }
        QCOMPARE(resumed, left);
        QCOMPARE(f->text("TotalLabel2"), QString("总共:5"));
    }

    void unsavedSessionIsToldAndNotOffered() {
        QVERIFY(QDir(f->dir.path()).mkpath("data/TempDB.dat")); // a folder where the file should be
        workOnPage(2, 5);
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        f->leaveFrame();
        QCOMPARE(f->dialogs->shown().size(), 1);
        QVERIFY(f->dialogs->last().text.contains("TempDB.dat"));
        QCOMPARE(f->ini->readInteger("WordSteno", "FinishProgress", -1), 0);
        f->openFrame();
        QCOMPARE(f->dialogs->shown().size(), 1); // no question about words that were not saved
    }

    void closingBeforeALoadLeavesTheSavedSessionAlone() {
        // A session saved by an earlier run.
        {
            lb::Database memory;
            QVERIFY(memory.openMemory().ok());
            QVERIFY(memory
                        .exec("CREATE TABLE WordTemp(ID INTEGER PRIMARY KEY, FlStrDisp TEXT);"
                              "INSERT INTO WordTemp(FlStrDisp) VALUES('甲'),('乙'),('丙');")
                        .ok());
            lb::Database unfinished;
            QVERIFY(unfinished.open(tempDb(), lb::OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::saveWordSession(memory, unfinished, "UnFinishedWord1").ok());
        }
        f->ini->writeInteger("WordSteno", "FinishProgress", 1);
        f->ini->writeInteger("WordSteno", "UnfinishedWZ", 3);
        f->ini->writeInteger("WordSteno", "ResidualRecordCount", 3);
        f->openFrame(false); // left before the 200 ms of the mode button
        QCOMPARE(f->pageShown(), 2);
        f->leaveFrame();
        QCOMPARE(savedRows(tempDb(), "UnFinishedWord1"), 3);
        QCOMPARE(f->dialogs->shown().size(), 0);
    }
};

QTEST_MAIN(ProgressTest)
#include "test_words_progress.moc"
