// The mini word window: opening it from the sidebar, its endless play loop, its popup menu (play, stop,
// random order, Chinese clips, mute, counts and intervals), its own lesson menu, closing it, and the frame
// that waits behind it in the main window.

#include "WordFixture.h"

#include "shell/AudioRouting.h"
#include "shell/ModuleWindow.h"
#include "shell/Sidebar.h"
#include "words/mini/MiniLessonMenu.h"
#include "words/mini/MiniPopupMenu.h"
#include "words/mini/MiniRegistration.h"
#include "words/mini/TMiniForm.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

using namespace wordtest;

namespace {

// Drives the mini word window as a learner would, from the sidebar button through its popup and
// lesson menus, and checks the labels, the clips started, the stored settings and the shell's
// state. Settings are written before the window opens, because opening it starts the play loop by
// itself. Time comes from the fixture's manual clock: advancing by 0 loads the lesson, 1 ms more
// starts the first clip, and each clip's end leads to the next step. Tests that follow the loop
// first hook in the clip timer, which fills the shared list of played clips. Each test gets a new
// fixture and a new window registration, both taken down again afterwards.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        out << a->text();
    }
    return out;
}

// Fills a submenu the way opening it does.
QMenu* open(QAction* item) {
    // A null item and an item without a submenu both give null, so the result of value(0) on an
    // empty action list can be passed in directly.
    QMenu* sub = item != nullptr ? item->menu() : nullptr;
    if (sub != nullptr) {
        // Only the signal is sent; nothing appears on the screen. The callers read the submenu's
        // actions straight afterwards, so whatever fills it has to do so within this call.
        Q_EMIT sub->aboutToShow();
    }
    return sub;
}

// Returns the checked entries in menu order. Comparing the result with a one-entry list therefore
// proves two things: the right entry is ticked, and no second one is.
QStringList ticked(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isChecked()) {
            out << a->text();
        }
    }
    return out;
}

} // namespace

