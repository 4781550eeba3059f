// The pieces the study frames share: the settings panel and the speed slider (stored at once, never while
// loading), the speaker, the grid's column rule, the lesson load, the mode buttons and the pictures.

#include "../shell/StudyTestWorld.h"

#include "study/ItemClip.h"
#include "study/Tempo.h"
#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "shell/BookDatabase.h"
#include "shell/Shell.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "shell/framekit/LoopSettingsPanel.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/Pictures.h"
#include "shell/framekit/SessionGrid.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "storage/SessionCursor.h"
#include "storage/Statement.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

// Runs each test in its own StudyTestWorld and Shell, which init makes and cleanup destroys. The
// lesson tests write a small book to disk with makeBook and addLesson, open it through
// OpenBookDatabase and load it into WordTemp in the shared memory database, where a SessionCursor
// and plain SQL counts check the result. Loader tests also turn the worker switch on around the
// load and drive it to its end by turning the event loop or with waitForLoad. The panel, slider,
// speaker and label tests use the settings, manual clock, player and shell directly and need no
// book.
class FramekitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StudyTestWorld> m_world; // the one test world
    // The raw pointers down to m_set are borrowed from m_world: init fills them for each test and
    // they dangle once cleanup has reset the world, so none may be kept or deleted.
    QTemporaryDir* m_dir = nullptr;
    lb::IniFile* m_ini = nullptr;
    lb::ManualClock* m_clock = nullptr;
    lb::ScriptedDialogs* m_dialogs = nullptr;
    lb::FakePlayer* m_player = nullptr;
    lb::FakeRecorder* m_recorder = nullptr;
    lb::DatabaseSet* m_set = nullptr;
    // Declared after m_world, so that even plain member destruction takes the shell down before
    // the world it was made in.
    std::unique_ptr<lb::Shell> m_shell;

    // Writes the catalogue, the book file with lesson "课" and the key needed to read it, but opens
    // no book for study; a test calls OpenBookDatabase itself once the files are as it wants them.
    // An empty list gives a valid book without words.
    void makeBook(const QStringList& kana) {
        QDir(m_dir->path()).mkpath("data");
        lb::Database menu;
        QVERIFY(menu.open(m_dir->filePath("data/m_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(menu, lb::CourseFile::MenuFile).ok());
        QVERIFY(lb::appendBook(menu, lb::Library::Word, "书", "b.dat").ok());
        {
            // The block ends this connection's life before addLesson opens the same file through
            // its own.
            lb::Database book;
            QVERIFY(book.open(m_dir->filePath("data/b.dat"), lb::OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::createCourseTables(book, lb::CourseFile::WordBook).ok());
        }
        addLesson("课", kana);
        lb::IniFile install(m_dir->filePath("data/Lingobird.ini"));
        // Must be the key addLesson enciphers with; with another one the words would be written
        // but could not be read back.
        install.writeString("Cipher", "WordKey", "K1");
    }

    // One more lesson of the book makeBook made (each word meaning "意思").
    void addLesson(const QString& lesson, const QStringList& kana) {
        // Opened without the create mode, because makeBook must have made the file and its tables
        // first. Called again with a new lesson name it adds to the same book and unit.
        lb::Database book;
        QVERIFY(book.open(m_dir->filePath("data/b.dat"), lb::OpenMode::ReadWrite).ok());
        const lb::TextCipher cipher("K1");
        lb::BookWriter writer(book, cipher);
        for (const QString& k : kana) {
            lb::WordEntry w;
            w.book = "书";
            w.unit = "单元";
            w.lesson = lesson;
            w.jiaMing = k;
            w.ciYi = "意思";
            w.soundLb = k.toUtf8();
            QVERIFY(writer.addWord(w).ok());
        }
    }

    // The table name is joined into the SQL because a table cannot be a bound parameter, so pass
    // fixed names only. The result -1 means that the count gave no row, which keeps a failed query
    // apart from an empty table's 0.
    static int rowsOf(const QString& table) {
        lb::Statement count = lb::databases().memory().prepare("SELECT count(*) FROM " + table);
        return count.next() ? int(count.integer(0)) : -1;
    }

    static int stagingTables() {
        // An underscore matches any one character in LIKE, so it is escaped; unescaped, a table
        // called "Reload" would count too. The doubled backslashes are C++ spelling for the single
        // one SQLite gets.
        lb::Statement q = lb::databases().memory().prepare(
            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name LIKE '%\\_Load%' ESCAPE '\\'");
        return q.next() ? int(q.integer(0)) : -1;
    }

    // Kana for a lesson of n words, one step's worth of rows and more.
    static QStringList manyKana(int n) {
        QStringList kana;
        // The names run from か0 to か(n-1) and are all different, so a test can recognise the first
        // row and find lost or doubled rows with count(DISTINCT).
        for (int i = 0; i < n; ++i) {
            kana << QStringLiteral("か%1").arg(i);
        }
        return kana;
    }

    // The book with "课" of three words and "课二" of n, opened as the word library's.
    void makeTwoLessons(int n) {
        makeBook({"あ", "い", "う"});
        addLesson("课二", manyKana(n));
        // Opened last, when both lessons are in the file, so that the study connection starts from
        // the finished book.
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
    }

    // Turns the event loop one turn at a time until `finished` holds (the worker reads meanwhile; no sleep),
    // checking after each turn that the session table is the lesson before or the new one, whole.
    // Returns the number of turns that ran while the rows were being written, or -1.
    template <typename Finished>
    static int turnUntil(const Finished& finished, int before, int after) {
        int turns = 0;
        // A load that never ends fails the test after 20 seconds instead of hanging it.
        QDeadlineTimer deadline(20000);
        while (!finished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const int rows = rowsOf("WordTemp");
            // The new row count is accepted only once the load has reported its end. With 3 rows
            // before and 100 after, a reading of 40 fails at any time, and a reading of 100 fails
            // while `finished` is still false.
            if (rows != before && !(finished() && rows == after)) {
                qWarning("WordTemp held %d rows during the load (before %d, after %d)", rows, before, after);
                return -1;
            }
            // Counts a turn only if a staging table is left after it. Turns in which the worker is
            // still reading add nothing, nor does the last turn, whose swap removes the table.
            turns += stagingTables() > 0 ? 1 : 0;
        }
        // Running into the deadline gives -1 as well, which no expected number of turns can equal.
        return finished() ? turns : -1;
    }

private Q_SLOTS:
    void init() {
        m_world = std::make_unique<StudyTestWorld>();
        m_dir = &m_world->dir;
        m_ini = m_world->ini.get();
        m_clock = m_world->clock.get();
        m_dialogs = m_world->dialogs.get();
        m_player = m_world->player.get();
        m_recorder = m_world->recorder.get();
        m_set = m_world->set.get();
        // The shell comes last, when the world's services are in place; cleanup goes the opposite
        // way.
        m_shell = std::make_unique<lb::Shell>();
    }
    void cleanup() {
        m_shell.reset();
        m_world.reset();
    }

    void settingsPanelStoresOnlyOutsideLoading_data() {
        // Each row names a control by its object name, the key it stores under and the text
        // expected there after the change: "7" for a number box, "0" for a check box that was
        // cleared.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("foreign plays") << "sSpinEdit1"
                                       << "LbSpeakCiShu"
                                       << "7";
        QTest::newRow("Chinese plays") << "sSpinEdit2"
                                       << "ChiSpeakCiShu"
                                       << "7";
        QTest::newRow("interval") << "sSpinEdit3"
                                  << "JGTime"
                                  << "7";
        QTest::newRow("汉语发音") << "sCheckBox1"
                                  << "SpeakChinese"
                                  << "0";
        QTest::newRow("随机顺序") << "sCheckBox2"
                                  << "RandomOrder"
                                  << "0";
        QTest::newRow("关闭声音") << "sCheckBox3"
                                  << "Mute"
                                  << "0";
    }
    void settingsPanelStoresOnlyOutsideLoading() {
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        lb::LoadingFlag loading;
        lb::LoopSettingsPanel panel(*m_ini, "Sentence", lb::StudyFrame::Library::Sentence, loading);
        QSignalSpy reorder(&panel, &lb::LoopSettingsPanel::randomOrderChanged);
        {
            // The scope marks the panel as loading until the closing brace, so filling the
            // controls must not write the values back as if the learner had chosen them.
            lb::LoadingFlag::Scope scope(loading);
            panel.readSwitches(true);
            panel.readCounts(3, 3, 3);
        }
        QVERIFY(!m_ini->hasKey("Sentence", key));
        // One change serves every row: the name is looked up among the number boxes first, and
        // when none has it the control is taken to be a check box.
        auto change = [&] {
            if (auto* box = panel.findChild<QSpinBox*>(control)) {
                box->setValue(7);
            } else {
                panel.findChild<QCheckBox*>(control)->setChecked(false);
            }
        };
        {
            // The same change as the later one, but under the loading flag: it must neither store
            // the key nor ask for a new order.
            lb::LoadingFlag::Scope scope(loading);
            change();
        }
        QVERIFY(!m_ini->hasKey("Sentence", key));
        QCOMPARE(reorder.size(), 0);
        // Back to the designed state, then the learner's own change.
        {
            // Needed because Qt's boxes signal only a real change. The controls already stand at 7
            // or unchecked from the step before, so without this reset the next change() would do
            // nothing and nothing would be stored.
            lb::LoadingFlag::Scope scope(loading);
            panel.readSwitches(true);
            panel.readCounts(3, 3, 3);
        }
        change();
        QCOMPARE(m_ini->readString("Sentence", key, "-"), stored);
        // Only the random order switch makes the frame reorder its lesson; the other controls must
        // store their value without that signal.
        QCOMPARE(reorder.size(), key == "RandomOrder" ? 1 : 0);
    }

    void countBoxesKeepTheirRanges_data() {
        QTest::addColumn<int>("foreign");
        QTest::addColumn<int>("chinese");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<int>>("shown");
        // No Chinese plays at all is below the box's range, so the 0 is raised to 1 while 3 and 1
        // stay as they are.
        QTest::newRow("defaults of the browse button") << 3 << 0 << 1 << QList<int>{3, 1, 1};
        // Both play counts are held to 99, so 120 and 100 end up the same, and the interval has
        // one digit: 12 becomes 9.
        QTest::newRow("too many") << 120 << 100 << 12 << QList<int>{99, 99, 9};
        QTest::newRow("in range") << 5 << 2 << 4 << QList<int>{5, 2, 4};
    }
    void countBoxesKeepTheirRanges() {
        QFETCH(int, foreign);
        QFETCH(int, chinese);
        QFETCH(int, interval);
        QFETCH(QList<int>, shown);
        lb::LoadingFlag loading;
        lb::LoopSettingsPanel panel(*m_ini, "WordSteno", lb::StudyFrame::Library::Word, loading);
        lb::LoadingFlag::Scope scope(loading);
        panel.readCounts(foreign, chinese, interval);
        QCOMPARE(QList<int>({panel.foreignCountBox()->value(), panel.chineseCountBox()->value(),
                             panel.intervalBox()->value()}),
                 shown);
        // The getters must agree with the boxes, giving the limited values and not the ones passed
        // in; a loop then plays what the learner sees.
        QCOMPARE(QList<int>({panel.foreignPlays(), panel.chinesePlays(), panel.intervalSeconds()}), shown);
        QCOMPARE(panel.foreignCountLabel()->text(), QString("外语发音次数:"));
        panel.relabelForeignCount(lb::LoopSettingsPanel::JapaneseCountCaption);
        QCOMPARE(panel.foreignCountLabel()->text(), QString("日语发音次数:"));
    }

    void speedSliderFollowsTheSharedTempo() {
        lb::tempo::set(15); // the shared tempo, as the shell loads it when a frame is shown
        lb::LoadingFlag loading;
        lb::SpeedSlider slider(loading);
        {
            // Moving the slider to 15 is a change of its value like any other, and only the
            // loading flag keeps it from being stored as a choice of the learner.
            lb::LoadingFlag::Scope scope(loading);
            slider.startAtSharedTempo();
        }
        QCOMPARE(slider.minimum(), -50);
        QCOMPARE(slider.maximum(), 50);
        QCOMPARE(slider.value(), 15);
        QVERIFY(!m_ini->hasKey("SystemSet", "LbTTSSpeed_A"));
        // Outside the loading scope one move does two things at once: it sets the shared tempo and
        // writes it to the settings, with no separate save.
        slider.setValue(-30);
        QCOMPARE(lb::tempo::value(), -30); // the one owner of `Tempo`
        QCOMPARE(m_ini->readInteger("SystemSet", "LbTTSSpeed_A", 0), -30);
        QVERIFY(!m_ini->hasKey("SystemSet", "Tempo")); // nothing writes "Tempo"
    }

    void speakerPlaysAfterTheDelayWithMuteAndTempo() {
        QDir(m_dir->path()).mkpath("Temp");
        // The speaker gets these two through lambdas that capture by reference, so it asks for
        // them when it plays, and the change of `muted` further down works without a new speaker.
        bool muted = true;
        int tempo = -20;
        lb::ClipSpeaker speaker({[](int kind) { return QByteArray(kind == 0 ? "ja-clip" : "zh-clip"); },
                                 [&] { return muted; }, [&] { return tempo; }});
        speaker.speakAfter(500);
        speaker.speakAfter(500); // a second move restarts the wait
        // One tick short of the delay nothing may have started. The clock is manual, so the border
        // between 499 and 500 ms is exact and the test does not sleep.
        m_clock->advance(499);
        QCOMPARE(m_player->startCount(lb::channel::Study), 0);
        m_clock->advance(1);
        // Both calls were made at the same tick and would both be due now, so a single start
        // proves that the second replaced the first and was not queued behind it.
        QCOMPARE(m_player->startCount(lb::channel::Study), 1);
        QCOMPARE(m_player->clip(lb::channel::Study), QByteArray("ja-clip"));
        // Mute does not skip the clip: it is started as usual, with its tempo, at level 0.
        QCOMPARE(m_player->level(lb::channel::Study), 0);
        QCOMPARE(m_player->tempo(lb::channel::Study), -20.0);
        speaker.speakAfter(10);
        speaker.cancel();
        // Goes well past the 10 ms wait, so a timer left running by cancel() would show up as a
        // second start.
        m_clock->advance(100);
        QCOMPARE(m_player->startCount(lb::channel::Study), 1);
        muted = false;
        // Plays without any advance of the clock, and now at full level because `muted` is read
        // afresh.
        QVERIFY(speaker.speakNow(lb::clipkind::Chinese));
        QCOMPARE(m_player->clip(lb::channel::Study), QByteArray("zh-clip"));
        QCOMPARE(m_player->level(lb::channel::Study), 100);
    }

    void gridColumnWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expected");
        // The allowance of 57 comes off before the share is taken: 814 - 57 = 757, and 35 % of
        // that is 264.95, rounded to 265.
        QTest::newRow("35 % of 757") << 814 << 35 << 265;
        QTest::newRow("15 % of 757") << 814 << 15 << 114;
        QTest::newRow("50 % of 757") << 814 << 50 << 379;
        // The width is not held at zero: (40 - 57) * 50 % = -8.5, which becomes -9, just as 378.5
        // above becomes 379. A caller must expect a negative result for a very narrow grid.
        QTest::newRow("narrower than the allowance") << 40 << 50 << -9;
    }
    void gridColumnWidths() {
        QFETCH(int, width);
        QFETCH(int, percent);
        QFETCH(int, expected);
        QCOMPARE(lb::SessionGrid::shareOfWidth(width, percent, 57), expected);
    }

    void gridAndCursorFollowEachOther() {
        lb::Database& memory = lb::databases().memory();
        QVERIFY(memory
                    .exec("CREATE TABLE T(ID INTEGER PRIMARY KEY, A TEXT, B TEXT);"
                          "INSERT INTO T(A, B) VALUES('一','x'),('二','y'),('三','z');")
                    .ok());
        lb::SessionCursor cursor(memory);
        QVERIFY(cursor.open("T").ok());
        lb::SessionGrid grid(cursor, "Grid");
        grid.setColumns({{"A", "甲", 60, QFont()}, {"B", "乙", 40, QFont()}}, 57);
        // The cursor already has three rows, but the grid shows none of them until it is told to;
        // either no model or an empty one will do.
        QVERIFY(grid.model() == nullptr || grid.model()->rowCount() == 0);
        grid.setShowsTable(true);
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("甲"));
        QCOMPARE(grid.model()->headerData(1, Qt::Vertical).toString(), QString("2"));
        // Record numbers count from 1 and grid rows from 0, so record 3 is row 2. The next step
        // goes the other way, from a chosen cell in row 1 to record 2.
        cursor.moveTo(3);
        QCOMPARE(grid.currentIndex().row(), 2);
        grid.setCurrentIndex(grid.model()->index(1, 1));
        QCOMPARE(cursor.recordNumber(), 2);
        // Chosen for round shares: 557 less the allowance of 57 leaves 500, of which 60 % is 300
        // and 40 % is 200.
        grid.resize(557, 300);
        grid.show();
        // Lets the pending show and resize events reach the grid before its column widths are
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(grid.columnWidth(0), 300);
        QCOMPARE(grid.columnWidth(1), 200);
        grid.setShowsTable(false);
        QVERIFY(grid.model() == nullptr || grid.model()->rowCount() == 0);
    }

    void lessonLoadFillsTheTableOrLeavesItEmpty() {
        makeBook({"あ", "い", "う"});
        lb::SessionCursor cursor(lb::databases().memory());
        QSignalSpy changes(&cursor, &lb::SessionCursor::rowChanged);
        // No book connection yet: an empty table and nothing to tell (the start's OpenBookDatabase did).
        lb::lessonload::Loaded loaded = lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word,
                                                                   "课", lb::SessionTable::WordTemp, false);
        QCOMPARE(loaded.rows, 0);
        QVERIFY(loaded.problem.isEmpty());
        QVERIFY(cursor.isOpen());
        QVERIFY(cursor.isEmpty());
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        // Forgets what the first load signalled, so that the count below covers this load alone.
        changes.clear();
        loaded = lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课",
                                            lb::SessionTable::WordTemp, false);
        QCOMPARE(loaded.rows, 3);
        QCOMPARE(cursor.recordNumber(), 1);
        QCOMPARE(cursor.text("FlStrDisp"), QString("あ"));
        QCOMPARE(changes.size(), 1); // one change, when the table is complete
        // A missing key is told, and the table left empty rather than showing the lesson before.
        lb::IniFile(m_dir->filePath("data/Lingobird.ini")).deleteKey("Cipher", "WordKey");
        // The book is still open from before; the load fails all the same, so the key is looked up
        // for each load and not only when the book is opened.
        loaded = lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课",
                                            lb::SessionTable::WordTemp, false);
        QCOMPARE(loaded.rows, 0);
        QVERIFY(loaded.problem.contains("Lingobird.ini"));
        QVERIFY(cursor.isEmpty());
    }

    // A lesson read on a worker comes into the session table whole: while its rows are written (a few per
    // turn of the event loop), the cursor and every reader of "MEMORY" see the lesson before, whole; then the
    // cursor changes once, and no staging table is left.
    void workerLoadHandsOverTheWholeTable() {
        // Three full steps and a remainder of 5 rows, so the load takes four steps and the last
        // one is only partly filled.
        const int big = 3 * lb::lessonload::Loader::RowsPerStep + 5;
        makeTwoLessons(big);
        lb::SessionCursor cursor(lb::databases().memory());
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp, false);
        // This switch is shared by the whole process, not held by a loader, so each test that
        // turns it on has to turn it off again.
        lb::lessonload::setWorkerUnderManualClock(true);
        lb::lessonload::Loader loader(cursor);
        QSignalSpy changes(&cursor, &lb::SessionCursor::rowChanged);
        QList<lb::lessonload::Loaded> done;
        loader.load(lb::StudyFrame::Library::Word, "课二", lb::SessionTable::WordTemp, false, true,
                    [&](const lb::lessonload::Loaded& l) {
                        // When the callback runs the swap must already be done. QCOMPARE leaves
                        // only the lambda on a mismatch, so `done` then stays empty and turnUntil
                        // gives up at its deadline.
                        QCOMPARE(rowsOf("WordTemp"), big);
                        done << l;
                    });
        QVERIFY(loader.isLoading());
        // load() has returned, but without a turn of the event loop nothing may have changed for
        // readers: the table and the cursor still have the three words of "课".
        QCOMPARE(rowsOf("WordTemp"), 3);
        QCOMPARE(cursor.recordCount(), 3);
        QCOMPARE(cursor.text("JiaMing"), QString("あ"));
        const int writingTurns = turnUntil([&] { return !done.isEmpty(); }, 3, big);
        // Turned off before the comparisons below, since a failing one returns from the test at
        // once and would leave the worker on for the tests after it.
        lb::lessonload::setWorkerUnderManualClock(false);
        // The turn that made the staging table, then three steps of rows; the fourth step's last rows and the
        // swap end the load. After each of those turns the table held the lesson before, whole.
        QCOMPARE(writingTurns, 4);
        QVERIFY(!loader.isLoading());
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0].rows, big);
        QVERIFY(done[0].read);
        QVERIFY(done[0].problem.isEmpty());
        QCOMPARE(rowsOf("WordTemp"), big);
        QCOMPARE(stagingTables(), 0);
        QCOMPARE(cursor.recordNumber(), 1);
        QCOMPARE(cursor.recordCount(), big);
        QCOMPARE(cursor.text("JiaMing"), QString("か0"));
        QCOMPARE(changes.size(), 1);
        // The rows keep their study order and their automatic IDs run on from 1.
        lb::Statement ids = lb::databases().memory().prepare("SELECT min(ID), max(ID), count(DISTINCT JiaMing) FROM WordTemp");
        // Together the three values rule out gaps and repeats: lowest ID 1, highest ID equal to
        // the row count, and as many different words as rows.
        QVERIFY(ids.next());
        QCOMPARE(ids.integer(0), 1);
        QCOMPARE(ids.integer(1), big);
        QCOMPARE(ids.integer(2), big);
    }

    // A lesson chosen (or the frame closed) while the rows of another are being written: those rows are
    // dropped with their staging table and the table holds the lesson before until the new one is in.
    void aChoiceDuringTheWritingDropsItsRows_data() {
        QTest::addColumn<bool>("chooseAnother");
        QTest::newRow("another lesson") << true;
        QTest::newRow("the frame closes") << false;
    }
    void aChoiceDuringTheWritingDropsItsRows() {
        QFETCH(bool, chooseAnother);
        // Several steps long, so that rows are still waiting to be written when the loop below
        // first sees the staging table.
        const int big = 3 * lb::lessonload::Loader::RowsPerStep;
        makeTwoLessons(big);
        lb::SessionCursor cursor(lb::databases().memory());
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp, false);
        lb::lessonload::setWorkerUnderManualClock(true);
        lb::lessonload::Loader loader(cursor);
        QStringList done;
        loader.load(lb::StudyFrame::Library::Word, "课二", lb::SessionTable::WordTemp, false, true,
                    [&](const lb::lessonload::Loaded&) { done << "课二"; });
        QDeadlineTimer deadline(20000);
        while (stagingTables() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        QCOMPARE(stagingTables(), 1); // the first rows are written
        QVERIFY(done.isEmpty());
        if (chooseAnother) {
            // Starting a load is enough to abandon the one under way; no cancel() is needed first,
            // and the callback of the abandoned load is never called.
            loader.load(lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp, false, true,
                        [&](const lb::lessonload::Loaded&) { done << "课"; });
        } else {
            loader.cancel();
        }
        // Checked without turning the event loop, so load() and cancel() must both drop the
        // staging table before they return.
        QCOMPARE(stagingTables(), 0);
        QCOMPARE(rowsOf("WordTemp"), 3);
        loader.waitForLoad();
        lb::lessonload::setWorkerUnderManualClock(false);
        // Both rows of the test end with the three words of "课" in the table, so only this list
        // shows whether they were loaded again or never replaced.
        QCOMPARE(done, chooseAnother ? QStringList{"课"} : QStringList{});
        QCOMPARE(rowsOf("WordTemp"), 3);
        QCOMPARE(stagingTables(), 0);
        QCOMPARE(cursor.text("JiaMing"), QString("あ"));
    }

    // A lesson chosen while another is still being read wins, whichever read ends first.
    void theSecondChoiceWins_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstWord");
        QTest::newRow("课 then 课二") << "课" << "课二" << "か";
        QTest::newRow("课二 then 课") << "课二" << "课" << "あ";
    }
    void theSecondChoiceWins() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, firstWord);
        makeBook({"あ", "い", "う"});
        addLesson("课二", {"か", "き"});
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        lb::SessionCursor cursor(lb::databases().memory());
        lb::lessonload::setWorkerUnderManualClock(true);
        lb::lessonload::Loader loader(cursor);
        QStringList done;
        for (const QString& lesson : {first, second}) {
            // The callback runs after the loop has ended, so it takes its own copy of `lesson`; a
            // reference to the loop variable would be dead by then. No event is handled between
            // the two loads, so the second always arrives while the first is open.
            loader.load(lb::StudyFrame::Library::Word, lesson, lb::SessionTable::WordTemp, false, true,
                        [&done, lesson](const lb::lessonload::Loaded&) { done << lesson; });
        }
        loader.waitForLoad();
        lb::lessonload::setWorkerUnderManualClock(false);
        QCOMPARE(done, QStringList{second});
        QCOMPARE(cursor.text("JiaMing"), firstWord);
        // The lessons differ in length, 3 words against 2, so rows mixed from both would show here
        // even if the first word were right.
        QCOMPARE(rowsOf("WordTemp"), second == "课" ? 3 : 2);
    }

    // A lesson that cannot be read is told; the lesson before stays usable when the caller loaded one.
    void aFailedLoadKeepsThePreviousLesson_data() {
        QTest::addColumn<bool>("keepPrevious");
        QTest::newRow("keep the lesson before") << true;
        QTest::newRow("nothing to keep") << false;
    }
    void aFailedLoadKeepsThePreviousLesson() {
        QFETCH(bool, keepPrevious);
        makeBook({"あ", "い", "う"});
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        lb::SessionCursor cursor(lb::databases().memory());
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp, false);
        {
            lb::Database book;
            QVERIFY(book.open(m_dir->filePath("data/b.dat"), lb::OpenMode::ReadWrite).ok());
            // Damages the book only after "课" is in memory, so the first load succeeds and the
            // next one finds no word table.
            QVERIFY(book.exec("DROP TABLE TB_Word").ok());
        }
        lb::lessonload::setWorkerUnderManualClock(true);
        lb::lessonload::Loader loader(cursor);
        std::optional<lb::lessonload::Loaded> done;
        // Must come before the load. It also makes the message compulsory: Qt Test fails the test
        // if no matching warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^lesson \"课二\" could not be read: .+"));
        loader.load(lb::StudyFrame::Library::Word, "课二", lb::SessionTable::WordTemp, false, keepPrevious,
                    [&](const lb::lessonload::Loaded& l) { done = l; });
        loader.waitForLoad();
        lb::lessonload::setWorkerUnderManualClock(false);
        QVERIFY(done);
        QCOMPARE(done->problem, QString("课程“课二”无法读取，课程文件可能已经损坏，请重新安装『灵鸟日语』软件。"));
        QCOMPARE(done->kept, keepPrevious);
        // When the lesson before is kept, `rows` gives its row count and not 0, so a caller has to
        // look at `kept` or `problem` to learn that the load failed.
        QCOMPARE(done->rows, keepPrevious ? 3 : 0);
        QVERIFY(cursor.isOpen());
        QCOMPARE(cursor.recordCount(), keepPrevious ? 3 : 0);
        if (keepPrevious) {
            QCOMPARE(cursor.recordNumber(), 1);
            QCOMPARE(cursor.text("JiaMing"), QString("あ"));
        }
    }

    // A lesson the storage cannot read is told in the program's language; the storage's own (English) words
    // go to the log only.
    void unreadableLessonIsToldInChinese() {
        makeBook({"あ"});
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        {
            lb::Database book;
            QVERIFY(book.open(m_dir->filePath("data/b.dat"), lb::OpenMode::ReadWrite).ok());
            QVERIFY(book.exec("DROP TABLE TB_Word").ok());
        }
        lb::SessionCursor cursor(lb::databases().memory());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^lesson \"课\" could not be read: .+"));
        const lb::lessonload::Loaded loaded = lb::lessonload::loadLesson(
            cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp, false);
        QCOMPARE(loaded.rows, 0);
        QCOMPARE(loaded.problem, QString("课程“课”无法读取，课程文件可能已经损坏，请重新安装『灵鸟日语』软件。"));
        // loadLesson has no choice of keeping rows: after a failure the cursor is open on an empty
        // table, so the frame can still use it.
        QVERIFY(cursor.isOpen() && cursor.isEmpty());
    }

    void missingBookIsTold() {
        makeBook({});
        QVERIFY(!lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "别的书"));
        QCOMPARE(m_dialogs->last().text, QString("别的书 数据库文件不存在，请重新安装『灵鸟日语』软件"));
        QCOMPARE(m_dialogs->last().caption, QString("提示"));
        // An empty book name counts as success and shows no dialog, which is why the number of
        // dialogs below is still 1.
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "")); // nothing to do
        QCOMPARE(m_dialogs->shown().size(), 1);
    }

    // A book file that is there but damaged is told as damaged, not as missing.
    void damagedBookIsToldAsDamaged() {
        makeBook({"あ"});
        QFile damaged(m_dir->filePath("data/b.dat"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The usual SQLite file header followed by filler, so the file looks like a database but
        // cannot be read as one. The length 16 is given because the header ends in a zero byte,
        // which a plain C string would lose.
        damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a'));
        damaged.close();
        QVERIFY(!lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        QCOMPARE(m_dialogs->last().text, QString("书 数据库文件已经损坏，请重新安装『灵鸟日语』软件"));
    }

    // Texts that cannot be deciphered load blank, and the learner is told so once per lesson and run.
    void undecipherableTextsAreToldOnce() {
        makeBook({"あ", "い", "う"});
        {
            lb::Database book;
            QVERIFY(book.open(m_dir->filePath("data/b.dat"), lb::OpenMode::ReadWrite).ok());
            // Spoils the meaning of the first two words only, which gives the 2 places in the
            // message below; all three rows are still loaded.
            QVERIFY(book.exec("UPDATE TB_Word SET CiYi = 'NOT-HEX' WHERE rowid <= 2").ok());
        }
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        lb::SessionCursor cursor(lb::databases().memory());
        lb::lessonload::Loaded loaded = lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课",
                                                                   lb::SessionTable::WordTemp, false);
        QCOMPARE(loaded.rows, 3);
        QCOMPARE(loaded.problem, QString("课程“课”中有 2 处文字无法解密，显示为空白。课程文件可能已经损坏，"
                                         "或者与安装设置中的密钥不符，请重新安装『灵鸟日语』软件。"));
        loaded = lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp,
                                            false);
        QCOMPARE(loaded.rows, 3);
        QVERIFY(loaded.problem.isEmpty()); // told already
    }

    void savedSessionComesBack() {
        makeBook({"あ", "い", "う"});
        QVERIFY(lb::OpenBookDatabase(lb::StudyFrame::Library::Word, "书"));
        lb::SessionCursor cursor(lb::databases().memory());
        QVERIFY(!lb::lessonload::restoreWordSession(cursor, "UnFinishedWord1")); // nothing saved yet
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp,
                                   false);
        // Marks and removes the middle word, so the session to be saved differs from the lesson in
        // both content and length.
        cursor.moveTo(2);
        cursor.setValue("GD_Flag", "1");
        cursor.remove();
        QVERIFY(lb::lessonload::saveWordSession("UnFinishedWord1"));
        // Puts the full lesson back over the shortened table, so the two rows found after the
        // restore can only come from the saved session.
        lb::lessonload::loadLesson(cursor, lb::StudyFrame::Library::Word, "课", lb::SessionTable::WordTemp,
                                   false);
        QCOMPARE(cursor.recordCount(), 3);
        QVERIFY(lb::lessonload::restoreWordSession(cursor, "UnFinishedWord1"));
        QCOMPARE(cursor.recordCount(), 2);
        QCOMPARE(cursor.text("FlStrDisp"), QString("あ"));
        cursor.next();
        QCOMPARE(cursor.text("FlStrDisp"), QString("う"));
    }

    void modeButtonsShowTheirImages() {
        lb::ModeButtonBar bar({{"b1", "一"}, {"b2", "二"}, {"b3", "三"}});
        QSignalSpy clicked(&bar, &lb::ModeButtonBar::modeClicked);
        // The middle button is both finished and chosen, and chosen wins; the first is only
        // finished and the last is neither.
        bar.showChosen(1, {true, true, false});
        using lb::pictures::ModeImage;
        QCOMPARE(lb::ModeButtonBar::imageOf(bar.button(0)), ModeImage::Done);
        QCOMPARE(lb::ModeButtonBar::imageOf(bar.button(1)), ModeImage::Chosen);
        QCOMPARE(lb::ModeButtonBar::imageOf(bar.button(2)), ModeImage::Plain);
        // The signal carries the button's place counted from 0, the same numbering showChosen()
        // takes.
        bar.button(2)->click();
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toInt(), 2);
    }

    void picturesAreDrawnAndDiffer() {
        const QImage right = lb::pictures::right(40).toImage();
        const QImage wrong = lb::pictures::wrong(40).toImage();
        const QImage mark = lb::pictures::readMark(40).toImage();
        for (const QImage& image : {right, wrong, mark}) {
            QCOMPARE(image.size(), QSize(40, 40));
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // transparent corners
        }
        // Right is green, wrong is red, at the same point on the ring.
        const QColor r = right.pixelColor(20, 5);
        const QColor w = wrong.pixelColor(20, 5);
        QVERIFY(r.green() > r.red());
        QVERIFY(w.red() > w.green());
        QVERIFY(lb::pictures::mode(lb::pictures::ModeImage::Chosen, 24).toImage() !=
                lb::pictures::mode(lb::pictures::ModeImage::Done, 24).toImage());
    }

    void lessonLabelOpensTheMenuAndShowsTheBalloon() {
        // Any value above 0 is meant to let the start hint appear; the second half of the test
        // sets 0 and expects none.
        m_shell->HintCountdown = 1;
        QWidget window;
        // Made with new because the window is its parent and deletes it at the end of the test.
        auto* label = new lb::LessonLabel(lb::StudyFrame::Library::Sentence, &window);
        label->setText("一课");
        label->resize(120, 20);
        window.show();
        QSignalSpy menu(m_shell.get(), &lb::Shell::lessonMenuRequested);
        label->armStartHint();
        m_clock->advance(2000);
        QVERIFY(lb::BalloonHint::shared().isVisible());
        // One click does both jobs: it takes the balloon away and asks the shell for the lesson
        // menu, handing on the label's library and the clicked point.
        label->click(QPoint(10, 10));
        QVERIFY(!lb::BalloonHint::shared().isVisible());
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu[0][0].value<lb::StudyFrame::Library>(), lb::StudyFrame::Library::Sentence);
        QCOMPARE(menu[0][1].toPoint(), QPoint(10, 10));
        m_shell->HintCountdown = 0;
        label->armStartHint();
        // Waits longer than the 2000 ms that were enough above, so a late balloon would be noticed
        // too.
        m_clock->advance(3000);
        QVERIFY(!lb::BalloonHint::shared().isVisible());
    }
};

// Gives the test program its main function and application object; the .moc include below is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(FramekitTest)
#include "test_framekit.moc"
