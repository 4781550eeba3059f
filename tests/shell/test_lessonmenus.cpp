/*
 * Builds a small course on disk, opens test frames in a real main window and walks the lesson
 * menus as a learner would, then checks the settings, the user database, the frame and the
 * dialogs. The course has to exist before the window, and pending rebuilds have to finish before a
 * menu is read. Submenus are filled when they open, so each level goes through open() before its
 * actions are indexed.
 */
#include "ShellTestWorld.h"
#include "TestFrame.h"

#include "shell/FrameRegistry.h"
#include "shell/FullScreenWindow.h"
#include "shell/LessonMenus.h"
#include "shell/MainWindow.h"
#include "shell/Modules.h"
#include "shell/ShellServices.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "storage/SessionCursor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QMenu>
#include <QtTest>

#include <memory>

using lb::LessonMenus;
using Lib = lb::StudyFrame::Library;

namespace {

const char* const WordKey = "TestWordKey";

// Fills a submenu the way opening it does.
QMenu* open(QAction* item) {
    // A plain item has no submenu and gives null, so callers go deeper only where they expect one.
    QMenu* sub = item->menu();
    if (sub != nullptr) {
        // Emitting the signal by hand runs the code that fills the submenu without putting a popup
        // on the screen. The menu stays owned by its parent.
        Q_EMIT sub->aboutToShow();
    }
    return sub;
}

// Texts come in menu order and separators count as entries, so positions here match those in
// actions().
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        out << a->text();
    }
    return out;
}

} // namespace

class LessonMenusTest : public ShellTestWorld {
    Q_OBJECT

    lb::DatabaseSet* m_set = nullptr; // the world's
    // Held by pointer so that cleanup can destroy the window before the world it works on.
    std::unique_ptr<lb::MainWindow> m_window;

    QString dataFile(const QString& name) const { return m_dir->filePath("data/" + name); }

