// The program's texts are Chinese and Japanese: a literal with such characters read as Latin-1 is never
// equal to the text it was meant to match (a caption compared that way never matched, so its button did
// nothing). No source file of the program may build Latin-1 text from non-ASCII characters.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class SourceTextsTest : public QObject {
    Q_OBJECT

    // The places in a source text where non-ASCII characters are taken as Latin-1.
    static QStringList latin1NonAscii(const QString& text) {
        static const QRegularExpression pattern(
            QStringLiteral(R"((QLatin1(String|StringView|Char)|fromLatin1)\s*\(\s*(u8)?("[^"\n]*[^\x00-\x7F][^"\n]*"|'[^'\n]*[^\x00-\x7F][^'\n]*')|"[^"\n]*[^\x00-\x7F][^"\n]*"_L1)"));
        QStringList found;
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (pattern.match(lines[i]).hasMatch()) {
                found << QStringLiteral("%1: %2").arg(i + 1).arg(lines[i].trimmed());
            }
        }
        return found;
    }

private Q_SLOTS:
    void theCheckFindsWhatItLooksFor_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("found");
        QTest::newRow("QLatin1String with Chinese") << R"(if (caption == QLatin1String("软件帮助")) {)" << true;
        QTest::newRow("QLatin1StringView") << R"(x == QLatin1StringView("关    于"))" << true;
        QTest::newRow("QLatin1Char") << R"(s += QLatin1Char('『');)" << true;
        QTest::newRow("fromLatin1") << R"(QString::fromLatin1("日语"))" << true;
        QTest::newRow("_L1 literal") << R"(name == "单词"_L1)" << true;
        QTest::newRow("ASCII is fine") << R"(name == QLatin1String("WordFrame01"))" << false;
        QTest::newRow("QStringLiteral is fine") << R"(caption == QStringLiteral("软件帮助"))" << false;
        QTest::newRow("u-literal is fine") << R"(caption == u"软件帮助")" << false;
    }
    void theCheckFindsWhatItLooksFor() {
        QFETCH(QString, line);
        QFETCH(bool, found);
        QCOMPARE(!latin1NonAscii(line).isEmpty(), found);
    }

    void noSourceFileTakesChineseAsLatin1() {
        const QString top = qEnvironmentVariable("LB_SOURCE_DIR");
        QVERIFY2(!top.isEmpty(), "LB_SOURCE_DIR is not set (CTest sets it)");
        QStringList problems;
        int files = 0;
        for (const char* folder : {"src", "tools"}) {
            QDirIterator it(top + u'/' + QString::fromLatin1(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                for (const QString& place : latin1NonAscii(QString::fromUtf8(file.readAll()))) {
                    problems << path.mid(top.size() + 1) + u':' + place;
                }
            }
        }
        QVERIFY(files > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(SourceTextsTest)
#include "test_ui_sourcetexts.moc"
