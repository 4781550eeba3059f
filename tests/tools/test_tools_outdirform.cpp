// "输出位置": choosing, storing and making output folders in a temporary folder tree.

#include "base/IniFile.h"
#include "base/Settings.h"
#include "render/VoiceOutOptions.h"
#include "tools/TOutDirForm.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using lb::TOutDirForm;

// The form reaches settings and message boxes through program-wide pointers, so each test gets its
// own folder tree, Config.ini and scripted dialogs. After a button press the tests compare the
// dialog result, the stored path and the messages shown.
class TestOutDirForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<lb::IniFile> m_ini;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;

    // filePath only joins: path(".") ends in "/.", which is why okStoresTheChosenFolder cleans its
    // paths.
    QString path(const QString& relative) const { return QDir(m_dir->path()).filePath(relative); }
    QString storedOutPath() const { return m_ini->readString(lb::voiceout::Section, lb::voiceout::OutPath, {}); }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath(QStringLiteral("out/大学日语-单词"));
        QDir(m_dir->path()).mkpath(QStringLiteral("other"));
        m_ini = std::make_unique<lb::IniFile>(path(QStringLiteral("Config.ini")));
        // setSettings and setCurrent get plain pointers. The fixture stays the owner, so the
        // objects must live until cleanup has taken them back.
        lb::setSettings(m_ini.get());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
        lb::Dialogs::setCurrent(m_dialogs.get());
    }
    void cleanup() {
        // The program-wide pointers are cleared before their objects go, so none is left pointing
        // at a destroyed one. The folder goes last because Config.ini lies in it.
        lb::Dialogs::setCurrent(nullptr);
        lb::setSettings(nullptr);
        m_dialogs.reset();
        m_ini.reset();
        m_dir.reset();
    }

    void opensAtTheFramesFolder() {
        // The frame's folder as the dialog stores it, with its separator at the end.
        TOutDirForm form(path(QStringLiteral("out/大学日语-单词/")));
        QCOMPARE(form.windowTitle(), QStringLiteral("输出位置"));
        QCOMPARE(form.selectedFolder(), path(QStringLiteral("out/大学日语-单词")));
        QVERIFY(form.tree()->isExpanded(form.tree()->currentIndex().parent()));
        // Opening on a folder is not yet a choice: chosenFolder stays empty until OK accepts a new
        // one.
        QVERIFY(form.chosenFolder().isEmpty());
    }

    void okStoresTheChosenFolder_data() {
        QTest::addColumn<QString>("choice");   // relative to the temporary folder; "/" the root
        QTest::addColumn<QString>("expected"); // relative; "/" the root as it is
        QTest::newRow("a folder gets its separator") << "other" << "other/";
        QTest::newRow("the root stays as it is") << "/" << "/";
        QTest::newRow("a folder above") << "." << "./";
    }
    void okStoresTheChosenFolder() {
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        const auto absolute = [this](const QString& relative) -> QString {
            // Without this case the root would become "//": filePath hands an absolute path back,
            // cleanPath keeps the root's separator, and the line below would add another.
            if (relative == QLatin1String("/")) {
                return relative;
            }
            // cleanPath strips the separator at the end, so it is put back where the row asks for
            // one: "./" gives the temporary folder plus "/".
            return QDir::cleanPath(path(relative)) + QString(relative.endsWith(u'/') ? QStringLiteral("/") : QString());
        };
        TOutDirForm form(path(QStringLiteral("out/大学日语-单词")));
        // The form opens on another folder than the choice, so the choice counts as new.
        QVERIFY(form.selectFolder(absolute(choice)));
        form.pressOk();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.chosenFolder(), absolute(expected));
        QCOMPARE(storedOutPath(), absolute(expected));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void okWithoutANewChoiceKeepsTheFolder() {
        // This differs from the folder opened below: had OK written the opened folder back, the
        // stored path would no longer match at the end.
        m_ini->writeString(lb::voiceout::Section, lb::voiceout::OutPath, QStringLiteral("C:\\灵鸟日语MP3"));
        TOutDirForm form(path(QStringLiteral("out")));
        form.show();
        form.pressOk();
        // An unchanged selection closes the form with the result of a cancel, and the stored path
        // is left alone.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
        QVERIFY(form.chosenFolder().isEmpty());
        QCOMPARE(storedOutPath(), QStringLiteral("C:\\灵鸟日语MP3"));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void okWithoutAFolderAsksForOne() {
        TOutDirForm form(path(QStringLiteral("out")));
        form.show();
        // Nothing selected, then a folder that went away after it was selected.
        form.tree()->selectionModel()->clearSelection();
        form.pressOk();
        QVERIFY(form.selectFolder(path(QStringLiteral("other"))));
        // The folder is removed only after its selection has succeeded, so it is OK that has to
        // notice the loss.
        QVERIFY(QDir(path(QStringLiteral("other"))).removeRecursively());
        form.pressOk();
        // One message for each press; the form stays open and nothing is stored.
        QCOMPARE(m_dialogs->shownTexts(), QStringList({"请选择一个文件夹！", "请选择一个文件夹！"}));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("提示"));
        QVERIFY(form.isVisible());
        QVERIFY(storedOutPath().isEmpty());
    }

    void newFolderTakesTheFirstFreeNameAndIsRenamedInPlace() {
        QVERIFY(QDir(path(QStringLiteral("out"))).mkdir(QStringLiteral("新建文件夹1")));
        TOutDirForm form(path(QStringLiteral("out")));
        form.show();
        form.pressNew();
        const QString made = path(QStringLiteral("out/新建文件夹2"));
        QVERIFY(QFileInfo(made).isDir());
        QCOMPARE(form.selectedFolder(), made);
        // Renaming in place has begun: the name's editor is open in the tree.
        auto* editor = form.tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("新建文件夹2"));
        editor->setText(QStringLiteral("第一课"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // the view commits the name once the key is handled
        // The old name is gone, so the folder was renamed and not made a second time. The
        // selection follows it, which is why OK then stores the new name.
        QVERIFY(!QFileInfo::exists(made));
        QVERIFY(QFileInfo(path(QStringLiteral("out/第一课"))).isDir());
        QCOMPARE(form.selectedFolder(), path(QStringLiteral("out/第一课")));

        form.pressOk();
        QCOMPARE(storedOutPath(), path(QStringLiteral("out/第一课/")));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void renamingOntoATakenNameIsRefused() {
        TOutDirForm form(path(QStringLiteral("out")));
        form.show();
        form.pressNew();
        auto* editor = form.tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("大学日语-单词"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // the view commits the name once the key is handled
        // The typed name belongs to the lesson folder made in init. The refusal is a single
        // message, and both folders remain: the new one keeps the name it was made with.
        QCOMPARE(m_dialogs->shownTexts(), QStringList({TOutDirForm::cannotRename(QStringLiteral("大学日语-单词"))}));
        QVERIFY(QFileInfo(path(QStringLiteral("out/新建文件夹1"))).isDir());
        QVERIFY(QFileInfo(path(QStringLiteral("out/大学日语-单词"))).isDir());
    }

    void newFolderThatCannotBeMadeIsSaid() {
        QVERIFY(QDir(path(QStringLiteral("out"))).mkdir(QStringLiteral("gone")));
        TOutDirForm form(path(QStringLiteral("out/gone")));
        // The parent goes after the form has opened on it, so making a folder inside it fails.
        QVERIFY(QDir(path(QStringLiteral("out/gone"))).removeRecursively());
        form.pressNew();
        // The message gives the full path that was tried. With no folder of that name there, the
        // number is 1.
        QCOMPARE(m_dialogs->shownTexts(),
                 QStringList({"文件夹 " + path(QStringLiteral("out/gone/新建文件夹1")) + " 不能创建！"}));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("提示"));
    }

    void chooseShowsTheDialogModally() {
        QWidget workArea;
        workArea.setGeometry(100, 100, 800, 600);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        // The scripted service closes the window at once: nothing new was chosen.
        QCOMPARE(TOutDirForm::choose(path(QStringLiteral("out")), &workArea), std::nullopt);
        QCOMPARE(m_dialogs->shown().size(), 1);
        // For a window the scripted service records the title as the caption and the class name as
        // the text.
        QCOMPARE(m_dialogs->last().kind, QStringLiteral("window"));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("输出位置"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("TOutDirForm"));
    }
};

// QTEST_MAIN starts a QApplication, which widgets need. The moc file is included below because the
// Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestOutDirForm)
#include "test_tools_outdirform.moc"