    // A catalogue of `books` word books (the last one is the user library) and one sentence book.
    void makeCourse(int books) {
        QDir().mkpath(m_dir->filePath("data"));
        lb::Database menu;
        QVERIFY(menu.open(dataFile("m_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(menu, lb::CourseFile::MenuFile).ok());
        // Runs to books - 1, as the user library added below is the last book: 12 gives 书1 to 书11
        // and then 用户词库.
        for (int b = 1; b < books; ++b) {
            const QString book = QString("书%1").arg(b);
            // Only 书1 names a file that exists. The others can be listed from the catalogue, but
            // choosing one of their lessons meets a missing book file.
            QVERIFY(lb::appendBook(menu, lb::Library::Word, book, b == 1 ? "book1.dat" : "missing.dat").ok());
            for (int u = 1; u <= 2; ++u) {
                // The unit name contains the book and the lesson name contains the unit, so a
                // caption such as 书3单元2第1课 shows exactly which branch was opened.
                const QString unit = QString("%1单元%2").arg(book).arg(u);
                QVERIFY(lb::appendUnit(menu, lb::Library::Word, book, unit).ok());
                for (int l = 1; l <= 3; ++l) {
                    QVERIFY(
                        lb::appendLesson(menu, lb::Library::Word, unit, QString("%1第%2课").arg(unit).arg(l))
                            .ok());
                }
            }
        }
        // The catalogue gets the book but no units for it; those are written into u_Data.dat
        // further down.
        QVERIFY(lb::appendBook(menu, lb::Library::Word, "用户词库", "u_Data.dat").ok());
        QVERIFY(lb::appendBook(menu, lb::Library::Sentence, "常用日语", "book1.dat").ok());
        QVERIFY(lb::appendUnit(menu, lb::Library::Sentence, "常用日语", "常用日语1").ok());
        QVERIFY(lb::appendLesson(menu, lb::Library::Sentence, "常用日语1", "道歉与应答").ok());

        lb::Database book;
        QVERIFY(book.open(dataFile("book1.dat"), lb::OpenMode::ReadWriteCreate).ok());
        // 书1 and the sentence book both name book1.dat, so this one file needs the tables of both
        // kinds.
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::WordBook).ok());
        QVERIFY(lb::createCourseTables(book, lb::CourseFile::SentenceBook).ok());

        lb::Database user;
        QVERIFY(user.open(dataFile("u_Data.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(user, lb::CourseFile::UserFile).ok());
        QVERIFY(lb::appendUnit(user, lb::Library::Word, "用户词库", "动物").ok());
        QVERIFY(lb::appendLesson(user, lb::Library::Word, "动物", "动物第1组", "用户词库").ok());
        QVERIFY(lb::appendLesson(user, lb::Library::Word, "动物", "动物第2组", "用户词库").ok());

        lb::IniFile install(dataFile("Lingobird.ini"));
        install.writeString("Cipher", "WordKey", WordKey);
        install.writeString("Cipher", "SentenceKey", "TestSentenceKey");
    }

    TestFrame* openFrame(const QString& name, int code) {
        // Opening a module leaves menu rebuilds pending. Waiting here lets every caller read
        // finished menus straight away.
        m_window->openStudyModule(name, code);
        m_window->lessonMenus()->waitForRebuilds();
        // The cast holds because init registers only factories that make a TestFrame.
        return static_cast<TestFrame*>(m_window->shell().CurrentFrame.data());
    }

private Q_SLOTS:
    void init() {
        setUpWorld();
        // The log is static, so entries from the previous test would still be in it.
        TestFrame::log().clear();
        auto& registry = lb::FrameRegistry::instance();
        // The registry is one object for the whole process; clearing it drops the factories left
        // by an earlier test.
        registry.clear();
        for (const char* name : {"WordFrame01", "WordFrame02", "TextFrame01", "VoiceRepeatFrame"}) {
            registry.add(name, [name](lb::StudyContext& c, QWidget* parent) { return new TestFrame(name, c, parent); });
        }
        // Written before the window is made, so the first frame already finds a catalogue.
        makeCourse(12);
        m_set = m_world->set.get();
        m_window = std::make_unique<lb::MainWindow>();
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        // No event loop runs between tests, so objects waiting for deleteLater are deleted here,
        // while the databases they may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tearDownWorld();
    }

    void captionsNumberEachLevelFromOne() {
        openFrame("WordFrame01", lb::module::WordFrame01);
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Word);
        const QStringList books = captions(menu);
        // Eleven books from the loop and the user library.
        QCOMPARE(books.size(), 12);
        QCOMPARE(books.first(), QString("1.书1"));
        QCOMPARE(books[10], QString("11.书11"));
        QCOMPARE(books.last(), QString("12.用户词库"));
        QCOMPARE(menu->actions()[3]->toolTip(), QString("书4")); // the hint is the bare name
        QMenu* units = open(menu->actions()[2]);
        QCOMPARE(captions(units), QStringList({"1.书3单元1", "2.书3单元2"}));
        // Positions count from zero while captions count from one: book 2, unit 1 is the second
        // unit of 书3.
        QMenu* lessons = open(units->actions()[1]);
        QCOMPARE(captions(lessons), QStringList({"1.书3单元2第1课", "2.书3单元2第2课", "3.书3单元2第3课"}));
        QVERIFY(m_window->shell().MenusReady);
    }

    void userLibraryListsUnitsFromTheUserFile() {
        openFrame("WordFrame01", lb::module::WordFrame01);
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Word);
        // The catalogue holds no units for this book, so what appears here can only come from the
        // user file.
        QMenu* units = open(menu->actions().last());
        QCOMPARE(captions(units), QStringList({"1.动物"}));
        QCOMPARE(captions(open(units->actions()[0])), QStringList({"1.动物第1组", "2.动物第2组"}));
    }

    void choosingALessonStoresItAndReloads() {
        TestFrame* frame = openFrame("WordFrame01", lb::module::WordFrame01);
        // Set directly, because the test frame's start button does not set it. The choice then has
        // a running loop to stop.
        m_window->shell().AutoPlaying = true;
        // Cleared after the frame is open, so the press checked below comes from the choice.
        TestFrame::log().clear();
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Word);
        QMenu* units = open(menu->actions()[0]);
        QMenu* lessons = open(units->actions()[1]);
        lessons->actions()[2]->trigger();
        QCOMPARE(m_ini->readString("WordSteno", "LessonName", ""), QString("书1单元2第3课"));
        QCOMPARE(m_ini->readString("WordSteno", "UnitName", ""), QString("书1单元2"));
        QCOMPARE(m_ini->readString("WordSteno", "BookName", ""), QString("书1"));
        // The stored indexes count from zero: the second unit is 1 and the third lesson is 2.
        QCOMPARE(m_ini->readInteger("WordSteno", "UnitIdx", -1), 1);
        QCOMPARE(m_ini->readInteger("WordSteno", "LessonIdx", -1), 2);
        QCOMPARE(frame->label->text(), QString("书1单元2第3课"));
        QCOMPARE(frame->wordLesson.lesson, QString("书1单元2第3课"));
        QVERIFY(TestFrame::log().contains("press sBitBtn3")); // the running loop is stopped first
        // An active timer shows that loading was started; the test does not wait for it to fire.
        QVERIFY(frame->timer1.isActive());
        QVERIFY(m_set->isConnected("Word_Data"));
        // The rebuilt menu checks the new choice.
        m_window->lessonMenus()->waitForRebuilds();
        // Fetched again after the rebuild, since the actions read earlier belong to the state
        // before the choice.
        QMenu* rebuilt = m_window->lessonMenus()->menu(Lib::Word);
        QVERIFY(rebuilt->actions()[0]->isChecked());
        QVERIFY(!rebuilt->actions()[1]->isChecked());
        QVERIFY(open(open(rebuilt->actions()[0])->actions()[1])->actions()[2]->isChecked());
    }

    void voiceRepeaterSentenceChoiceWritesOnlyTheJKeys() {
        openFrame("VoiceRepeatFrame", lb::module::VoiceRepeat);
        // A word lesson is stored beforehand, so a sentence choice that also wrote the c keys
        // would be noticed.
        m_ini->writeString("VoiceRepeat", "cLessonName", "原来的课");
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Sentence);
        open(open(menu->actions()[0])->actions()[0])->actions()[0]->trigger();
        QCOMPARE(m_ini->readString("VoiceRepeat", "jLessonName", ""), QString("道歉与应答"));
        QCOMPARE(m_ini->readString("VoiceRepeat", "jBookName", ""), QString("常用日语"));
        QCOMPARE(m_ini->readString("VoiceRepeat", "cLessonName", ""), QString("原来的课"));
        // This section keeps a lesson for each library under a prefix, so the plain key used by
        // the word frame must not appear.
        QVERIFY(!m_ini->hasKey("VoiceRepeat", "LessonName"));
        QVERIFY(!m_ini->hasKey("VoiceRepeat", "cBookName"));
    }

