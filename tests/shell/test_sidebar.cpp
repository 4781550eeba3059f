// Every button of the sidebar and of the first page, pressed as the learner presses it, and what it leads to:
// the frame opened, the window or dialog shown, the address or mail handed to the desktop. A module whose
// frame or window nobody registered says that it is not available yet; once its folder registers it, the
// same button opens it — each row is pressed both ways.

#include "ShellTestWorld.h"
#include "TestFrame.h"
#include "app/FrameList.h"

#include "shell/FrameRegistry.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/ModuleWindow.h"
#include "shell/Modules.h"
#include "shell/ShellServices.h"
#include "shell/Sidebar.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <memory>

using lb::MainWindow;

namespace {

// What a button leads to.
enum class Leads {
    // Like Window, this kind gets two test rows, one with the module registered and one without;
    // the other kinds do not depend on the registries.
    Frame,          // the frame of `target` opens (or, not registered, the button says it is not there yet)
    Window,         // the window of its own opens (or, not registered, likewise)
    SpeechSettings, // the speech settings dialog
    Help,           // the help window at page `target`
    About,          // the start window, shown again
    HomePage,       // the maker's home page handed to the browser
    Feedback,       // the feedback mail handed to the mail program
    // Pressing it must leave no trace: no dialog, no address opened, no frame, and the main window
    // still visible.
    Nothing,        // a button with no action
    // No test presses such a button, but theTableHasEveryButtonOfTheSidebar() still demands that
    // it exists and is hidden.
    Hidden,         // a button that exists but is not shown
};

// One row of the table the tests are driven by. The caption is also the key by which buttonFor()
// finds the row, so it has to match the button's text exactly, inner spaces included, and may
// occur once in the table.
struct Button {
    int group;
    const char16_t* caption;
    Leads leads;
    const char16_t* target = u""; // the frame's component name, or the help page
    // Compared for Frame rows only; for the mini window checkOutcome() expects
    // lb::module::MiniWord instead.
    int module = 0;              // ActiveModule once a frame is open
};

// The sidebar, group by group and top to bottom, as the learner sees it.
const Button sidebar[] = {
    {0, u"日语语音", Leads::Frame, u"VoiceFrame1", lb::module::VoiceFrame1},
    {0, u"日语字母", Leads::Frame, u"VoiceFrame2", lb::module::VoiceFrame2},
    {0, u"日语音标", Leads::Frame, u"VoiceFrame3", lb::module::VoiceFrame3},
    {1, u"单词初记", Leads::Frame, u"WordFrame01", lb::module::WordFrame01},
    {1, u"单词复习", Leads::Frame, u"WordFrame02", lb::module::WordFrame02},
    {1, u"迷你单词", Leads::Window},
    {1, u"朗读句子", Leads::Frame, u"TextFrame01", lb::module::TextFrame01},
    {2, u"语音复读", Leads::Frame, u"VoiceRepeatFrame", lb::module::VoiceRepeat},
    {2, u"MP3制作", Leads::Frame, u"VoiceOutFrame", lb::module::VoiceOut},
    {2, u"阅读翻译", Leads::Frame, u"ReadTranFrame", lb::module::ReadTran},
    {2, u"语法学习", Leads::Hidden},
    {3, u"单词拆图", Leads::Frame, u"GameFrame1", lb::module::Game1},
    {3, u"单词连线", Leads::Frame, u"GameFrame2", lb::module::Game2},
    {3, u"单词打字", Leads::Hidden},
    {4, u"系统设置", Leads::SpeechSettings},
    {4, u"软件升级", Leads::Nothing},
    {4, u"用户单词", Leads::Frame, u"UserWordFrame", lb::module::UserWord},
    {4, u"用户句子", Leads::Frame, u"UserSentenceFrame", lb::module::UserSentence},
    {5, u"软件帮助", Leads::Help, u"Main.htm"},
    {5, u"关    于", Leads::About},
    {5, u"软件主页", Leads::HomePage},
    {5, u"用户反馈", Leads::Feedback},
};

// The first page's quick-start buttons: the group they open and the button of it they press.
struct QuickStart {
    // Number in the button's object name: action 3 is the button QuickStart3. It is not the
    // position in the table, whose first row has action 3.
    int action;
    const char16_t* caption;
    int group;
    // Has to be a caption found in the sidebar table, since the result is checked against that
    // row.
    const char16_t* button;
};
// The row with action 5 reads: QuickStart5 opens group 2, then presses 语音复读 there, which has to
// lead to VoiceRepeatFrame.
const QuickStart quickStarts[] = {
    {3, u"单词复习", 1, u"单词复习"}, {1, u"单词初记", 1, u"单词初记"}, {2, u"迷你单词", 1, u"迷你单词"},
    {4, u"朗读句子", 1, u"朗读句子"}, {5, u"语音复读", 2, u"语音复读"},
};

// The frames the program registers (src/app/FrameList.cpp), one line per frame as it is built; the buttons of
// every other frame say that it is not built yet.
const char16_t* const framesOfTheProgram[] = {
    u"VoiceFrame1",  u"VoiceFrame2",   u"VoiceFrame3",      u"WordFrame01", u"WordFrame02", u"TextFrame01",
    u"VoiceRepeatFrame", u"VoiceOutFrame", u"ReadTranFrame", u"GameFrame1", u"GameFrame2", u"UserWordFrame", u"UserSentenceFrame",
};

// Finds a row by its caption and gives null if there is none. The check of the whole sidebar
// relies on that null to report a button missing from the table; the other callers pass captions
// taken from the tables and use the result directly.
const Button* buttonFor(const QString& caption) {
    for (const Button& b : sidebar) {
        if (caption == QString::fromUtf16(b.caption)) {
            return &b;
        }
    }
    return nullptr;
}

// Both addresses are written to data/Lingobird.ini by init() and expected back in the opened
// address or in the dialog text, so a pass shows that the program took them from that file.
const QString HomePage = QStringLiteral("https://lingobird.example/home");
const QString SupportMail = QStringLiteral("help@lingobird.example");

// The mini word window's stand-in: shown by its button, in place of the main window.
class StandInWindow final : public lb::ModuleWindow {
public:
    // Without WA_QuitOnClose this window does not count when Qt decides whether the last window
    // has closed and the application should quit.
    explicit StandInWindow(MainWindow& main) : m_main(main) { setAttribute(Qt::WA_QuitOnClose, false); }
    // These three effects are what checkOutcome() looks for in a Window row: this window visible,
    // the main window hidden and ActiveModule set to MiniWord.
    void openFromSidebar() override {
        show();
        m_main.hide();
        m_main.shell().ActiveModule = lb::module::MiniWord;
    }

private:
    // Borrowed, not owned: the main window has to outlive this one.
    MainWindow& m_main;
};

} // namespace

