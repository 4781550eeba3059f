// What the program's start sets up for the whole run: Qt's own texts in Chinese.

#include "shell/Startup.h"

#include <QApplication>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The file dialogs, the standard buttons and the text fields' context menus come from Qt itself; the
    // program loads Qt's Chinese translation for them (Debian's qt6-translations-l10n).
    void qtsOwnTextsAreChinese_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::newRow("file dialog: look in") << "QFileDialog" << "Look in:";
        QTest::newRow("file dialog: file name") << "QFileDialog" << "File &name:";
        QTest::newRow("file dialog: all files") << "QFileDialog" << "All Files (*)";
        QTest::newRow("standard button: save") << "QPlatformTheme" << "Save";
        QTest::newRow("standard button: cancel") << "QPlatformTheme" << "Cancel";
        QTest::newRow("text field menu: copy") << "QLineEdit" << "&Copy";
    }
    void qtsOwnTextsAreChinese() {
        QFETCH(QString, context);
        QFETCH(QString, english);
        static const bool installed = lb::installQtTranslations(*qApp);
        QVERIFY2(installed, "qtbase_zh_CN.qm is missing: install the Debian package qt6-translations-l10n");
        const QString shown =
            QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData());
        QVERIFY2(shown != english, qPrintable(english));
        const bool chinese = std::any_of(shown.begin(), shown.end(),
                                         [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
        QVERIFY2(chinese, qPrintable(english + " → " + shown));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