    void missingBookFileShowsItsMessageOnce() {
        TestFrame* frame = openFrame("WordFrame01", lb::module::WordFrame01);
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Word);
        open(open(menu->actions()[1])->actions()[0])->actions()[0]->trigger(); // 书2: its file is missing
        // The whole list is compared, so a second message would fail this as well.
        QCOMPARE(m_dialogs->shownTexts(), QStringList({"书2 数据库文件不存在，请重新安装『灵鸟日语』软件"}));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Question);
        // The choice still takes effect on the label although its book cannot be opened; only the
        // connection stays closed.
        QCOMPARE(frame->label->text(), QString("书2单元1第1课"));
        QVERIFY(!m_set->isConnected("Word_Data"));
    }

    void fullScreenMenuGetsTheLessonMenuOnce() {
        openFrame("WordFrame01", lb::module::WordFrame01);
        // The second frame uses the other library. The popup must keep its six entries, with the
        // fourth now leading to the sentence menu instead of a further one being added.
        openFrame("TextFrame01", lb::module::TextFrame01);
        QMenu* popup = m_window->fullScreenWindow()->popupMenu();
        const QStringList items = captions(popup);
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[3], QString("选择课程"));
        QCOMPARE(popup->actions()[3]->menu(), m_window->lessonMenus()->menu(Lib::Sentence));
    }

    void savingAWordAsksOnlyWhenItIsInTheTargetLesson() {
        // The session table of the word frame, holding one word.
        lb::Database& memory = m_set->memory();
        // The in-memory table stands in for the session the word frame would fill; the save reads
        // its word through the cursor.
        QVERIFY(
            memory
                .exec("CREATE TABLE WordTemp(ID INTEGER PRIMARY KEY AUTOINCREMENT, HanZhi TEXT, JiaMing TEXT,"
                      " Roman TEXT, Tone TEXT, CiXing TEXT, CiYi TEXT)")
                .ok());
        QVERIFY(memory
                    .exec("INSERT INTO WordTemp(HanZhi, JiaMing, Roman, Tone, CiXing, CiYi) "
                          "VALUES('犬', 'いぬ', 'inu', '②', '名', '狗')")
                    .ok());
        lb::SessionCursor cursor(memory);
        QVERIFY(cursor.open("WordTemp").ok());
        TestFrame* frame = openFrame("WordFrame01", lb::module::WordFrame01);
        frame->cursor = &cursor;
        LessonMenus* menus = m_window->lessonMenus();
        QMenu* units = menus->userWordLibraryMenu();
        QCOMPARE(captions(units), QStringList({"1.动物"}));
        // Opens the unit again for each save, so the lesson actions are those of the current menu.
        auto saveInto = [&](int lesson) { open(units->actions()[0])->actions()[lesson]->trigger(); };

        saveInto(0);
        // Joining an empty list gives an empty string: the first save asks nothing.
        QCOMPARE(m_dialogs->shownTexts().join("|"), QString());
        // Queued before the trigger, because the question is answered while the trigger runs.
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        saveInto(0); // the same word again: asked, No keeps one row
        QCOMPARE(m_dialogs->shownTexts(),
                 QStringList({"单词：犬『いぬ』 已经存在，是否还要增加到单词库中？"}));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Warning);
        // The duplicate check looks at the target lesson, not the whole library, so the same word
        // goes in here without a question.
        saveInto(1); // another lesson of the unit: not asked
        QCOMPARE(m_dialogs->shown().size(), 1);

        lb::Database* user = m_set->connect("User_Data");
        QVERIFY(user != nullptr);
        auto count = user->prepare("SELECT Lesson, Book, Unit, Roman, Sound_Lb FROM TB_Word ORDER BY ID");
        QStringList rows;
        while (count.next()) {
            rows << count.value(0).toString() + "/" + count.value(1).toString() + "/" +
                        count.value(2).toString() + "/" + count.value(3).toString();
        }
        // Three saves leave two rows: one for each lesson, and none for the save answered with No.
        QCOMPARE(rows, QStringList({"动物第1组/用户词库/动物/inu", "动物第2组/用户词库/动物/inu"}));
    }

    void userUnitWithoutLessonsIsAPlainItem() {
        {
            // The block closes this connection before the frame opens and the menu reads the file.
            lb::Database user;
            QVERIFY(user.open(dataFile("u_Data.dat"), lb::OpenMode::ReadWrite).ok());
            QVERIFY(lb::appendUnit(user, lb::Library::Word, "用户词库", "植物").ok());
        }
        openFrame("WordFrame01", lb::module::WordFrame01);
        QMenu* units = m_window->lessonMenus()->userWordLibraryMenu();
        QCOMPARE(captions(units), QStringList({"1.动物", "2.植物"}));
        QVERIFY(units->actions()[0]->menu() != nullptr);
        QCOMPARE(units->actions()[1]->menu(), nullptr); // no empty submenu
        QCOMPARE(units->actions()[1]->toolTip(), QString("植物"));
        units->actions()[1]->trigger(); // chooses no lesson: nothing is saved, nothing is asked
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void unreadableCatalogueIsSaidOnce() {
        {
            QFile catalogue(dataFile("m_Data.dat"));
            // Truncating leaves a file that exists but is no database, which is a different case
            // from a missing one. Leaving the block flushes and closes it.
            QVERIFY(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
            catalogue.write("not a database");
        }
        // Qt Test fails a test whose expected message does not arrive, so this also checks that
        // the warning is logged. It has to be set before the call that logs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the lesson menu could not read the whole catalogue: .+"));
        openFrame("WordFrame01", lb::module::WordFrame01);
        const QString said = "课程目录（data\\m_Data.dat）无法读取，课程菜单是空的。请重新安装『灵鸟日语』软件。";
        QCOMPARE(m_dialogs->shownTexts(), QStringList{said});
        QMenu* menu = m_window->lessonMenus()->menu(Lib::Word);
        // One disabled line takes the place of the books, so the menu says why it is empty and
        // cannot be chosen from.
        QCOMPARE(captions(menu), QStringList{"（课程目录无法读取）"});
        QVERIFY(!menu->actions()[0]->isEnabled());
        // Every rebuild finds it again (and logs it); the learner is told once.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the lesson menu could not read .+"));
        openFrame("TextFrame01", lb::module::TextFrame01);
        QCOMPARE(m_dialogs->shownTexts(), QStringList{said});
        QCOMPARE(captions(m_window->lessonMenus()->menu(Lib::Sentence)), QStringList{"（课程目录无法读取）"});
    }

    void aWordTheUserFileRefusesIsSaidInChinese() {
        lb::Database& memory = m_set->memory();
        QVERIFY(memory.exec("CREATE TABLE WordTemp(ID INTEGER PRIMARY KEY AUTOINCREMENT, HanZhi TEXT, JiaMing TEXT,"
                            " Roman TEXT, Tone TEXT, CiXing TEXT, CiYi TEXT)")
                    .ok());
        QVERIFY(memory.exec("INSERT INTO WordTemp(HanZhi, JiaMing, CiYi) VALUES('犬', 'いぬ', '狗')").ok());
        lb::SessionCursor cursor(memory);
        QVERIFY(cursor.open("WordTemp").ok());
        TestFrame* frame = openFrame("WordFrame01", lb::module::WordFrame01);
        frame->cursor = &cursor;
        // Only the word table goes. The unit and lesson tables still fill the menu, so the failure
        // comes when the word is saved.
        QVERIFY(m_set->connect("User_Data")->exec("DROP TABLE TB_Word").ok());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^a word could not be saved into the user word library: .+"));
        open(m_window->lessonMenus()->userWordLibraryMenu()->actions()[0])->actions()[0]->trigger();
        QCOMPARE(m_dialogs->shownTexts(), QStringList{"单词没有保存：用户词库文件（data\\u_Data.dat）无法写入。"});
    }

    void savingFromTheSentenceFrameDoesNothing() {
        openFrame("TextFrame01", lb::module::TextFrame01);
        LessonMenus* menus = m_window->lessonMenus();
        // Rebuilt explicitly, so there are units to open although the current frame belongs to the
        // sentence library.
        menus->RebuildUserWordMenu();
        open(menus->userWordLibraryMenu()->actions()[0])->actions()[0]->trigger();
        QVERIFY(m_dialogs->shown().isEmpty());
        auto rows = m_set->connect("User_Data")->prepare("SELECT count(*) FROM TB_Word");
        // A count gives one row even for an empty table, so this checks the query and the next
        // line the result.
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QString("0"));
    }
};

// The tests use a real window and menus, so this main makes a full QApplication.
QTEST_MAIN(LessonMenusTest)
#include "test_lessonmenus.moc"