// The table drives these tests: a press is made on a fresh window, and checkOutcome() compares
// what followed with the button's row. A new button needs a row in the table, and a new frame also
// an entry in framesOfTheProgram.
class SidebarTest : public ShellTestWorld {
    Q_OBJECT

    QList<QUrl> m_opened;
    // The answer our openUrl hook gives. False plays a desktop without a browser or mail program.
    bool m_desktopTakesAddresses = true;

    // Register the modules first: windows of their own are made together with the main window, so
    // one registered later would not be found by it.
    std::unique_ptr<MainWindow> makeWindow() {
        auto w = std::make_unique<MainWindow>();
        w->show();
        return w;
    }

    // Registers every frame and the window of its own, or none of them.
    void registerModules(bool registered) {
        // Both registries are shared, so they are emptied even when nothing is to be registered;
        // frames left there would turn the "not built yet" rows into false failures.
        lb::FrameRegistry::instance().clear();
        lb::ModuleWindowRegistry::instance().clear();
        if (!registered) {
            return;
        }
        for (const Button& b : sidebar) {
            if (b.leads == Leads::Frame) {
                const QString name = QString::fromUtf16(b.target);
                // Captured by value, as the factory is called when the button is pressed, long
                // after this loop.
                lb::FrameRegistry::instance().add(name, [name](lb::StudyContext& c, QWidget* parent) { return new TestFrame(name, c, parent); });
            }
        }
        // Registered under the caption of the one Window row. A further row of that kind would
        // need its own entry here.
        lb::ModuleWindowRegistry::instance().add(QStringLiteral("迷你单词"), [](MainWindow& main) {
            return std::make_unique<StandInWindow>(main);
        });
    }

