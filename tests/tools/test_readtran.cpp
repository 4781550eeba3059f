// The reading-and-translation frame: translation against a small HTTP server on 127.0.0.1 inside the test
// (both protocols, each failure, a second press, the timeout on the manual clock, the connection check), the
// language boxes and fonts, "载 入" in four encodings, the text area's split, the mouse selection, and
// reading aloud through the real synthesiser into the fake player, with the MP3 it writes.

#include "../framekit/FrameFixture.h"
#include "LocalHttpServer.h"

#include "audio/AudioFile.h"
#include "audio/SoundEffects.h"
#include "audio/WavBytes.h"
#include "shell/framekit/SpeedSlider.h"
#include "tools/OutputFolderRow.h"
#include "tools/ReadTranSpeech.h"
#include "tools/TReadTranFrame.h"
#include "tools/ToolFrames.h"
#include "translate/TranslationClient.h"
#include "translate/TranslationProtocol.h"
#include "ui/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using lb::TReadTranFrame;
using lbtest::HttpAnswer;
using lbtest::LocalHttpServer;

namespace {

// The fixture writes this value to the installation's settings and the v2 test expects the same
// characters back in the request line, so both sides have to use this one constant.
const QString AppId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
// This is a ceiling, not a pause: a signal spy's wait returns as soon as the signal arrives, so a
// passing test doesn't spend these 20 seconds. The failing path is the one that uses the time up.
constexpr int WaitMs = 20000; // a real socket or the real synthesiser; the program's clock never moves by itself

// The service's v2 answer is a single XML string element. The tests expect the element's text
// alone in the target box, without the wrapper or its namespace.
const QByteArray V2Answer =
    QStringLiteral("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">我是学生。</string>").toUtf8();

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // close(), because a closed server reports port 0. After the close a connection to that port
    // is refused, which gives the tests a quick failure instead of a long wait.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Adds the translation service's settings, an output folder and a local HTTP server to the shared
// frame fixture. The settings are written in the constructor, so a test states its provider and
// host there and opens the frame afterwards.
class Fixture : public frametest::FrameFixture {
public:
    // As a member it is built before the constructor's body runs, so server.address() can already
    // be written into the settings there.
    LocalHttpServer server;

    // host: the service's address in the installation's settings (the local server when empty).
    explicit Fixture(const QString& provider = {}, const QString& host = {}) {
        makeUserFileAndKeys();
        {
            // The inner block ends this IniFile's life before the constructor returns, and so
            // before a test can open the frame that depends on these values.
            lb::IniFile install(dir.filePath("data/Lingobird.ini"));
            install.writeString("Translation", "Host", host.isEmpty() ? server.address() : host);
            install.writeString("Translation", "AppId", AppId);
            // With no provider given the key is left out altogether. The tests that do so expect
            // the v2 request, so they also cover the program's default choice.
            if (!provider.isEmpty()) {
                install.writeString("Translation", "Provider", provider);
            }
        }
        QDir(dir.path()).mkpath("out");
        // The folder is created first and then named with a trailing slash. The MP3 test later
        // finds this same folder in the frame's folder row.
        ini->writeString("VoiceOut", "OutPath", dir.filePath("out") + '/');
        // This runs for each Fixture, thus many times in one process, so registering the same
        // frames again has to be harmless.
        lb::registerToolFrames(lb::FrameRegistry::instance());
    }

    TReadTranFrame* open() {
        // The result can be null. QVERIFY can't be used here, since on failure it returns without
        // a value, so each caller has to check the pointer itself before using the frame.
        auto* frame = openStudyFrame<TReadTranFrame>(QStringLiteral("ReadTranFrame"), lb::module::ReadTran, 0, false);
        if (frame == nullptr) {
            qWarning("the reading frame did not open");
        }
        return frame;
    }

    // Types the text into the source box, presses " 翻  译" and lets its 100 ms pass.
    void pressTranslate(TReadTranFrame* frame, const QString& text) const {
        // The click alone sends nothing; the request goes out when the manual clock has passed the
        // delay. On return the answer is still outstanding, so a test that waits for
        // translationEnded creates its spy before calling this.
        frame->sourceBox()->setPlainText(text);
        QTest::mouseClick(frame->translateButton(), Qt::LeftButton);
        clock->advance(TReadTranFrame::TranslateDelayMs);
    }

    // The frame with a translation under way: the server has the request and holds its answer.
    TReadTranFrame* openWithHeldRequest() {
        // The held answer has to be set before the press, or the server could reply with whatever
        // it does by default and the request would be over before the test looks at it.
        server.setAnswer(HttpAnswer::hold());
        TReadTranFrame* frame = open();
        if (frame != nullptr) {
            pressTranslate(frame, QStringLiteral("私は学生です。"));
            // The wait keeps the event loop running, which the sockets on both ends need to make
            // progress.
            QTest::qWaitFor([this] { return !server.requests().isEmpty(); }, WaitMs);
        }
        // Null covers a frame that did not open, a request that never came and more than one
        // request. A caller that gets a frame can therefore rely on exactly one request being in
        // flight.
        return server.requests().size() == 1 ? frame : nullptr;
    }

    // Plays the reading to its end: every piece the frame starts on channel 3 is ended as the player would.
    // The pieces started, as the WAV bytes the player got.
    QByteArrayList playToTheEnd(TReadTranFrame* frame) const {
        // Both spies are created after the caller's click on the start button, so call this
        // straight after the click. If events ran in between, a first piece could start unseen and
        // the loop would wait for it until the time limit.
        QSignalSpy ended(frame, &TReadTranFrame::readingEnded);
        QSignalSpy started(player.get(), &lb::FakePlayer::started);
        QByteArrayList clips;
        while (ended.isEmpty()) {
            // The started spy serves as a queue. An event loop is needed only when it is empty,
            // because a piece recorded while an earlier one was being ended is already waiting
            // there.
            if (started.isEmpty()) {
                // The next piece, or the reading's end, whichever comes first.
                QEventLoop loop;
                QObject::connect(player.get(), &lb::FakePlayer::started, &loop, &QEventLoop::quit);
                QObject::connect(frame, &TReadTranFrame::readingEnded, &loop, &QEventLoop::quit);
                // The loop is the timer's context object, so when the loop is destroyed at the end
                // of this block a late timeout has nothing left to call.
                QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
                loop.exec();
                if (started.isEmpty() && ended.isEmpty()) {
                    qWarning("the reading neither went on nor ended");
                    // Leaving here returns the clips gathered so far. The callers that compare the
                    // number of clips then fail on the count instead of hanging.
                    break;
                }
            }
            // finishClip can lead straight to the next piece and add an entry to this spy, which
            // is why the condition is tested again after each one instead of looping over a fixed
            // count.
            while (!started.isEmpty()) {
                // Starts on other channels, such as the sound played when an MP3 is made, are
                // taken off the queue but neither collected nor ended.
                if (started.takeFirst().at(0).toInt() == lb::channel::Study) {
                    // The bytes are copied before the clip is ended, because ending it lets the
                    // frame put the next piece on the same channel.
                    clips << player->clip(lb::channel::Study);
                    player->finishClip(lb::channel::Study);
                }
            }
        }
        return clips;
    }
};

bool isWav(const QByteArray& bytes) {
    // A WAV file starts with RIFF, then four bytes of size, then WAVE at offset 8. The usual
    // header takes 44 bytes, so asking for more than 2044 in all rejects a file that has a header
    // but next to no sound.
    return bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE" && bytes.size() > 44 + 2000;
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data supplies a table. The tests build their own Fixture, so settings, server, clock and
// dialogs don't carry over from one row to the next.
class ReadTranTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The type has to be known to the meta-object system before a signal spy can store it in a
    // QVariant. The stop test reads the worker's result back that way.
    void initTestCase() { qRegisterMetaType<lb::readtran::ReadAloudResult>(); }

    // ---- translation ----

    void v2RequestAsWrittenAndAnswerFillsTarget_data() {
        // The source and target columns are indexes into the two language boxes, whose orders
        // differ: index 0 is ja in the source box but zh-CHS in the target box, and ja is index 2
        // there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QByteArray>("query");
        // Each byte of the text is escaped, even plain letters, with lower-case hex digits: "a b"
        // becomes %61%20%62. An encoder that leaves letters alone would send an equivalent address
        // but fail this comparison.
        QTest::newRow("letters and a space") << "a b" << 0 << 0 << QByteArray("&text=%61%20%62&from=ja&to=zh-CHS");
        // The escapes are the character's UTF-8 bytes: 学 is U+5B66, which is e5 ad a6 in UTF-8.
        QTest::newRow("a Chinese character, simplified into Japanese")
            << "学" << 1 << 2 << QByteArray("&text=%e5%ad%a6&from=zh-CHS&to=ja");
        // Blank text counts as text here. A truly empty box is the case that sends nothing, and
        // emptySourceSendsNothing covers it.
        QTest::newRow("only spaces are still sent") << "   " << 0 << 1 << QByteArray("&text=%20%20%20&from=ja&to=zh-CHT");
        QTest::newRow("traditional into simplified")
            << "書" << 2 << 0 << QByteArray("&text=%e6%9b%b8&from=zh-CHT&to=zh-CHS");
    }
    void v2RequestAsWrittenAndAnswerFillsTarget() {
        QFETCH(QString, text);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QByteArray, query);
        Fixture f;
        f.server.setAnswer(HttpAnswer::xml(V2Answer));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->sourceLanguageBox()->setCurrentIndex(source);
        frame->targetLanguageBox()->setCurrentIndex(target);
        // An earlier translation is put in so that the empty target seen further down proves that
        // starting a request clears it.
        frame->targetBox()->setPlainText(QStringLiteral("旧的译文"));

        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);
        f.pressTranslate(frame, text);
        QVERIFY(!frame->translateButton()->isEnabled()); // while the request runs
        // The target is emptied when the request starts, not when the answer comes, so an old
        // translation never stands beside a new source text.
        QVERIFY(frame->targetBox()->toPlainText().isEmpty());
        QVERIFY(ended.wait(WaitMs));

        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests()[0].method, QByteArray("GET"));
        // The whole target is compared, so the order of the parameters matters as well: appId,
        // text, from, to.
        QCOMPARE(f.server.requests()[0].target, "/V2/http.svc/Translate?appId=" + AppId.toLatin1() + query);
        QCOMPARE(frame->targetBox()->toPlainText(), QStringLiteral("我是学生。"));
        QVERIFY(frame->translateButton()->isEnabled());
        QCOMPARE(f.dialogs->shown().size(), 0);
    }

    // This provider gets a POST with a JSON body instead of a GET. Its language codes differ too:
    // the target box stands at its first entry, zh-CHS, yet the body has to say zh. The body is
    // parsed before comparing, so the order of its keys doesn't matter.
    void libreTranslateAnswerFillsTarget() {
        Fixture f(QStringLiteral("libretranslate"));
        f.server.setAnswer(HttpAnswer::json(QStringLiteral("{\"translatedText\":\"今天天气很好。\"}").toUtf8()));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);
        f.pressTranslate(frame, QStringLiteral("今日はいい天気です。"));
        QVERIFY(ended.wait(WaitMs));

        QCOMPARE(f.server.requests().size(), 1);
        const lbtest::HttpRequest& request = f.server.requests()[0];
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/translate"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("q").toString(), QStringLiteral("今日はいい天気です。"));
        QCOMPARE(body.value("source").toString(), QStringLiteral("ja"));
        QCOMPARE(body.value("target").toString(), QStringLiteral("zh"));
        QCOMPARE(frame->targetBox()->toPlainText(), QStringLiteral("今天天气很好。"));
    }

    void emptySourceSendsNothing() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        f.pressTranslate(frame, QString());
        // No signal reports that nothing was sent, so the clock goes well past the translate delay
        // and the queued events are run before the requests are counted.
        f.clock->advance(1000);
        QCoreApplication::processEvents(); // what is already queued runs first
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(frame->translateButton()->isEnabled());
    }

    void failuresSayWhyAndLeaveTargetEmpty_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("answer"); // 0 closed without a word, 1 HTTP 500, 2 not XML, 3 JSON of another
                                          // shape, 4 nobody listening
        QTest::addColumn<QString>("saying");
        // An empty saying is contained in any string, so for this row the check comes down to the
        // message not being empty.
        QTest::newRow("connection closed") << "v2" << 0 << "";
        QTest::newRow("HTTP error") << "v2" << 1 << "500";
        QTest::newRow("answer not XML") << "v2" << 2 << lb::translation::unrecognisedAnswer();
        QTest::newRow("JSON of another shape") << "libretranslate" << 3 << lb::translation::unrecognisedAnswer();
        QTest::newRow("no server") << "v2" << 4 << QStringLiteral("无法连接翻译服务器");
    }
    void failuresSayWhyAndLeaveTargetEmpty() {
        QFETCH(QString, provider);
        QFETCH(int, answer);
        QFETCH(QString, saying);
        // Giving a host overrides the fixture's own server. In this row the frame therefore talks
        // to a port that refuses connections, and f.server plays no part.
        const QString host = answer == 4 ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort()) : QString();
        Fixture f(provider, host);
        switch (answer) {
        case 0: f.server.setAnswer(HttpAnswer::close()); break;
        case 1: f.server.setAnswer(HttpAnswer::json("{\"error\":\"broken\"}", 500)); break;
        // The status is 200, so the failure has to come from reading the body. Its tags are left
        // open, which makes it malformed XML.
        case 2: f.server.setAnswer({HttpAnswer::Kind::Answer, 200, "text/html", "<html><body>hello"}); break;
        // This is valid JSON without the translatedText key, so a successful parse alone must not
        // be taken for a translation.
        case 3: f.server.setAnswer(HttpAnswer::json("{\"text\":\"我是学生。\"}")); break;
        default: break;
        }
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->targetBox()->setPlainText(QStringLiteral("旧的译文"));
        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);
        f.pressTranslate(frame, QStringLiteral("私は学生です。"));
        QVERIFY(ended.wait(WaitMs));

        QCOMPARE(ended.at(0).at(0).toBool(), false);
        QVERIFY(frame->targetBox()->toPlainText().isEmpty());
        QVERIFY(frame->translateButton()->isEnabled());
        // One failure gives exactly one message. A second one, say from both the socket error and
        // the end of the request, would show up here.
        QCOMPARE(f.dialogs->shown().size(), 1);
        QCOMPARE(f.dialogs->last().caption, QStringLiteral("提示"));
        QVERIFY(!f.dialogs->last().text.isEmpty());
        QVERIFY2(f.dialogs->last().text.contains(saying), qPrintable(f.dialogs->last().text));
    }

    void secondPressDuringRequestIsIgnored() {
        Fixture f;
        TReadTranFrame* frame = f.openWithHeldRequest();
        QVERIFY(frame != nullptr);
        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);

        // Calling the frame directly bypasses the disabled button, so this tests the frame's own
        // guard. The mouse click after it tests the button.
        frame->pressTranslate(); // as a second click would (the button itself is disabled)
        QTest::mouseClick(frame->translateButton(), Qt::LeftButton);
        // Lets the translate delay pass once more while the first answer is still held, so a
        // second request would be sent by now if either press had been accepted.
        f.clock->advance(TReadTranFrame::TranslateDelayMs);
        f.server.release(HttpAnswer::xml(V2Answer));
        QVERIFY(ended.wait(WaitMs));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(frame->targetBox()->toPlainText(), QStringLiteral("我是学生。"));
    }

    void slowServerRunsIntoTheTimeout() {
        Fixture f;
        TReadTranFrame* frame = f.openWithHeldRequest();
        QVERIFY(frame != nullptr);
        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);

        // The timeout runs on the manual clock and ends the request inside advance(), so the
        // signal count can be compared directly without waiting. One millisecond short nothing may
        // happen; the next one has to end the request.
        f.clock->advance(lb::TranslationClient::kTimeoutMs - 1);
        QCOMPARE(ended.size(), 0);
        f.clock->advance(1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
        QVERIFY(frame->targetBox()->toPlainText().isEmpty());
        QVERIFY(frame->translateButton()->isEnabled());
        // The constant is in milliseconds and the message speaks in seconds, hence the division by
        // 1000.
        QCOMPARE(f.dialogs->last().text, lb::translation::noAnswerInTime(lb::TranslationClient::kTimeoutMs / 1000));
    }

    void connectionCheckAfterStart_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("service answers") << true;
        QTest::newRow("nobody listens") << false;
    }
    void connectionCheckAfterStart() {
        QFETCH(bool, listening);
        Fixture f({}, listening ? QString() : QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        f.server.setAnswer(HttpAnswer::xml(V2Answer));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QSignalSpy checked(frame, &TReadTranFrame::connectionChecked);
        // Stopping one millisecond short of the delay shows that the check doesn't start early.
        // Once it does start it uses a real socket, so its result has to be waited for.
        f.clock->advance(TReadTranFrame::ConnectionCheckDelayMs - 1);
        QCoreApplication::processEvents(); // what is already queued runs first
        QCOMPARE(checked.size(), 0);
        f.clock->advance(1);
        QVERIFY(checked.wait(WaitMs));
        QCOMPARE(checked.at(0).at(0).toBool(), listening);
        // A working connection is reported by the signal alone; the user sees a dialog just when
        // the check fails.
        if (listening) {
            QCOMPARE(f.dialogs->shown().size(), 0);
        } else {
            QCOMPARE(f.dialogs->shown().size(), 1);
            QCOMPARE(f.dialogs->last().text, TReadTranFrame::NoConnection);
            QCOMPARE(f.dialogs->last().icon, lb::Dialogs::Icon::Warning);
        }
    }

    void checkBehindAFailedRequestAddsNoSecondMessage() {
        Fixture f({}, QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QSignalSpy ended(frame, &TReadTranFrame::translationEnded);
        QSignalSpy checked(frame, &TReadTranFrame::connectionChecked);
        f.pressTranslate(frame, QStringLiteral("私は学生です。"));
        QVERIFY(ended.wait(WaitMs));
        // The request's failure message is already up when the clock moves on. A count still at 1
        // after the check shows that the check reported false through its signal without opening a
        // dialog.
        f.clock->advance(TReadTranFrame::RecheckDelayMs);
        QVERIFY(checked.wait(WaitMs));
        QCOMPARE(checked.at(0).at(0).toBool(), false);
        QCOMPARE(f.dialogs->shown().size(), 1); // the request's own failure
        QVERIFY(f.dialogs->last().text.contains(QStringLiteral("无法连接翻译服务器")));
    }

    // ---- languages, fonts, loading, layout, selection ----

    void languageBoxesInOrderAndSwap() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        // Joins each entry's caption and code, as in 日语=ja, so one list comparison covers the
        // order, the wording and the data together.
        const auto items = [](QComboBox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i) {
                out << box->itemText(i) + '=' + box->itemData(i).toString();
            }
            return out;
        };
        QCOMPARE(items(frame->sourceLanguageBox()),
                 QStringList({"日语=ja", "汉语（简体）=zh-CHS", "汉语（繁体）=zh-CHT"}));
        QCOMPARE(items(frame->targetLanguageBox()),
                 QStringList({"汉语（简体）=zh-CHS", "汉语（繁体）=zh-CHT", "日语=ja"}));
        const QString japaneseFace = lb::Fonts::japanese().family();
        const QString chineseFace = lb::Fonts::chinese().family();
        // If both languages had the same face, the font comparisons below would hold whatever the
        // frame did.
        QVERIFY(japaneseFace != chineseFace);
        QCOMPARE(frame->sourceBox()->font().family(), japaneseFace);
        QCOMPARE(frame->targetBox()->font().family(), chineseFace);

        // The swap goes by language and not by index, since the boxes are ordered differently.
        // Both start at index 0, Japanese into simplified Chinese, and end at index 1 in the
        // source box and index 2 in the target box.
        QTest::mouseClick(frame->swapButton(), Qt::LeftButton);
        QCOMPARE(frame->sourceLanguageBox()->currentText(), QStringLiteral("汉语（简体）"));
        QCOMPARE(frame->targetLanguageBox()->currentText(), QStringLiteral("日语"));
        QCOMPARE(frame->sourceBox()->font().family(), chineseFace);
        QCOMPARE(frame->targetBox()->font().family(), japaneseFace);

        // Traditional into simplified: both Chinese, both keep the Chinese face.
        frame->sourceLanguageBox()->setCurrentIndex(2);
        frame->targetLanguageBox()->setCurrentIndex(0);
        // Here the source goes from index 2 to 1 and the target from 0 to 1. Carrying the bare
        // indexes across would pick Japanese in both boxes.
        QTest::mouseClick(frame->swapButton(), Qt::LeftButton);
        QCOMPARE(frame->sourceLanguageBox()->currentText(), QStringLiteral("汉语（简体）"));
        QCOMPARE(frame->targetLanguageBox()->currentText(), QStringLiteral("汉语（繁体）"));
        QCOMPARE(frame->sourceBox()->font().family(), chineseFace);
        QCOMPARE(frame->targetBox()->font().family(), chineseFace);
    }

    void loadReadsEachEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString japanese = QStringLiteral("私は学生です。\n日本語を勉強しています。");
        const QString chinese = QStringLiteral("我是学生。\n我在学习日语。");
        QTest::newRow("UTF-8") << japanese.toUtf8() << japanese;
        QByteArray utf16("\xFF\xFE");
        // The low byte comes first, as the mark FF FE announces: 我, U+6211, becomes 11 62.
        for (const QChar c : chinese) {
            utf16 += char(c.unicode() & 0xFF);
            utf16 += char(c.unicode() >> 8);
        }
        QTest::newRow("UTF-16 with its mark") << utf16 << chinese;
        // The same texts as a Chinese and a Japanese Windows save them.
        QTest::newRow("GB18030") << QByteArray("\xCE\xD2\xCA\xC7\xD1\xA7\xC9\xFA\xA1\xA3\x0A\xCE\xD2\xD4\xDA\xD1\xA7"
                                               "\xCF\xB0\xC8\xD5\xD3\xEF\xA1\xA3")
                                 << chinese;
        // Like the GB18030 row, these bytes carry no mark, so the loader has to tell the two
        // encodings apart by the bytes themselves.
        QTest::newRow("Shift-JIS") << QByteArray("\x8E\x84\x82\xCD\x8A\x77\x90\xB6\x82\xC5\x82\xB7\x81\x42\x0A\x93\xFA"
                                                 "\x96\x7B\x8C\xEA\x82\xF0\x95\xD7\x8B\xAD\x82\xB5\x82\xC4\x82\xA2\x82"
                                                 "\xDC\x82\xB7\x81\x42")
                                   << japanese;
    }
    void loadReadsEachEncoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QVERIFY(!bytes.isEmpty());
        Fixture f;
        f.writeFile("text.txt", bytes);
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->sourceBox()->setPlainText(QStringLiteral("以前的文字"));
        // The answer is queued before the click because the click opens the file picker, which
        // takes its reply from this queue.
        f.dialogs->queueText(f.dir.filePath("text.txt"));
        QTest::mouseClick(frame->loadButton(), Qt::LeftButton);
        QCOMPARE(frame->sourceBox()->toPlainText(), text);
        QCOMPARE(f.dialogs->last().kind, QStringLiteral("open"));
        QVERIFY(f.dialogs->last().file.filter.contains("*.txt"));
    }

    void loadThatFailsKeepsTheText_data() {
        QTest::addColumn<bool>("chooses");
        QTest::newRow("no file chosen") << false;
        QTest::newRow("a picture, not a text") << true;
    }
    void loadThatFailsKeepsTheText() {
        QFETCH(bool, chooses);
        Fixture f;
        // The length is given because the data contains zero bytes; without it the array would end
        // at the first one, after eight bytes. The name ends in .txt, so the refusal has to come
        // from the content.
        f.writeFile("picture.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->sourceBox()->setPlainText(QStringLiteral("以前的文字"));
        // An empty optional stands for a picker that was cancelled, which has to leave the text
        // alone without a message.
        f.dialogs->queueText(chooses ? std::optional<QString>(f.dir.filePath("picture.txt")) : std::nullopt);
        QTest::mouseClick(frame->loadButton(), Qt::LeftButton);
        QCOMPARE(frame->sourceBox()->toPlainText(), QStringLiteral("以前的文字"));
        QCOMPARE(f.dialogs->shown().size(), chooses ? 2 : 1); // the picker, and the reason when refused
        if (chooses) {
            QCOMPARE(f.dialogs->last().kind, QStringLiteral("message"));
        }
    }

    void sourceTakes45PercentOfTheTextArea_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("400") << 400;
        QTest::newRow("333 rounds down") << 333; // 149.85 -> 150
        QTest::newRow("501") << 501;             // 225.45 -> 225
    }
    void sourceTakes45PercentOfTheTextArea() {
        QFETCH(int, height);
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QWidget* area = frame->textArea();
        area->setMinimumSize(0, 0);
        area->setFixedHeight(height);
        area->resize(600, height);
        QCoreApplication::sendPostedEvents();
        // The layout may settle the size only after further events, so the height is polled before
        // the two parts are measured.
        QTRY_COMPARE(area->height(), height);
        QWidget* top = frame->sourceBox()->parentWidget();
        QWidget* bottom = frame->targetBox()->parentWidget();
        QCOMPARE(top->height(), int(std::lround(height * 0.45)));
        QCOMPARE(bottom->y(), top->height());
        // The lower part takes whatever the rounding leaves, so no pixel is lost or counted twice:
        // 400 gives 180 and 220, and 501 gives 225 and 276.
        QCOMPARE(top->height() + bottom->height(), height);
    }

    void mouseSelectionIsCaptured_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("captured");
        // Positions 3 to 8 of the text are a space, 学生です and another space. The captured text has
        // to come back with both blanks trimmed off.
        QTest::newRow("ticked, a word with spaces") << true << 3 << 6 << "学生です";
        QTest::newRow("ticked, no selection") << true << 0 << 0 << "";
        QTest::newRow("not ticked") << false << 3 << 6 << "";
    }
    void mouseSelectionIsCaptured() {
        QFETCH(bool, ticked);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, captured);
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->mouseReadBox()->setChecked(ticked);
        QPlainTextEdit* box = frame->targetBox();
        box->setPlainText(QStringLiteral("私は、 学生です 。"));
        // A press alone moves the choice to this box and its caption button, whether or not the
        // reading of selections is ticked.
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(frame->chosenBox(), TReadTranFrame::Box::Target);
        QVERIFY(f.control<QRadioButton>("TargetCaption")->isChecked());
        QVERIFY(!f.control<QRadioButton>("SourceCaption")->isChecked());
        // The selection is set through the cursor between press and release. Dragging by pixels
        // would make the chosen characters depend on the font's widths.
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(frame->capturedSelection(), captured);
        if (!captured.isEmpty()) {
            QCOMPARE(frame->capturedBox(), TReadTranFrame::Box::Target);
        }
        QTest::mousePress(frame->sourceBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(frame->chosenBox(), TReadTranFrame::Box::Source);
        QVERIFY(f.control<QRadioButton>("SourceCaption")->isChecked());
        QVERIFY(!f.control<QRadioButton>("TargetCaption")->isChecked());
    }

    // ---- reading aloud ----

    void textIsCutIntoPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Each piece keeps its closing mark, and no blank after the mark is needed to cut.
        QTest::newRow("Japanese sentences") << "私は学生です。あなたは？はい！"
                                             << QStringList{"私は学生です。", "あなたは？", "はい！"};
        QTest::newRow("lines and blanks") << "  こんにちは\n\n\r\n  さようなら  "
                                          << QStringList{"こんにちは", "さようなら"};
        // A piece without anything to pronounce is dropped, so text made up of marks gives an
        // empty list, not silent pieces.
        QTest::newRow("marks alone are dropped") << "。。！\n…" << QStringList{};
        QTest::newRow("a period before a space, not inside a number")
            << "It costs 3.5 yuan. Thanks." << QStringList{"It costs 3.5 yuan.", "Thanks."};
        // A comma doesn't cut a short sentence; compare the long one in the last row.
        QTest::newRow("Chinese") << "我是学生，你呢？我也是。" << QStringList{"我是学生，你呢？", "我也是。"};
        const QString clause = QStringLiteral("日本語の勉強はとても楽しいです");
        // The clause has 15 characters, so four of them with their marks make a sentence of 64.
        // That is long enough to be cut at the commas, and each comma stays with the piece before
        // it.
        const QString longOne = clause + "、" + clause + "、" + clause + "、" + clause + "。";
        QTest::newRow("a long sentence is cut at its commas")
            << longOne << QStringList{clause + "、", clause + "、", clause + "、", clause + "。"};
    }
    void textIsCutIntoPieces() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(lb::readtran::splitSentences(text), pieces);
    }

    void numbersAreSpelledOut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("japanese");
        QTest::addColumn<QString>("chinese");
        // Both columns matter in this table: spellNumbers takes the voice as well, and the same
        // digits can be read differently in the two languages.
        QTest::newRow("one digit") << "7時" << "七時" << "七時";
        QTest::newRow("ten and teens") << "10,15" << "十,十五" << "十,十五";
        // Chinese speaks a 零 for the empty hundreds place, while Japanese passes over it.
        QTest::newRow("a year") << "2024年" << "二千二十四年" << "二千零二十四年";
        // Japanese drops the one before hundred and ten, but Chinese says both. A Chinese number
        // that begins with ten drops it too, as 十五 in the row for the teens shows.
        QTest::newRow("hundreds with a one") << "110円" << "百十円" << "一百一十円";
        // Three zeros in a row give a single 零 in Chinese. Japanese keeps the one before 万, though
        // it drops it before 百.
        QTest::newRow("zeros across the ten thousands") << "10005" << "一万五" << "一万零五";
        QTest::newRow("hundred millions") << "300000000" << "三億" << "三亿";
        QTest::newRow("full-width digits") << "３人" << "三人" << "三人";
        QTest::newRow("zero alone") << "0" << "零" << "零";
        // The whole part is read as a number, then 点, then the decimals. In the next row no digit
        // follows the point, so it stays as it is.
        QTest::newRow("a decimal") << "3.5キロ" << "三点五キロ" << "三点五キロ";
        QTest::newRow("a sentence's full stop is no decimal point") << "5. はい" << "五. はい" << "五. はい";
        QTest::newRow("a leading zero: digit by digit") << "090" << "零九零" << "零九零";
        // These 13 digits are read one by one, whereas the nine digits of 300000000 above are
        // still read as a value.
        QTest::newRow("too long: digit by digit") << "1234567890123" << "一二三四五六七八九零一二三"
                                                  << "一二三四五六七八九零一二三";
    }
    void numbersAreSpelledOut() {
        QFETCH(QString, text);
        QFETCH(QString, japanese);
        QFETCH(QString, chinese);
        QCOMPARE(lb::readtran::spellNumbers(text, lb::speech::Voice::Japanese), japanese);
        QCOMPARE(lb::readtran::spellNumbers(text, lb::speech::Voice::Chinese), chinese);
    }

    void readsEachPieceInTheBoxLanguage_data() {
        QTest::addColumn<int>("box"); // 1 source, 2 target
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        QTest::newRow("Japanese source") << 1 << "私は学生です。今日はいい天気です。" << 2;
        QTest::newRow("Chinese target") << 2 << "我是学生。你好！" << 2;
        QTest::newRow("numbers in both") << 1 << "毎朝7時に起きます。2024年です。" << 2;
    }
    void readsEachPieceInTheBoxLanguage() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(int, pieces);
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QPlainTextEdit* edit = box == 1 ? frame->sourceBox() : frame->targetBox();
        edit->setPlainText(text);
        // Pressing in the box is what chooses it for reading, and its language decides the voice.
        QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        // The state changes within the click itself, before the first piece has been synthesised,
        // so a second start is barred at once.
        QVERIFY(frame->reading());
        QVERIFY(f.context->autoPlaying() || f.shell().AutoPlaying);
        QVERIFY(!frame->startButton()->isEnabled());
        QVERIFY(frame->stopButton()->isEnabled());
        const QByteArrayList clips = f.playToTheEnd(frame);

        QCOMPARE(clips.size(), pieces);
        for (const QByteArray& clip : clips) {
            QVERIFY(isWav(clip));
        }
        QVERIFY(!frame->reading());
        QVERIFY(frame->startButton()->isEnabled());
        QVERIFY(!frame->stopButton()->isEnabled());
        QVERIFY(!f.shell().AutoPlaying);
        QCOMPARE(f.dialogs->shown().size(), 0);
        QVERIFY(frame->lastMp3().isEmpty()); // "转换MP3" not ticked
    }

    void slowerTempoGivesLongerSpeech() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->sourceBox()->setPlainText(QStringLiteral("私は学生です。"));
        qint64 sizes[2] = {};
        for (int i = 0; i < 2; ++i) {
            // The first pass reads at 0 and the second at -50. The text is a single sentence, so
            // each pass gives one clip, and the byte sizes can stand for the durations.
            frame->speedSlider()->setValue(i == 0 ? 0 : -50);
            QTest::mouseClick(frame->startButton(), Qt::LeftButton);
            const QByteArrayList clips = f.playToTheEnd(frame);
            QCOMPARE(clips.size(), 1);
            sizes[i] = clips[0].size();
        }
        // The slower reading has to be more than half as long again. The wide margin keeps this
        // from passing on small differences between two runs.
        QVERIFY2(sizes[1] > sizes[0] * 3 / 2, qPrintable(QStringLiteral("%1 vs %2").arg(sizes[1]).arg(sizes[0])));
    }

    void selectionIsReadInItsBoxLanguage() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->mouseReadBox()->setChecked(true);
        frame->sourceBox()->setPlainText(QStringLiteral("私は学生です。今日はいい天気です。"));
        QPlainTextEdit* target = frame->targetBox();
        target->setPlainText(QStringLiteral("我是学生。今天天气很好。"));
        QTest::mousePress(target->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTextCursor cursor = target->textCursor();
        cursor.setPosition(0);
        // Positions 0 to 5 cover 我是学生。 with its full stop, which makes exactly one piece.
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        target->setTextCursor(cursor);
        QTest::mouseRelease(target->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The captured selection outlives this press and goes before the newly chosen box when
        // reading starts.
        QTest::mousePress(frame->sourceBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); // the source is chosen

        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        const QByteArrayList clips = f.playToTheEnd(frame);
        QCOMPARE(clips.size(), 1); // the selection "我是学生。", not the source's two sentences
        QCOMPARE(f.dialogs->shown().size(), 0); // the Chinese voice read it (the Japanese one refuses Hanzi)
    }

    void textTheVoiceCannotReadSaysSo() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        frame->sourceBox()->setPlainText(QStringLiteral("Hello world."));
        QSignalSpy ended(frame, &TReadTranFrame::readingEnded);
        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        QVERIFY(ended.wait(WaitMs));
        // Nothing was synthesised, so nothing may reach the player, yet the reading still has to
        // end and give the start button back.
        QCOMPARE(f.player->startCount(lb::channel::Study), 0);
        QCOMPARE(f.dialogs->shown().size(), 1);
        QVERIFY(f.dialogs->last().text.startsWith(QStringLiteral("这段文字无法朗读")));
        QVERIFY(frame->startButton()->isEnabled());
    }

    void stopEndsTheReadingAtOnce() {
        Fixture f;
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QString text;
        // Thirty sentences keep the worker busy long after the first has begun to play, so the
        // stop falls in the middle of its work.
        for (int i = 0; i < 30; ++i) {
            text += QStringLiteral("私は毎日日本語を勉強しています。");
        }
        frame->sourceBox()->setPlainText(text);
        auto* worker = frame->findChild<lb::readtran::ReadAloud*>();
        QVERIFY(worker != nullptr);
        // The frame and its worker end at different times: the frame is idle as soon as stop is
        // clicked, while the worker reports later through this signal.
        QSignalSpy workerDone(worker, &lb::readtran::ReadAloud::finished);
        QSignalSpy started(f.player.get(), &lb::FakePlayer::started);
        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        QVERIFY(started.wait(WaitMs));
        QVERIFY(f.player->playing(lb::channel::Study));

        QTest::mouseClick(frame->stopButton(), Qt::LeftButton);
        // Checked without waiting in between, so the stop has to take effect within the click and
        // not when the worker finishes.
        QVERIFY(!f.player->playing(lb::channel::Study));
        QVERIFY(!frame->reading());
        QVERIFY(!f.shell().AutoPlaying);
        QVERIFY(frame->startButton()->isEnabled());
        QVERIFY(workerDone.wait(WaitMs));
        const auto result = workerDone.at(0).at(0).value<lb::readtran::ReadAloudResult>();
        QVERIFY(result.stopped);
        // Fewer than all 30 sentences shows that the worker broke off instead of finishing its
        // work unheard.
        QVERIFY(result.spoken < 30);
        QCOMPARE(f.player->startCount(lb::channel::Study), 1); // nothing more was played after the stop
    }

    void mp3IsWrittenFromTheReading() {
        Fixture f;
        // 800 samples at 8000 Hz in one channel make a tenth of a second of sound, enough to give
        // the effect a real file to play.
        f.writeFile("ok.wav", lb::wavBytes(std::vector<qint16>(800, 1000), 8000, 1));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        QVERIFY(!frame->folderRow()->isVisible());
        QTest::mouseClick(frame->mp3Box(), Qt::LeftButton);
        QVERIFY(frame->folderRow()->isVisible());
        // Canonical paths are compared because the setting ends in a slash and a temporary folder
        // may be reached through a symbolic link.
        QCOMPARE(QDir(frame->folderRow()->folder()).canonicalPath(), QDir(f.dir.filePath("out")).canonicalPath());
        frame->sourceBox()->setPlainText(QStringLiteral("こんにちは。さようなら。"));
        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        QCOMPARE(f.playToTheEnd(frame).size(), 2);

        const QString mp3 = frame->lastMp3();
        // The file name comes from the text that was read, with its full stops removed.
        QCOMPARE(QFileInfo(mp3).fileName(), QStringLiteral("こんにちはさようなら.mp3"));
        QCOMPARE(QFileInfo(mp3).dir().canonicalPath(), QDir(f.dir.filePath("out")).canonicalPath());
        lb::AudioFileReader reader;
        QVERIFY(reader.open(mp3, lb::audiofile::Mp3));
        QCOMPARE(reader.sampleRate(), 44100);
        QCOMPARE(reader.channels(), 2);
        QVERIFY(reader.durationMs() > 500);
        int loudest = 0;
        // One second of 16-bit stereo at 44100 Hz takes 44100 * 4 = 176400 bytes. An empty block
        // marks the end of the file.
        for (QByteArray block = reader.readBlock(44100 * 4); !block.isEmpty(); block = reader.readBlock(44100 * 4)) {
            const auto* samples = reinterpret_cast<const qint16*>(block.constData());
            for (qsizetype i = 0; i < block.size() / 2; ++i) {
                // The sample is widened to int before taking its absolute value, since 32768, the
                // opposite of the lowest 16-bit sample, has no place in 16 bits.
                loudest = std::max(loudest, std::abs(int(samples[i])));
            }
        }
        // The peak shows that the file holds audible sound; a file of silence would pass the
        // checks on rate, channels and duration.
        QVERIFY2(loudest > 2000, qPrintable(QString::number(loudest)));
        // "ok.wav" on channel 2 when the MP3 is made.
        QCOMPARE(f.player->startCount(lb::channel::Effects), 1);
        QVERIFY(f.player->clipFile(lb::channel::Effects).endsWith(lb::effects::Ok, Qt::CaseInsensitive));

        // The same text again gets a name of its own.
        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        // The second reading is played through as well, because the new file name is read from the
        // frame once that reading has ended.
        f.playToTheEnd(frame);
        QCOMPARE(QFileInfo(frame->lastMp3()).fileName(), QStringLiteral("こんにちはさようなら-2.mp3"));
        QVERIFY(QFileInfo::exists(mp3));
    }

    void mp3ThatCannotBeMadeSaysSoAndStillReads() {
        Fixture f;
        // The sound file is supplied here too, so the count of zero on the effects channel at the
        // end can't be put down to a missing file.
        f.writeFile("ok.wav", lb::wavBytes(std::vector<qint16>(800, 1000), 8000, 1));
        TReadTranFrame* frame = f.open();
        QVERIFY(frame != nullptr);
        // A plain file already holds this name, so no folder can be created there and the MP3 has
        // no place to go.
        f.writeFile("blocked", "a file where the folder should be");
        frame->folderRow()->setFolder(f.dir.filePath("blocked") + '/');
        frame->mp3Box()->setChecked(true);
        frame->sourceBox()->setPlainText(QStringLiteral("こんにちは。"));
        QTest::mouseClick(frame->startButton(), Qt::LeftButton);
        // The piece still reaches the player, so failing to write the file must not cut the
        // reading short.
        QCOMPARE(f.playToTheEnd(frame).size(), 1);
        QVERIFY(frame->lastMp3().isEmpty());
        QCOMPARE(f.dialogs->shown().size(), 1);
        QCOMPARE(f.dialogs->last().text, lb::readtran::mp3CannotCreate());
        QCOMPARE(f.dialogs->last().icon, lb::Dialogs::Icon::Error);
        QCOMPARE(f.player->startCount(lb::channel::Effects), 0);
    }
};

// With the widgets module in use this macro creates a QApplication, which the frames need. The
// .moc include after it is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(ReadTranTest)
#include "test_readtran.moc"