// Qt Test uses one object for the whole run and calls init and cleanup around each test function
// and each data row, so the members below carry over unless those two reset them. A function
// ending in _data supplies the rows for the test of the same name.
class MiniTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Null until a test calls clipsLast500ms(), which hands it by reference to the fixture;
    // cleanup releases it before the fixture.
    std::unique_ptr<lb::Timer> m_clipEnd;
    QStringList m_played; // "ja:がくせい@1" for every clip started on channel 3

    // Gives null when the main window has no window under this caption or when it is of another
    // class; openMini() passes that null on to the test.
    lb::TMiniForm* mini() {
        return qobject_cast<lb::TMiniForm*>(f->mainWindow().moduleWindow(QStringLiteral("迷你单词")));
    }
    QToolButton* sidebarButton() {
        lb::Sidebar* bar = f->mainWindow().sidebar();
        // Group 1 is opened only when it is not the current panel already, so a test can ask for
        // the button again while the panel is showing, as closing() does.
        if (bar->currentPanel() == nullptr || bar->currentPanel()->group() != 1) {
            bar->openGroup(1);
        }
        return bar->currentPanel()->button(QStringLiteral("迷你单词"));
    }
    // Presses "迷你单词" and lets the window's lesson menu be built.
    lb::TMiniForm* openMini() {
        sidebarButton()->click();
        lb::TMiniForm* m = mini();
        // The lesson menu is waited for so that tests can read the popup's entries at once. The
        // lesson itself is still to be loaded when this returns: tests advance the clock for that.
        if (m != nullptr) {
            m->lessonMenu()->waitForBuild();
        }
        return m;
    }
    // Every clip on channel 3 lasts 500 ms; its end reaches the window through the shell's routing.
    void clipsLast500ms() {
        // Call this before anything plays, or the first clips are missing from m_played and their
        // ends are not timed.
        m_clipEnd = std::make_unique<lb::Timer>(500, nullptr);
        f->clipsLast500ms(this, *m_clipEnd, m_played);
    }
    QStringList playedClips() const {
        QStringList out;
        for (const QString& p : m_played) {
            // Keeps the part before the "@", so "ja:がくせい@1" becomes "ja:がくせい"; tests of the order
            // need not know the start times.
            out << p.section(u'@', 0, 0);
        }
        return out;
    }
    // Opens the popup menu with a click on the strip, as the learner does, and chooses an item in it.
    void choose(QAction* item) {
        lb::TMiniForm* m = mini();
        QTest::mouseClick(m->findChild<QLabel*>("WordLabel"), Qt::RightButton);
        QVERIFY(m->popupMenu()->isVisible());
        // Triggering a disabled action does nothing, which would let a test run on without its
        // step. The check comes while the menu is open, when the items have been brought up to
        // date for showing.
        QVERIFY2(item->isEnabled(), qPrintable(item->text() + " is disabled"));
        // The menu is closed before the item acts, so the action runs with the popup out of the
        // way; the lesson menu, for one, is not swapped while the popup is open.
        m->popupMenu()->hide();
        item->trigger();
    }
    // The popup menu's items as they show when it opens.
    lb::MiniPopupMenu* shownMenu() {
        lb::MiniPopupMenu* menu = mini()->popupMenu();
        // The signal makes the menu refresh its ticks, enabled items and counts without being
        // shown. Reading the items without it could give the state of an earlier opening.
        Q_EMIT menu->aboutToShow();
        return menu;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<Fixture>();
        // The registry is shared by the whole process, so it is emptied before the window is
        // registered, and the registration has to be there before the sidebar button is pressed.
        lb::ModuleWindowRegistry::instance().clear();
        lb::registerMiniWordWindow(lb::ModuleWindowRegistry::instance());
        // The fixture has chosen a lesson only for "WordSteno"; the mini window reads its own
        // section, "MiniWord".
        f->chooseLesson("MiniWord", Book, Unit, Lesson6);
        m_played.clear();
    }
    void cleanup() {
        // The order matters: first the timer that ends the clips, then the fixture with its main
        // window, then the registration. Objects released with deleteLater() would wait for an
        // event loop, so their deletion is forced here and none lives on into the next test.
        m_clipEnd.reset();
        f.reset();
        lb::ModuleWindowRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openingHidesTheMainWindowAndPlaysAtOnce() {
        // Stored before the window opens, because the first clip is already expected to play at
        // this tempo.
        f->ini->writeInteger("SystemSet", "Tempo", -20);
        lb::TMiniForm* m = openMini();
        QVERIFY(m != nullptr);
        QVERIFY(m->isVisible());
        QVERIFY(!f->mainWindow().isVisible());
        QCOMPARE(f->shell().ActiveModule, lb::module::MiniWord);
        QVERIFY(f->shell().AutoPlaying);
        QCOMPARE(m->windowTitle(), QString("迷你窗口"));
        QVERIFY(m->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(m->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(m->findChild<QLabel*>("DragHandle")->text(), QString("+"));
        // Sized to its strip, at the top of the screen, centred.
        QCOMPARE(m->size(), QSize(lb::TMiniForm::StripWidth, lb::TMiniForm::StripHeight));
        const QRect screen = m->screen()->geometry();
        // The division is done in floating point and then rounded: with 101 pixels left over, 50.5
        // becomes 51, where whole-number division would give 50.
        QCOMPARE(m->pos(), QPoint(screen.x() + qRound((screen.width() - m->width()) / 2.0), screen.y()));

        // No button pressed: the stored lesson loads at once and its first word plays 1 ms later.
        f->clock->advance(0);
        QCOMPARE(m->wordText(), QString("学生 『がくせい』"));
        QCOMPARE(m->meaningText(), QString("[名] 学生"));
        // Loading and playing are separate steps: at time 0 the labels are filled, but no clip has
        // started yet.
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(1);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        QCOMPARE(f->player->level(lb::channel::Study), 100);   // "Mute" missing: false
        QCOMPARE(f->player->tempo(lb::channel::Study), -20.0); // the shared tempo
        // The window's own lesson menu sits at the fourth place of the popup menu.
        QCOMPARE(captions(m->popupMenu()).value(3), QString("选择课程"));
        QVERIFY(m->lessonMenu()->menu() != nullptr);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }

    void loopNeverEndsByItself_data() {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<QStringList>("expected"); // the clips of the first 8 steps
        // Eight steps over six words go round the end: the seventh clip is the first word again
        // and the eighth the second.
        QTest::newRow("six words: after the last the first")
            << Lesson6 << false << QStringList{"ja:がくせい", "ja:せんせい", "ja:これ",     "ja:がっこう",
                                               "ja:ほん",     "ja:にほんご", "ja:がくせい", "ja:せんせい"};
        // With a single word, the next word is the same one, so the pair of foreign and Chinese
        // clip must repeat instead of the loop stopping.
        QTest::newRow("one word with its Chinese clip")
            << Lesson1 << true << QStringList{"ja:ねこ", "zh:ねこ", "ja:ねこ", "zh:ねこ",
                                              "ja:ねこ", "zh:ねこ", "ja:ねこ", "zh:ねこ"};
    }
    void loopNeverEndsByItself() {
        QFETCH(QString, lesson);
        QFETCH(bool, speakChinese);
        QFETCH(QStringList, expected);
        f->ini->writeString("MiniWord", "LessonName", lesson);
        f->ini->writeBool("MiniWord", "SpeakChinese", speakChinese);
        f->ini->writeInteger("MiniWord", "JGTime", 1);
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        // Each clip: 1 ms to start, 500 ms playing, 1000 ms pause (1 ms more before a new word).
        for (int step = 0; step < 8 * 1502 && m_played.size() < 8; step += 100) {
            // The limit of 12016 ms allows 121 advances, so a loop that stalls fails the
            // comparison instead of hanging the test. Steps of 100 ms are far shorter than the gap
            // between two clips, so the count cannot jump past 8.
            f->clock->advance(100);
        }
        QCOMPARE(playedClips(), expected);
        QVERIFY(f->shell().AutoPlaying);
        QVERIFY(m->isVisible());
        // Every gap is "JGTime" seconds after the clip's end.
        const qint64 first = m_played[0].section(u'@', 1).toLongLong();
        const qint64 second = m_played[1].section(u'@', 1).toLongLong();
        // 500 ms of clip and 1000 ms of pause make 1500, which fits the one-word row, where the
        // second clip is the same word's Chinese one. In the six-word row a new word follows,
        // which adds 1 ms.
        QVERIFY2(second - first == 1500 || second - first == 1501, qPrintable(m_played.join(' ')));
    }

    void countsAreReadAgainForEveryWord() {
        // Has to be stored: with the key missing the Chinese clip is played, as
        // lessonMenuChoosesTheLessonAndPlaysIt shows.
        f->ini->writeBool("MiniWord", "SpeakChinese", false);
        f->ini->writeInteger("MiniWord", "JGTime", 1);
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        // While the first word plays, one more play: the word playing keeps its count, the next takes it.
        choose(m->popupMenu()->increaseCount());
        QCOMPARE(f->ini->readInteger("MiniWord", "LbSpeakCiShu", 0), 2);
        // Counted from the opening, the first clip starts at 1 ms. せんせい follows at 1502 and, with
        // the new count of 2, again at 3002; これ starts at 4503. Its second play is due at 6003,
        // just after the 6001 ms reached here.
        f->clock->advance(6000);
        QCOMPARE(playedClips(), QStringList({"ja:がくせい", "ja:せんせい", "ja:せんせい", "ja:これ"}));
        // The Chinese clip is looked up at every clip end: ticked now, it follows the next foreign ones.
        choose(m->popupMenu()->speakChinese());
        QVERIFY(f->ini->readBool("MiniWord", "SpeakChinese", false));
        // The second これ starts at 6003 and ends at 6503, and the Chinese clip follows at 7503. The
        // next word is not due until about 9004, after the 9001 ms reached here.
        f->clock->advance(3000);
        QCOMPARE(playedClips().mid(3), QStringList({"ja:これ", "ja:これ", "zh:これ"}));
    }

    void randomOrderWhilePlayingWaitsForAutoPlay() {
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        QVERIFY(!m->randomOrder());

        choose(m->popupMenu()->randomOrder());
        QVERIFY(m->randomOrder());
        QVERIFY(f->ini->readBool("MiniWord", "RandomOrder", false));
        // Changing the order stops the loop and empties both labels at once; the lesson is loaded
        // again only when the learner chooses to play.
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(m->wordText(), QString());
        QCOMPARE(m->meaningText(), QString());
        // The clip playing ends, and nothing follows.
        f->clock->advance(20000);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        lb::MiniPopupMenu* menu = shownMenu();
        QVERIFY(menu->randomOrder()->isChecked());
        QVERIFY(menu->play()->isEnabled());
        QVERIFY(!menu->stop()->isEnabled());

        // "自动播放" reloads the lesson in the new order and plays it.
        lb::lessonload::setRandomSource([draws = QList<int>{5, 0, 4, 5, 3, 0, 1, 0}, i = 0](int n) mutable {
            // Hands out the listed draws one by one, then n - 1 once they are used up, so the
            // shuffled order is the same on each run. It is installed before play is chosen, since
            // that is what reloads the lesson.
            return i < draws.size() ? draws[i++] : n - 1;
        });
        choose(m->popupMenu()->play());
        QVERIFY(f->shell().AutoPlaying);
        f->clock->advance(0);
        QStringList order;
        lb::SessionCursor& rows = m->cursor();
        for (bool more = rows.first(); more; more = rows.next()) {
            order << rows.text("JiaMing");
        }
        // Reading the order has moved the window's own cursor, and the labels follow that cursor.
        // It goes back to the first record before the labels and the next clip are checked.
        rows.first();
        QCOMPARE(order, QStringList({"にほんご", "がくせい", "ほん", "せんせい", "がっこう", "これ"}));
        QCOMPARE(m->wordText(), QString("日本語 『にほんご』"));
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList({"ja:がくせい", "ja:にほんご"}));
    }

    void stopLetsTheClipEndAndPlaysNothingMore() {
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        f->clock->advance(1);
        QVERIFY(shownMenu()->stop()->isEnabled());
        QVERIFY(!shownMenu()->play()->isEnabled());
        choose(m->popupMenu()->stop());
        QVERIFY(!f->shell().AutoPlaying);
        QVERIFY(f->player->playing(lb::channel::Study)); // not cut
        // Twenty seconds is far longer than a clip and its pause, so a loop still running would
        // have shown itself.
        f->clock->advance(20000);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        // Stopping keeps the word on the strip, unlike a change of order, which clears it.
        QCOMPARE(m->wordText(), QString("学生 『がくせい』"));
    }

    void muteIsReadAgainByAutoPlay_data() {
        QTest::addColumn<bool>("storedMute");
        QTest::newRow("Mute stored false: cleared again") << false;
        QTest::newRow("Mute stored true: set again") << true;
    }
    void muteIsReadAgainByAutoPlay() {
        QFETCH(bool, storedMute);
        // Both values are tested because the menu item turns the state round: starting from false
        // it must mute the next clip, starting from true it must make it heard.
        f->ini->writeBool("MiniWord", "Mute", storedMute);
        f->ini->writeBool("MiniWord", "SpeakChinese", false);
        f->ini->writeInteger("MiniWord", "JGTime", 1);
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        f->clock->advance(1);
        QCOMPARE(f->player->level(lb::channel::Study), storedMute ? 0 : 100);
        QCOMPARE(shownMenu()->mute()->isChecked(), storedMute);

        // "关闭发音" turns the next clips the other way, and is not stored.
        choose(m->popupMenu()->mute());
        QCOMPARE(m->muted(), !storedMute);
        QCOMPARE(shownMenu()->mute()->isChecked(), !storedMute);
        // The clip's 500 ms, the pause of 1000 ms and the 1 ms before a new word bring exactly the
        // second clip, the first to start with the changed level.
        f->clock->advance(1501);
        QCOMPARE(playedClips(), QStringList({"ja:がくせい", "ja:せんせい"}));
        QCOMPARE(f->player->level(lb::channel::Study), storedMute ? 100 : 0);
        // The default passed is the opposite of the expected value, so a missing key cannot pass
        // for an unchanged one.
        QCOMPARE(f->ini->readBool("MiniWord", "Mute", !storedMute), storedMute);

        // Stopping and playing again makes the window read "Mute" anew, which undoes the choice
        // made in the menu.
        choose(m->popupMenu()->stop());
        choose(m->popupMenu()->play());
        QCOMPARE(m->muted(), storedMute);
        f->clock->advance(1);
        QCOMPARE(playedClips().size(), 3);
        QCOMPARE(f->player->level(lb::channel::Study), storedMute ? 0 : 100);
        QCOMPARE(shownMenu()->mute()->isChecked(), storedMute);
    }

    void countAndIntervalItems_data() {
        QTest::addColumn<int>("count");    // -1: not stored
        QTest::addColumn<int>("interval"); // -1: not stored
        QTest::addColumn<int>("shownCount");
        QTest::addColumn<int>("shownInterval");
        QTest::newRow("1 and 1: nothing to take away") << 1 << 1 << 1 << 1;
        // With neither key stored, the menu must show the values the loop uses by itself, and the
        // first increase must count from them: 1 to 2 plays, 2 to 3 seconds.
        QTest::newRow("not stored: the loop's own 1 play and 2 s") << -1 << -1 << 1 << 2;
        QTest::newRow("2 and 9") << 2 << 9 << 2 << 9;
        QTest::newRow("no upper bound") << 99 << 40 << 99 << 40;
    }
    void countAndIntervalItems() {
        QFETCH(int, count);
        QFETCH(int, interval);
        QFETCH(int, shownCount);
        QFETCH(int, shownInterval);
        // A value of -1 leaves the key out of the settings file, which is not the same as storing
        // a number.
        if (count >= 0) {
            f->ini->writeInteger("MiniWord", "LbSpeakCiShu", count);
        }
        if (interval >= 0) {
            f->ini->writeInteger("MiniWord", "JGTime", interval);
        }
        lb::TMiniForm* m = openMini();
        lb::MiniPopupMenu* menu = shownMenu();
        QCOMPARE(menu->countMenu()->title(), QString("发音次数"));
        QCOMPARE(menu->intervalMenu()->title(), QString("间隔时间"));
        QCOMPARE(menu->countInfo()->text(), QString("发音次数[%1]").arg(shownCount));
        QCOMPARE(menu->intervalInfo()->text(), QString("间隔时间[%1]").arg(shownInterval));
        // Taking away is offered from 2 upwards, so the items cannot bring either value below 1.
        QCOMPARE(menu->decreaseCount()->isEnabled(), shownCount >= 2);
        QCOMPARE(menu->decreaseInterval()->isEnabled(), shownInterval >= 2);

        choose(m->popupMenu()->increaseCount());
        choose(m->popupMenu()->increaseInterval());
        QCOMPARE(f->ini->readInteger("MiniWord", "LbSpeakCiShu", 0), shownCount + 1);
        QCOMPARE(f->ini->readInteger("MiniWord", "JGTime", 0), shownInterval + 1);
        QCOMPARE(shownMenu()->countInfo()->text(), QString("发音次数[%1]").arg(shownCount + 1));
        // Taking away comes after adding, so it is enabled even in the row that starts at 1 and 1:
        // the values go 1, 2, 1. choose() would fail on a disabled item.
        choose(m->popupMenu()->decreaseCount());
        choose(m->popupMenu()->decreaseInterval());
        QCOMPARE(f->ini->readInteger("MiniWord", "LbSpeakCiShu", 0), shownCount);
        QCOMPARE(f->ini->readInteger("MiniWord", "JGTime", 0), shownInterval);
    }

    void labelsShowTheWordAndItsMeaning_data() {
        // Records count from 1 in course order, so 2 is 先生, the second of the fixture's six words.
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("kanji and part of speech") << 2 << "先生 『せんせい』"
                                                  << "[名] 老师";
        QTest::newRow("kana only") << 3 << "これ"
                                   << "[代] 这个";
        QTest::newRow("no part of speech") << 4 << "学校 『がっこう』"
                                           << "学校";
        // This word has a part of speech but no meaning; the line must be empty, not a lone "[名]".
        QTest::newRow("no meaning: the line stays empty") << 5 << "本 『ほん』"
                                                          << "";
    }
    void labelsShowTheWordAndItsMeaning() {
        QFETCH(int, record);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        lb::TMiniForm* m = openMini();
        // The lesson has to be loaded before the cursor can move. The clock stays short of the 1
        // ms at which the first clip would start, so only moveTo() changes the record.
        f->clock->advance(0);
        QVERIFY(m->cursor().moveTo(record));
        QCOMPARE(m->wordText(), word);
        QCOMPARE(m->meaningText(), meaning);
    }

    void closing_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("返    回") << true;
        QTest::newRow("closed by the window system") << false;
    }
    void closing() {
        QFETCH(bool, byMenu);
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        QToolButton* button = sidebarButton();
        QVERIFY(button->isChecked());
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        // Both ways out must leave the same state behind, so all the checks after this branch are
        // shared.
        if (byMenu) {
            QCOMPARE(m->popupMenu()->back()->text(), QString("返    回"));
            choose(m->popupMenu()->back());
        } else {
            QVERIFY(m->close());
        }
        // The window object is still used after it has closed: closing hides it and ends its
        // session, but does not delete it at once.
        QVERIFY(!m->isVisible());
        QVERIFY(!m->isOpen());
        QVERIFY(f->mainWindow().isVisible());
        QVERIFY(!f->shell().AutoPlaying);
        QCOMPARE(f->shell().ActiveModule, 0); // what it was before: the first page
        QVERIFY(!button->isChecked());
        // The lesson menu goes away with the closing, together with its entry in the popup; the
        // count of 1 after reopening shows that it comes back without a duplicate.
        QVERIFY(m->lessonMenu()->menu() == nullptr);
        QVERIFY(!captions(m->popupMenu()).contains("选择课程"));
        // The clip playing ends and nothing follows.
        f->clock->advance(20000);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});

        // Opened again, it plays again at once, with its lesson menu back in place.
        m = openMini();
        QVERIFY(!f->mainWindow().isVisible());
        QCOMPARE(captions(m->popupMenu()).count("选择课程"), 1);
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList({"ja:がくせい", "ja:がくせい"}));
    }

    void lessonMenuChoosesTheLessonAndPlaysIt() {
        f->ini->writeInteger("MiniWord", "LbSpeakCiShu", 2);
        clipsLast500ms();
        lb::TMiniForm* m = openMini();
        f->clock->advance(1);
        // A guarded pointer, because choosing a lesson leads to a new menu and the old one may be
        // deleted; the guard then turns null instead of dangling.
        QPointer<QMenu> books = m->lessonMenu()->menu();
        QVERIFY(books != nullptr);
        QCOMPARE(captions(books), QStringList{"1." + Book});
        QCOMPARE(ticked(books), QStringList{"1." + Book});
        QMenu* units = open(books->actions().value(0));
        QCOMPARE(captions(units), QStringList{"1." + Unit});
        QCOMPARE(ticked(units), QStringList{"1." + Unit});
        QMenu* lessons = open(units->actions().value(0));
        QCOMPARE(captions(lessons), QStringList({"1." + Lesson6, "2." + Lesson1, "3." + LessonEmpty}));
        QCOMPARE(ticked(lessons), QStringList{"1." + Lesson6});

        // Captions count from 1 and stored indexes from 0: the entry at position 1 reads "2.单词课"
        // and is stored as LessonIdx 1.
        lessons->actions().value(1)->trigger();
        // The defaults, -1 for an index and an empty text for a name, differ from the expected
        // values, so a key that was not written fails the test.
        QCOMPARE(f->ini->readInteger("MiniWord", "BookIdx", -1), 0);
        QCOMPARE(f->ini->readString("MiniWord", "BookName", ""), Book);
        QCOMPARE(f->ini->readInteger("MiniWord", "UnitIdx", -1), 0);
        QCOMPARE(f->ini->readString("MiniWord", "UnitName", ""), Unit);
        QCOMPARE(f->ini->readInteger("MiniWord", "LessonIdx", -1), 1);
        QCOMPARE(f->ini->readString("MiniWord", "LessonName", ""), Lesson1);
        QCOMPARE(m->lesson().lesson, Lesson1);
        QVERIFY(f->shell().AutoPlaying);
        f->clock->advance(0);
        QCOMPARE(m->wordText(), QString("猫 『ねこ』"));
        // The first lesson's clip is over before the new lesson plays: its end, were it still to come,
        // would start a second chain of steps.
        f->player->finishClip(lb::channel::Study);
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList({"ja:がくせい", "ja:ねこ"}));
        // One loop plays 猫 on alone, with its full count: 500 ms of clip and a 2 s pause before each next.
        f->clock->advance(12000);
        // With two plays, the Chinese clip and a gap of 2500 ms, clips start at about 0, 2500,
        // 5000, 7500 and 10000 ms; the sixth would come at 12500. A second loop would add clips in
        // between.
        QCOMPARE(playedClips().mid(1), QStringList({"ja:ねこ", "ja:ねこ", "zh:ねこ", "ja:ねこ", "ja:ねこ"}));

        // The menu is built again with the ticks at the new lesson.
        m->lessonMenu()->waitForBuild();
        // The guard is tested first because a new menu could be given the address of a deleted
        // one, and comparing addresses alone would then mislead.
        QVERIFY(books.isNull() || m->lessonMenu()->menu() != books.data());
        QMenu* newLessons = open(open(m->lessonMenu()->menu()->actions().value(0))->actions().value(0));
        QCOMPARE(ticked(newLessons), QStringList{"2." + Lesson1});
        QCOMPARE(captions(m->popupMenu()).count("选择课程"), 1);
        QCOMPARE(captions(m->popupMenu()).indexOf("选择课程"), lb::MiniLessonMenu::Position);
    }

    void lessonWithoutWordsPlaysNothing() {
        f->ini->writeString("MiniWord", "LessonName", LessonEmpty);
        lb::TMiniForm* m = openMini();
        f->clock->advance(10000);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        QCOMPARE(m->wordText(), QString());
        // A lesson without words ends the automatic play by itself, yet the play item stays
        // available.
        QVERIFY(!f->shell().AutoPlaying);
        QVERIFY(shownMenu()->play()->isEnabled());
    }

    void menuIsSwappedOnlyWhileThePopupIsClosed() {
        lb::TMiniForm* m = openMini();
        QPointer<QMenu> before = m->lessonMenu()->menu();
        QVERIFY(before != nullptr);
        m->popupAt(m->mapToGlobal(QPoint(300, 30)));
        QVERIFY(m->popupMenu()->isVisible());
        // The new menu is built while the popup is open, so the wait ends with the build done but
        // the exchange still held back.
        m->lessonMenu()->rebuild();
        m->lessonMenu()->waitForBuild();
        // Open: the learner keeps the menu he is looking at.
        QCOMPARE(m->lessonMenu()->menu(), before.data());
        QCOMPARE(captions(m->popupMenu()).count("选择课程"), 1);
        m->popupMenu()->hide();
        // Delivers the events posted when the popup closed, so that the exchange has happened
        // before the menu is looked at again.
        QCoreApplication::sendPostedEvents();
        QVERIFY(m->lessonMenu()->menu() != nullptr);
        QVERIFY(before.isNull() || m->lessonMenu()->menu() != before.data());
        QCOMPARE(captions(m->popupMenu()).count("选择课程"), 1);
        QCOMPARE(captions(m->popupMenu()).indexOf("选择课程"), lb::MiniLessonMenu::Position);
    }

    void clicksOnTheStripOpenTheMenu_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right on the word") << "WordLabel" << Qt::RightButton;
        QTest::newRow("left on the meaning") << "MeaningLabel" << Qt::LeftButton;
        QTest::newRow("left on the strip") << "sPanel1" << Qt::LeftButton;
    }
    void clicksOnTheStripOpenTheMenu() {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        lb::TMiniForm* m = openMini();
        auto* w = m->findChild<QWidget*>(target);
        QVERIFY(w != nullptr);
        // Checked beforehand, so that the open menu afterwards can only come from this click.
        QVERIFY(!m->popupMenu()->isVisible());
        QTest::mouseClick(w, button, {}, QPoint(w->width() / 2, 5));
        QVERIFY(m->popupMenu()->isVisible());
        m->popupMenu()->hide();
    }

    void theHandleDragsTheWindow() {
        lb::TMiniForm* m = openMini();
        QWidget* handle = m->dragHandle();
        const QPoint start = m->pos();
        const QPoint local(handle->width() / 2, handle->height() / 2);
        // The global starting point is taken once, before the window moves; mapping the handle's
        // position again during the drag would include the distance already moved.
        const QPoint global = handle->mapToGlobal(local);
        const auto send = [&](QEvent::Type type, QPoint delta, Qt::MouseButton b, Qt::MouseButtons held) {
            // A move event carries no changed button, only the ones held down, so the two are
            // passed separately. The event is delivered at once, and the window's position can be
            // read right after each call.
            QMouseEvent e(type, QPointF(local + delta), QPointF(global + delta), b, held, Qt::NoModifier);
            QApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m->pos(), start + QPoint(40, 30));
        QVERIFY(!m->popupMenu()->isVisible()); // the handle drags; it opens no menu
        // After the release, a move with no button held must leave the window where it is.
        send(QEvent::MouseMove, QPoint(80, 80), Qt::NoButton, Qt::NoButton);
        QCOMPARE(m->pos(), start + QPoint(40, 30));
    }

    void hintOnTheFirstRuns_data() {
        QTest::addColumn<int>("hintCount");
        QTest::newRow("Hint_TS 2: shown") << 2;
        QTest::newRow("Hint_TS 0: none") << 0;
    }
    void hintOnTheFirstRuns() {
        QFETCH(int, hintCount);
        f->ini->writeInteger("SystemSet", "Hint_TS", hintCount);
        lb::TMiniForm* m = openMini();
        // The balloon is shared by the whole program, so it is asked directly and not through the
        // window.
        lb::BalloonHint& hint = lb::BalloonHint::shared();
        // Stops 1 ms before the hint is due, then goes that last step, which pins the delay
        // exactly.
        f->clock->advance(lb::TMiniForm::HintDelayMs - 1);
        QVERIFY(!hint.isVisible());
        f->clock->advance(1);
        QCOMPARE(hint.isVisible(), hintCount > 0);
        if (hintCount > 0) {
            QCOMPARE(hint.title(), QString("提示："));
            QCOMPARE(hint.text(), QString("点击这里，有选择菜单！"));
            auto* strip = m->findChild<QWidget*>("sPanel1");
            // The multiplication comes before the whole-number division: 100 * 5 / 7 gives 71,
            // while 5 / 7 alone would give 0.
            QCOMPARE(hint.anchor(), strip->mapToGlobal(QPoint(strip->width() * 5 / 7, strip->height() / 3)));
            // Closing the window takes it away.
            m->close();
            QVERIFY(!hint.isVisible());
        }
    }

    void theFrameBehindStaysAndGetsItsLoopBack() {
        // A second book, which the mini window plays while the frame keeps the first.
        {
            // The inner block ends the life of both database objects before the frame and the mini
            // window use the files. The catalogue exists already from the fixture, while the
            // second book is created here.
            lb::Database menu;
            QVERIFY(menu.open(f->dir.filePath("data/m_Data.dat"), lb::OpenMode::ReadWrite).ok());
            QVERIFY(lb::appendBook(menu, lb::Library::Word, "第二册", "book2.dat").ok());
            QVERIFY(lb::appendUnit(menu, lb::Library::Word, "第二册", "第二册第1单元").ok());
            QVERIFY(lb::appendLesson(menu, lb::Library::Word, "第二册第1单元", "动物").ok());
            lb::Database book;
            QVERIFY(book.open(f->dir.filePath("data/book2.dat"), lb::OpenMode::ReadWriteCreate).ok());
            QVERIFY(lb::createCourseTables(book, lb::CourseFile::WordBook).ok());
            const lb::TextCipher cipher(WordKey);
            lb::BookWriter writer(book, cipher);
            lb::WordEntry e;
            // Book, unit and lesson repeat the names just added to the catalogue; they are what
            // ties the word to the lesson chosen there.
            e.book = "第二册";
            e.unit = "第二册第1单元";
            e.lesson = "动物";
            e.hanZhi = "犬";
            e.jiaMing = "いぬ";
            e.ciXing = "名";
            e.ciYi = "狗";
            e.soundLb = japaneseClip("いぬ");
            e.soundChi = chineseClip("いぬ");
            QVERIFY(writer.addWord(e).ok());
        }
        // Only the mini window's section is changed; the frame goes on with the first book through
        // "WordSteno", so the two play different words.
        f->ini->writeString("MiniWord", "BookName", "第二册");
        f->ini->writeString("MiniWord", "UnitName", "第二册第1单元");
        f->ini->writeString("MiniWord", "LessonName", "动物");

        clipsLast500ms();
        lb::TWordFrame01* frame = f->openFrame();
        QVERIFY(frame != nullptr);
        f->click("sBitBtn1"); // 播 放
        f->clock->advance(1);
        QCOMPARE(playedClips(), QStringList{"ja:がくせい"});
        QCOMPARE(f->shell().ActiveModule, lb::module::WordFrame01);

        // Opening the mini window stops the frame's loop: only one loop plays the study clips.
        lb::TMiniForm* m = openMini();
        QVERIFY(f->control("sBitBtn1")->isEnabled());
        QVERIFY(!f->control("sBitBtn3")->isEnabled());
        f->clock->advance(1);
        QCOMPARE(m->wordText(), QString("犬 『いぬ』"));
        f->clock->advance(5000);
        // The first clip belongs to the frame and is skipped. Foreign and Chinese clips both end
        // in the word's kana, so one test of the ending covers the two kinds.
        for (const QString& clip : playedClips().mid(1)) {
            QVERIFY2(clip.endsWith("いぬ"), qPrintable(playedClips().join(' ')));
        }
        QCOMPARE(f->shell().CurrentFrame.data(), frame);

        choose(m->popupMenu()->back());
        QCOMPARE(f->shell().CurrentFrame.data(), frame);
        QCOMPARE(f->shell().ActiveModule, lb::module::WordFrame01);
        QCOMPARE(f->text("WordLabel"), QString("学生 『がくせい』"));
        // The frame reloads from its own book (a new order reloads its lesson) ...
        f->control<QCheckBox>("sCheckBox2")->click();
        f->clock->advance(lb::TWordFrame01::ModeButtonDelayMs);
        // Six records show that the frame has read its own book again: the mini window's lesson
        // has only one word.
        QCOMPARE(frame->recordCount(), 6);
        // ... and its play loop gets the ends of its clips again.
        const qsizetype before = m_played.size();
        f->click("sBitBtn1");
        f->clock->advance(4000);
        // One clip would prove only that play was started. The second comes only after the end of
        // the first has reached the frame, so two show that the routing is back.
        QVERIFY2(m_played.size() >= before + 2, qPrintable(m_played.join(' ')));
        for (const QString& clip : playedClips().mid(before)) {
            QVERIFY2(!clip.endsWith("いぬ"), qPrintable(playedClips().join(' ')));
        }
    }
};

// Builds a main() with a widget application, which the windows and menus here need.
QTEST_MAIN(MiniTest)
#include "test_mini.moc"