    // What a press led to, checked against the row.
    void checkOutcome(MainWindow& w, const Button& b, bool registered, QToolButton* pressed) {
        // A failing QVERIFY or QCOMPARE returns from this function only, not from the test that
        // called it. Both callers therefore make this call their last step.
        const QString caption = QString::fromUtf16(b.caption);
        const QString target = QString::fromUtf16(b.target);
        const auto& shown = m_dialogs->shown();
        // Only frames and windows of their own can be missing. For other kinds the flag is false
        // as well, but the press must still have its full effect.
        const bool pending = !registered && (b.leads == Leads::Frame || b.leads == Leads::Window);
        if (pending) {
            // The size is checked before shown[0] is read: on a mismatch the macro returns, so an
            // empty list is not indexed.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, QString("message"));
            QCOMPARE(shown[0].text, MainWindow::notAvailableText(caption));
            // The wording is spelled out once more, because comparing with notAvailableText()
            // alone would pass whatever that function returned.
            QCOMPARE(shown[0].text, QString("“%1”功能尚未完成，这一版暂时不能使用。").arg(caption));
            QVERIFY(!w.shell().CurrentFrame);
            QVERIFY(w.isVisible());
            QVERIFY2(!pressed->isChecked(), "a module that did not open does not stay pressed");
            QVERIFY(m_opened.isEmpty());
            return;
        }
        switch (b.leads) {
        case Leads::Frame:
            QCOMPARE(w.shell().currentFrameName(), target);
            QCOMPARE(w.shell().ActiveModule, b.module);
            QVERIFY(w.shell().CurrentFrame->isVisible());
            // The frame takes the first page's place, so exactly one of the two may be visible.
            QVERIFY(!w.firstPage()->isVisible());
            QVERIFY(pressed->isChecked());
            QVERIFY(shown.isEmpty());
            break;
        case Leads::Window: {
            lb::ModuleWindow* window = w.moduleWindow(caption);
            QVERIFY(window != nullptr);
            QVERIFY(window->isVisible());
            QVERIFY(!w.isVisible());
            QCOMPARE(w.shell().ActiveModule, lb::module::MiniWord);
            QVERIFY(shown.isEmpty());
            break;
        }
        case Leads::SpeechSettings:
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, QString("window"));
            QCOMPARE(shown[0].text, QString("TSystemSetForm"));
            QCOMPARE(shown[0].caption, QString("系统设置"));
            break;
        case Leads::Help:
            QVERIFY(lb::HelpWindow::instance().isVisible());
            QCOMPARE(lb::HelpWindow::instance().currentPage(), target);
            QVERIFY(shown.isEmpty());
            break;
        case Leads::About:
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, QString("window"));
            QCOMPARE(shown[0].text, QString("AboutForm"));
            break;
        case Leads::HomePage:
            // The whole list is compared, so opening the address twice would fail too.
            QCOMPARE(m_opened, QList<QUrl>{QUrl(HomePage)});
            QVERIFY(shown.isEmpty());
            break;
        case Leads::Feedback:
            QCOMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened[0].scheme(), QString("mailto"));
            QCOMPARE(m_opened[0].path(), SupportMail);
            // Fully decoded, so that the Chinese subject is found whether or not the address
            // carries it percent-encoded.
            QVERIFY(m_opened[0].query(QUrl::FullyDecoded).contains("subject=《灵鸟日语》用户反馈信息"));
            QVERIFY(shown.isEmpty());
            break;
        case Leads::Nothing:
            QVERIFY(shown.isEmpty());
            QVERIFY(m_opened.isEmpty());
            QVERIFY(!w.shell().CurrentFrame);
            QVERIFY(w.isVisible());
            break;
        case Leads::Hidden:
            break;
        }
        // Holds for the remaining kinds together: whatever else they open, none of them may leave
        // a study frame behind.
        if (b.leads != Leads::Frame) {
            QVERIFY(!w.shell().CurrentFrame);
        }
    }

