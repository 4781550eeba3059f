// Typing Japanese or Chinese goes through an input method (ibus, fcitx5): the text is composed outside the
// program and arrives as input-method events. The spelling page's answer box must take it like typed text.

#include "WordFixture.h"

#include <QInputMethodEvent>
#include <QLineEdit>

using namespace wordtest;

namespace {

void compose(QWidget* box, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(box, &event);
}

void commit(QWidget* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void composedAnswersLandInTheSpellingBox_data() {
        QTest::addColumn<QStringList>("preedits"); // what the input method shows while composing
        QTest::addColumn<QStringList>("commits");  // what it hands over
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result"); // the result picture's tip; empty: no answer was given
        QTest::newRow("kana composed into kanji") << QStringList{"が", "がく", "がくせい"} << QStringList{"学生"}
                                                  << "学生" << "正确";
        QTest::newRow("kana committed in pieces") << QStringList{"が"} << QStringList{"がく", "せい"} << "がくせい"
                                                  << "正确";
        QTest::newRow("Chinese from a pinyin engine") << QStringList{"xue", "xue'sheng"} << QStringList{"学生"}
                                                      << "学生" << "正确";
        QTest::newRow("a wrong word") << QStringList{"せんせい"} << QStringList{"先生"} << "先生" << "错误";
        QTest::newRow("composing given up") << QStringList{"がくせい"} << QStringList{""} << "" << "";
    }
    void composedAnswersLandInTheSpellingBox() {
        QFETCH(QStringList, preedits);
        QFETCH(QStringList, commits);
        QFETCH(QString, answer);
        QFETCH(QString, result);
        f->ini->writeBool("WordSteno", "RandomOrder", false); // 学生 『がくせい』 first
        f->openFrame();
        f->click("sSpeedButton4");
        f->clock->advance(200);
        auto* box = f->control<QLineEdit>("AnswerEdit");
        QVERIFY(box->isVisible());
        QVERIFY(box->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(box->inputMethodQuery(Qt::ImEnabled).toBool());

        for (const QString& preedit : preedits) {
            compose(box, preedit);
            QVERIFY(box->text().isEmpty()); // still being composed: not the answer yet
        }
        for (const QString& text : commits) {
            commit(box, text);
        }
        QCOMPARE(box->text(), answer);

        QTest::keyClick(box, Qt::Key_Return);
        const auto* picture = f->control<QLabel>("ResultPicture");
        QCOMPARE(picture->pixmap().isNull(), result.isEmpty());
        QCOMPARE(picture->toolTip(), result);
        QCOMPARE(f->dialogs->unexpected(), 0);
    }
};

QTEST_MAIN(InputMethodTest)
#include "test_words_inputmethod.moc"
