// The library frames in the program: opened from the sidebar on the program's "User_Data" and the
// installation's keys, let go when they close; a unit, group and word made there appear in the lesson
// menus the next time they are built, and the word study frame loads the group like any lesson.

#include "../words/WordFixture.h"

#include "storage/Schema.h"
#include "userlib/UserLibraryFrame.h"
#include "userlib/UserLibraryView.h"

#include <QMenu>

using lb::module::UserSentence;
using lb::module::UserWord;

namespace {

QMenu* open(QAction* item) {
    QMenu* sub = item->menu();
    if (sub != nullptr) {
        Q_EMIT sub->aboutToShow();
    }
    return sub;
}

QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        out << a->text();
    }
    return out;
}

// The word course of the word frame's tests, with the user books in the catalogue as the delivered data
// has them, and the library frames registered beside the word frames.
class World : public wordtest::Fixture {
public:
    World() {
        lb::Database menu;
        QVERIFY(menu.open(dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWrite).ok());
        QVERIFY(lb::appendBook(menu, lb::Library::Word, lb::schema::UserWordBook, "u_Data.dat").ok());
        QVERIFY(lb::appendBook(menu, lb::Library::Sentence, lb::schema::UserSentenceBook, "u_Data.dat").ok());
        lb::registerUserLibraryFrames(lb::FrameRegistry::instance());
    }
    lb::UserLibraryFrame* openLibrary(bool words) {
        return openStudyFrame<lb::UserLibraryFrame>(words ? QStringLiteral("UserWordFrame")
                                                          : QStringLiteral("UserSentenceFrame"),
                                                    words ? UserWord : UserSentence, 10, true);
    }
};

} // namespace

class TestUserlibStudy : public QObject {
    Q_OBJECT

    std::unique_ptr<World> w;

private Q_SLOTS:
    void init() { w = std::make_unique<World>(); }
    void cleanup() { w.reset(); }

    // Both frames open from the sidebar on the program's user file, and free it when they close.
    void framesOpenOnTheUserFile_data() {
        QTest::addColumn<bool>("words");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("unitCaption");
        QTest::newRow("用户单词") << true << "UserWordFrame" << "词库单元";
        QTest::newRow("用户句子") << false << "UserSentenceFrame" << "句子库单元";
    }
    void framesOpenOnTheUserFile() {
        QFETCH(bool, words);
        QFETCH(QString, component);
        QFETCH(QString, unitCaption);
        lb::UserLibraryFrame* frame = w->openLibrary(words);
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->componentName(), component);
        QVERIFY(frame->view() != nullptr);
        QCOMPARE(frame->view()->layout().unitCaption, unitCaption);
        QVERIFY(w->set->isConnected(QStringLiteral("User_Data")));
        QVERIFY(w->dialogs->shown().isEmpty());
        w->leaveFrame();
        QVERIFY(!w->set->isConnected(QStringLiteral("User_Data")));
    }

    // A library that cannot be opened is told once; the frame stays empty and the file is not touched.
    void aLibraryThatCannotBeOpenedIsTold_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("userFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("no word key") << QByteArray("[Cipher]\nSentenceKey=k\n") << QByteArray()
                                     << "Lingobird.ini";
        QTest::newRow("damaged user file") << QByteArray() << QByteArray("not a database at all, sorry")
                                           << "用户库文件无法打开，可能已经损坏，请用“恢复”找回备份或重新安装『灵鸟日语』软件。";
    }
    void aLibraryThatCannotBeOpenedIsTold() {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, userFile);
        QFETCH(QString, message);
        if (!settings.isEmpty()) {
            w->writeFile("data/Lingobird.ini", settings);
        }
        if (!userFile.isEmpty()) {
            w->writeFile("data/u_Data.dat", userFile);
        }
        lb::UserLibraryFrame* frame = w->openLibrary(true);
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->view(), nullptr);
        QCOMPARE(w->dialogs->shown().size(), 1);
        QVERIFY2(w->dialogs->shown().at(0).text.contains(message), qPrintable(w->dialogs->shown().at(0).text));
        if (!userFile.isEmpty()) {
            QFile f(w->dir.filePath("data/u_Data.dat"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), userFile);
        }
        w->leaveFrame();
    }

    // A unit, group and word entered in "用户单词" are in the word lesson menu when it is next built, and
    // "单词初记" studies the group like any lesson.
    void aGroupMadeThereIsStudiedLikeAnyLesson() {
        w->openLibrary(true);
        w->dialogs->queueText(QStringLiteral("动物"));
        w->click(QStringLiteral("sSpeedButton1"));
        w->clock->advance(10);
        w->click(QStringLiteral("sBitBtn1"));
        const QStringList texts{QStringLiteral("犬"), QStringLiteral("いぬ"), QStringLiteral("inu"),
                                QStringLiteral("名"), QStringLiteral("狗")};
        for (int i = 0; i < texts.size(); ++i) {
            auto* edit = w->control<QLineEdit>(QStringLiteral("sEdit%1").arg(i + 1));
            QVERIFY(edit != nullptr);
            edit->setFocus();
            wordtest::typeText(edit, texts[i]);
        }
        w->click(QStringLiteral("sBitBtn4"));
        QCOMPARE(w->gridColumn0(), QStringList{QStringLiteral("犬")});
        w->leaveFrame();
        QCOMPARE(w->dialogs->unexpected(), 0);

        w->openFrame();
        QMenu* books = w->mainWindow().lessonMenus()->menu(lb::StudyFrame::Library::Word);
        QCOMPARE(captions(books).last(), QStringLiteral("2.用户词库"));
        QMenu* units = open(books->actions().last());
        QCOMPARE(captions(units), QStringList{QStringLiteral("1.动物")});
        QMenu* lessons = open(units->actions().first());
        QCOMPARE(captions(lessons), QStringList{QStringLiteral("1.动物第1组")});
        lessons->actions().first()->trigger();
        w->clock->advance(lb::TWordFrame01::ModeButtonDelayMs + 500);
        QCOMPARE(w->gridWords(), QStringList{QStringLiteral("犬")});
        QCOMPARE(w->ini->readString("WordSteno", "LessonName", {}), QStringLiteral("动物第1组"));
    }
};

QTEST_MAIN(TestUserlibStudy)
#include "test_userlib_study.moc"