private Q_SLOTS:
    void init() {
        setUpWorld();
        TestFrame::log().clear();
        QDir(m_dir->path()).mkpath("data");
        QDir(m_dir->path()).mkpath("Help");
        {
            // The file object lives in a block of its own so that it is closed, and its text on
            // disk, before a window reads it. The help page below is written the same way.
            QFile ini(m_dir->filePath("data/Lingobird.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[Maker]\r\nHomePage=%1\r\nSupportMail=%2\r\n").arg(HomePage, SupportMail).toUtf8());
        }
        {
            QFile page(m_dir->filePath("Help/Main.htm"));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("<html><body><h1>帮助</h1></body></html>");
        }
        m_opened.clear();
        m_desktopTakesAddresses = true;
        // Takes the place of the desktop: the address is recorded first and the answer given
        // afterwards, so a refused address still shows up in m_opened.
        lb::ShellServices::instance().openUrl = [this](const QUrl& url) {
            m_opened << url;
            return m_desktopTakesAddresses;
        };
    }
    // The hook points to this fixture and the registries hold factories from this file; both are
    // shared objects and must not carry them into the next test.
    void cleanup() {
        lb::HelpWindow::hideIfMade();
        lb::ShellServices::instance().openUrl = nullptr;
        lb::FrameRegistry::instance().clear();
        lb::ModuleWindowRegistry::instance().clear();
        tearDownWorld();
    }

    // Table and sidebar are compared in both directions. Each button found must have a row with
    // the same group and the same hidden state; the final count then shows that no row is left
    // without a button, with 22 captions expected from the 22 rows.
    void theTableHasEveryButtonOfTheSidebar() {
        registerModules(false);
        auto w = makeWindow();
        QSet<QString> inSidebar;
        for (int group = 0; group < 6; ++group) {
            w->sidebar()->openGroup(group);
            for (QToolButton* b : w->sidebar()->currentPanel()->buttons()) {
                const Button* row = buttonFor(b->text());
                QVERIFY2(row != nullptr, qPrintable("not in the table: " + b->text()));
                QCOMPARE(row->group, group);
                // isHidden() tells whether the button itself was hidden, while isVisible() would
                // also be false if merely a parent were not shown.
                QCOMPARE(b->isHidden(), row->leads == Leads::Hidden);
                inSidebar << b->text();
            }
        }
        QCOMPARE(inSidebar.size(), int(std::size(sidebar)));
        // The pattern takes a single digit, so a button numbered 10 or above would escape this
        // count.
        QCOMPARE(w->findChildren<QPushButton*>(QRegularExpression("^QuickStart\\d$")).size(), int(std::size(quickStarts)));
    }

    // Works on a registry of its own, filled by the program's real list instead of
    // registerModules().
    void theProgramRegistersTheFramesBuilt() {
        lb::FrameRegistry registry;
        lb::registerAllFrames(registry);
        lb::ModuleWindowRegistry::instance().clear();
        QSet<QString> built;
        for (const char16_t* name : framesOfTheProgram) {
            built << QString::fromUtf16(name);
        }
        for (const Button& b : sidebar) {
            if (b.leads == Leads::Frame) {
                const QString name = QString::fromUtf16(b.target);
                // Comparing the two answers catches both errors: a listed frame that is not
                // registered, and a registered one that is not listed. Frames without a sidebar
                // button are not looked at.
                QVERIFY2(registry.contains(name) == built.contains(name), qPrintable(name));
            }
        }
    }

    // The 14 frame and window rows appear twice and the 6 other visible buttons once, which gives
    // 34 runs; the 2 hidden ones are left out. The names of the rows say which way the button is
    // pressed.
    void everySidebarButton_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("registered");
        for (const Button& b : sidebar) {
            const QString caption = QString::fromUtf16(b.caption);
            if (b.leads == Leads::Hidden) {
                continue; // not there to press (checked above)
            }
            if (b.leads == Leads::Frame || b.leads == Leads::Window) {
                QTest::addRow("%s, registered: opens", qPrintable(caption)) << caption << true;
                QTest::addRow("%s, not built yet: says so", qPrintable(caption)) << caption << false;
            } else {
                QTest::addRow("%s", qPrintable(caption)) << caption << false;
            }
        }
    }
    // Registration comes before the window is made, and the group is opened before its button is
    // looked for, since currentPanel() gives the open group's panel.
    void everySidebarButton() {
        QFETCH(QString, caption);
        QFETCH(bool, registered);
        const Button& b = *buttonFor(caption);
        registerModules(registered);
        auto w = makeWindow();
        w->sidebar()->openGroup(b.group);
        lb::SidebarPanel* panel = w->sidebar()->currentPanel();
        QToolButton* button = panel->button(caption);
        QVERIFY(button != nullptr);
        QVERIFY(button->isVisible());
        // Cleared after the start, so that a dialog shown then is not taken for the result of the
        // press.
        m_dialogs->clear();
        button->click();
        // The button is looked up again in the panel that is current after the press, and it is
        // that one whose pressed state is checked.
        checkOutcome(*w, b, registered, w->sidebar()->currentPanel()->button(caption));
    }

    // Five buttons, both ways: 10 runs. The action number travels as test data, and the row is
    // found again by it.
    void everyQuickStartButton_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("registered");
        for (const QuickStart& q : quickStarts) {
            const QString caption = QString::fromUtf16(q.caption);
            QTest::addRow("%s, registered: opens", qPrintable(caption)) << q.action << true;
            QTest::addRow("%s, not built yet: says so", qPrintable(caption)) << q.action << false;
        }
    }
    void everyQuickStartButton() {
        QFETCH(int, action);
        QFETCH(bool, registered);
        // The result is used without comparing it with the end, which holds because the action
        // comes from this same table.
        const QuickStart& q = *std::find_if(std::begin(quickStarts), std::end(quickStarts),
                                            [action](const QuickStart& s) { return s.action == action; });
        registerModules(registered);
        auto w = makeWindow();
        auto* button = w->findChild<QPushButton*>(QStringLiteral("QuickStart%1").arg(action));
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QString::fromUtf16(q.caption));
        m_dialogs->clear();
        button->click();
        QCOMPARE(w->sidebar()->openGroupIndex(), q.group);
        // Up to this point only the group has opened. Even a missing module is not reported until
        // the timer has pressed the group's button.
        QVERIFY(m_dialogs->shown().isEmpty());
        m_clock->advance(100); // the quick-start timer presses the group's button
        const Button& b = *buttonFor(QString::fromUtf16(q.button));
        checkOutcome(*w, b, registered, w->sidebar()->currentPanel()->button(QString::fromUtf16(q.button)));
    }

    // A click on a checkable button changes its state before the program has decided what to do.
    // When the module turns out to be missing, the new button has to be let up and the button of
    // the frame still open must be down.
    void aModuleNotBuiltKeepsTheOpenFramePressed() {
        lb::FrameRegistry::instance().clear();
        lb::FrameRegistry::instance().add("WordFrame01", [](lb::StudyContext& c, QWidget* p) { return new TestFrame("WordFrame01", c, p); });
        auto w = makeWindow();
        w->sidebar()->openGroup(1);
        lb::SidebarPanel* panel = w->sidebar()->currentPanel();
        panel->button("单词初记")->click();
        QCOMPARE(w->shell().currentFrameName(), QString("WordFrame01"));
        panel->button("单词复习")->click(); // not registered here
        QCOMPARE(m_dialogs->shownTexts(), QStringList{MainWindow::notAvailableText("单词复习")});
        QCOMPARE(w->shell().currentFrameName(), QString("WordFrame01"));
        QCOMPARE(w->shell().ActiveModule, lb::module::WordFrame01);
        QVERIFY(panel->button("单词初记")->isChecked());
        QVERIFY(!panel->button("单词复习")->isChecked());
    }

    // Two different failures with different texts: an address that is known but refused by the
    // desktop is shown to the learner, while a missing one is reported with the name of the file
    // it should stand in.
    void addressesTheDesktopCannotOpenAreSaid_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<QString>("said");
        QTest::newRow("home page, no browser")
            << "软件主页" << true << QString("无法打开网页浏览器。软件主页的地址是：\n%1").arg(HomePage);
        QTest::newRow("feedback, no mail program")
            << "用户反馈" << true << QString("无法打开邮件程序。请把反馈信息发送到：\n%1").arg(SupportMail);
        QTest::newRow("home page not set")
            << "软件主页" << false << "软件主页的地址没有设置（data\\Lingobird.ini），请重新安装『灵鸟日语』软件。";
        QTest::newRow("feedback address not set")
            << "用户反馈" << false << "用户反馈的邮件地址没有设置（data\\Lingobird.ini），请重新安装『灵鸟日语』软件。";
    }
    void addressesTheDesktopCannotOpenAreSaid() {
        QFETCH(QString, caption);
        QFETCH(bool, withAddress);
        QFETCH(QString, said);
        if (!withAddress) {
            // Removed before the window is made, so that no address can have been read from it.
            // The check on remove() keeps the test from going on with the file still there.
            QVERIFY(QFile::remove(m_dir->filePath("data/Lingobird.ini")));
        }
        m_desktopTakesAddresses = false;
        auto w = makeWindow();
        w->sidebar()->openGroup(5);
        m_dialogs->clear();
        w->sidebar()->currentPanel()->button(caption)->click();
        // With an address the desktop is asked once and refuses; without one it must not be asked
        // at all, which separates the two cases even before the text is compared.
        QCOMPARE(m_opened.size(), withAddress ? 1 : 0);
        QCOMPARE(m_dialogs->shownTexts(), QStringList{said});
    }
};

// The test needs a QApplication because it shows real widgets; this macro creates it and runs the
// private slots, pairing each test with its _data function by name.
QTEST_MAIN(SidebarTest)
#include "test_sidebar.moc"
