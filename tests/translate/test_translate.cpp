/*
 * Checks the translation client against a real HTTP exchange on the local machine, for both kinds
 * of service it can speak to. Most tests set an answer on a LocalHttpServer, build the client's
 * configuration from install settings that point at that server, run one translation and then
 * compare the result and the request the server recorded. The reading of settings and the parsing
 * of V2 answers are also tested directly, without a connection. Each test makes its own server and
 * client, so nothing carries over between rows. The timeout test alone replaces the program's
 * clock and must put it back.
 */
#include "LocalHttpServer.h"

#include "base/Clock.h"
#include "storage/InstallSettings.h"
#include "translate/TranslationClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using lb::TranslationClient;
using lb::TranslationProvider;
using lb::TranslationResult;
using lbtest::HttpAnswer;
using lbtest::LocalHttpServer;
namespace language = lb::language;

// Lets a TranslationResult be kept in a QVariant, which is how QSignalSpy hands back the argument
// of finished().
Q_DECLARE_METATYPE(lb::TranslationResult)

namespace {

// Goes into the V2 query as it stands; being only digits and letters it needs no percent-encoding
// there.
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// An empty provider leaves the choice to translationConfig(), which then takes V2. The app id is
// set for either provider.
lb::InstallSettings settingsFor(const QString& host, const QString& provider = {}) {
    lb::InstallSettings s;
    s.translationHost = host;
    s.translationAppId = kAppId;
    s.translationProvider = provider;
    return s;
}

// A reading error is only printed here and the configuration is returned all the same, so the test
// fails at its own check with the cause already in the log.
lb::TranslationConfig configFor(const lb::InstallSettings& settings) {
    const lb::TranslationConfigResult read = lb::translationConfig(settings);
    if (!read.ok()) {
        qWarning() << read.error;
    }
    return read.config;
}

// Runs one translation to its end and returns what finished() carried.
TranslationResult translateOnce(TranslationClient& client, const QString& text, const QString& from,
                                const QString& to) {
    // Connected before translate() is called, so that no signal can be missed.
    QSignalSpy finished(&client, &TranslationClient::finished);
    // A refusal and a missing signal are turned into failed results, so callers need only check
    // ok() and see the cause in the error text.
    if (!client.translate(text, from, to)) {
        return TranslationResult::failure(QStringLiteral("refused"));
    }
    // The wait ends at the first finished(), or after ten seconds without one. The count then
    // catches a client that reported twice for one translation.
    if (!finished.wait(10000) || finished.size() != 1) {
        return TranslationResult::failure(QStringLiteral("no finished() or more than one"));
    }
    return finished.at(0).at(0).value<TranslationResult>();
}

// A V2 answer is an XML document whose root element holds the translation. The namespace on the
// root must not disturb the reading of its text.
const QByteArray kV2Answer =
    QStringLiteral(
        "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">我是学生。</string>")
        .toUtf8();

} // namespace

// Most tests are table-driven: the function ending in _data fills the rows, and the one with the
// plain name runs once for each row.
class TranslateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<lb::TranslationResult>(); }

    // The expected targets show that every UTF-8 byte of the text is percent-encoded with
    // lower-case hex digits, even letters and digits that would not need it. "a b" becomes
    // %61%20%62, and 学, whose bytes are E5 AD A6, becomes %e5%ad%a6.
    void v2RequestIsExactlyAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("target");
        const QByteArray prefix = "/V2/http.svc/Translate?appId=" + kAppId.toLatin1();
        QTest::newRow("letters and a space") << "a b" << language::Japanese << language::ChineseSimplified
                                             << prefix + "&text=%61%20%62&from=ja&to=zh-CHS";
        QTest::newRow("a Chinese character") << "学" << language::ChineseSimplified << language::Japanese
                                             << prefix + "&text=%e5%ad%a6&from=zh-CHS&to=ja";
        // Text made only of spaces is still sent, and sent whole: it is neither trimmed nor
        // refused.
        QTest::newRow("only spaces") << "   " << language::Japanese << language::ChineseTraditional
                                     << prefix + "&text=%20%20%20&from=ja&to=zh-CHT";
        QTest::newRow("kana, digits, reserved characters")
            << "あ1&=?/" << language::Japanese << language::ChineseSimplified
            << prefix + "&text=%e3%81%82%31%26%3d%3f%2f&from=ja&to=zh-CHS";
    }
    void v2RequestIsExactlyAsWritten() {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, target);
        LocalHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer(HttpAnswer::xml(kV2Answer));
        TranslationClient client(configFor(settingsFor(server.address())));

        const TranslationResult result = translateOnce(client, text, from, to);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.text, QStringLiteral("我是学生。"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().at(0).method, QByteArray("GET"));
        // The raw target is compared byte for byte, so a change in the order of the parameters or
        // in the case of the hex digits fails too.
        QCOMPARE(server.requests().at(0).target, target);
    }

    void v2AnswerTakesTheRootText_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("service's form") << kV2Answer << QStringLiteral("我是学生。");
        // The declaration before the root and the line break after it are accepted, and &amp;
        // comes back as a plain &.
        QTest::newRow("declaration, entities")
            << QByteArray("<?xml version=\"1.0\"?><string>a &amp; b</string>\n") << QStringLiteral("a & b");
        // An empty root is a valid translation with no text. A body with no bytes at all is an
        // error instead, as the failure table further down shows.
        QTest::newRow("empty translation") << QByteArray("<string/>") << QString();
        // Text inside child elements is joined with the text around it in document order: 今日は, 晴れ
        // and です become one sentence.
        QTest::newRow("text of children")
            << QByteArray("<r>今日は<b>晴れ</b>です</r>") << QStringLiteral("今日は晴れです");
    }
    void v2AnswerTakesTheRootText() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const TranslationResult result = lb::parseV2Answer(body);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.text, text);
    }

    void libreTranslateRequestAndAnswer_data() {
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // The rows pair the program's own language codes with those this service expects:
        // simplified Chinese is sent as zh, traditional as zt, and ja stays as it is.
        QTest::newRow("no key, ja to simplified")
            << "" << language::Japanese << language::ChineseSimplified << "ja"
            << "zh";
        QTest::newRow("key, traditional to ja")
            << "k-123" << language::ChineseTraditional << language::Japanese << "zt"
            << "ja";
    }
    void libreTranslateRequestAndAnswer() {
        QFETCH(QString, apiKey);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, source);
        QFETCH(QString, target);
        LocalHttpServer server;
        server.setAnswer(HttpAnswer::json(R"({"translatedText":"我是学生。"})"));
        // The address has a path and a final slash, and the request must still go to /lt/translate
        // without a doubled slash. The provider's name is in mixed case here and in lower case in
        // other tests, so case must not matter.
        lb::InstallSettings settings =
            settingsFor(server.address() + QStringLiteral("/lt/"), QStringLiteral("LibreTranslate"));
        settings.translationApiKey = apiKey;
        TranslationClient client(configFor(settings));

        const TranslationResult result = translateOnce(client, QStringLiteral("私は学生です。"), from, to);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.text, QStringLiteral("我是学生。"));

        QCOMPARE(server.requests().size(), 1);
        // The reference into the server's list stays valid because no further request arrives in
        // this test.
        const lbtest::HttpRequest& request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/lt/translate"));
        // Only the beginning is compared, which leaves room for a charset after the media type.
        QVERIFY(request.headers.value("content-type").startsWith("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value(QStringLiteral("q")).toString(), QStringLiteral("私は学生です。"));
        QCOMPARE(body.value(QStringLiteral("source")).toString(), source);
        QCOMPARE(body.value(QStringLiteral("target")).toString(), target);
        QCOMPARE(body.value(QStringLiteral("format")).toString(), QStringLiteral("text"));
        // Without a key the field has to be absent altogether, not present and empty.
        QCOMPARE(body.contains(QStringLiteral("api_key")), !apiKey.isEmpty());
        if (!apiKey.isEmpty()) {
            QCOMPARE(body.value(QStringLiteral("api_key")).toString(), apiKey);
        }
    }

    // Answers as servers and proxies send them: with a length, in chunks, up to the end of the connection.
    void answerFraming_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        // The chunk sizes are hexadecimal: 8 bytes, then 10, which is 16 bytes, the three of 书
        // among them. The cut falls inside the name "translatedText", so the chunks must be joined
        // before the JSON is read, and the extension after the semicolon must be ignored.
        QTest::newRow("chunked JSON")
            << "libretranslate"
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "8\r\n{\"transl\r\n10;ext=1\r\natedText\":\"\xe4\xb9\xa6\"}\r\n0\r\n\r\n")
            << QStringLiteral("书");
        // There is no length and there are no chunks, so the body ends where the connection does.
        // Here a close is the regular end, not an error.
        QTest::newRow("XML up to the end")
            << "v2"
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<string>\xe4\xb9\xa6</string>")
            << QStringLiteral("书");
        // The 100 answer is only an announcement and has to be skipped together with its blank
        // line. The 11 bytes that follow are the 9 of <a>ok</a> and a line break, which the XML
        // reader must tolerate.
        QTest::newRow("interim answer first") << "v2"
                                              << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
                                                            "Content-Length: 11\r\n\r\n<a>ok</a>\r\n")
                                              << QStringLiteral("ok");
    }
    void answerFraming() {
        QFETCH(QString, provider);
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        LocalHttpServer server;
        server.setAnswer(HttpAnswer::raw(raw));
        TranslationClient client(configFor(settingsFor(server.address(), provider)));
        const TranslationResult result =
            translateOnce(client, QStringLiteral("本"), language::Japanese, language::ChineseSimplified);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.text, text);
    }

    // The kind is carried as an int, which needs no metatype of its own. An "@" in an expected
    // message stands for the server's address, whose port is known only once the test runs.
    void eachFailureGivesItsMessage_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const int answer = int(HttpAnswer::Kind::Answer);
        const QString unrecognised = lb::translation::unrecognisedAnswer();
        // The HTML page sent with the error is not passed on: the V2 message carries only the
        // status. The JSON service's error text, in a later row, is included in its message.
        QTest::newRow("v2 HTTP error")
            << "v2" << answer << 400 << QByteArray("<html><body>Bad appId</body></html>")
            << lb::translation::httpError(400, {});
        QTest::newRow("v2 server error")
            << "v2" << answer << 503 << QByteArray() << lb::translation::httpError(503, {});
        QTest::newRow("v2 not XML") << "v2" << answer << 200 << QByteArray("我是学生。") << unrecognised;
        // The HTTP answer is complete here and only the XML inside it breaks off, so this counts
        // as an unrecognised answer and not as a lost connection.
        QTest::newRow("v2 broken XML") << "v2" << answer << 200 << QByteArray("<string>我是") << unrecognised;
        // An XML document has exactly one root, so the first element's text must not be taken when
        // a second root follows.
        QTest::newRow("v2 two roots")
            << "v2" << answer << 200 << QByteArray("<a>x</a><b>y</b>") << unrecognised;
        QTest::newRow("v2 empty body") << "v2" << answer << 200 << QByteArray() << unrecognised;
        QTest::newRow("JSON error answer")
            << "libretranslate" << answer << 400 << QByteArray(R"({"error":"ja is not supported"})")
            << lb::translation::httpError(400, QStringLiteral("ja is not supported"));
        QTest::newRow("JSON not JSON")
            << "libretranslate" << answer << 200 << QByteArray("<html/>") << unrecognised;
        QTest::newRow("JSON without the text")
            << "libretranslate" << answer << 200 << QByteArray(R"({"text":"x"})") << unrecognised;
        // A number is not turned into text: the field must be a JSON string.
        QTest::newRow("JSON text not a string")
            << "libretranslate" << answer << 200 << QByteArray(R"({"translatedText":3})") << unrecognised;
        QTest::newRow("JSON an array")
            << "libretranslate" << answer << 200 << QByteArray(R"(["x"])") << unrecognised;
        // The header promises 100 bytes but only the 8 of <string> arrive before the close. Unlike
        // an answer without a length, this one must be reported as incomplete.
        QTest::newRow("answer cut off")
            << "v2" << int(HttpAnswer::Kind::Raw) << 0
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<string>")
            << lb::translation::cannotConnect(
                   QStringLiteral("@"),
                   QStringLiteral("the connection closed before the answer was complete"));
        // "zz" is not a hexadecimal number, so the size of the first chunk cannot be read.
        QTest::newRow("broken chunks")
            << "libretranslate" << int(HttpAnswer::Kind::Raw) << 0
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n")
            << lb::translation::cannotConnect(QStringLiteral("@"),
                                              QStringLiteral("the server's answer is broken"));
        // The greeting ends in a blank line, so it looks like a finished header block; it is its
        // first line that shows it is not HTTP.
        QTest::newRow("not HTTP") << "v2" << int(HttpAnswer::Kind::Raw) << 0
                                  << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n")
                                  << lb::translation::cannotConnect(
                                         QStringLiteral("@"),
                                         QStringLiteral("the server's answer is not HTTP"));
    }
    void eachFailureGivesItsMessage() {
        QFETCH(QString, provider);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        LocalHttpServer server;
        // For the Raw rows the server sends the body alone, so their status of 0 and the content
        // type are never used.
        server.setAnswer({HttpAnswer::Kind(kind), status, "text/html", body});
        TranslationClient client(configFor(settingsFor(server.address(), provider)));
        const TranslationResult result =
            translateOnce(client, QStringLiteral("学生"), language::Japanese, language::ChineseSimplified);
        // Messages without an "@" pass through the replacement unchanged.
        QCOMPARE(result.error, QString(message).replace(QStringLiteral("@"), server.address()));
        QVERIFY(result.text.isEmpty());
        // A failure must leave the client free for the next translation.
        QVERIFY(!client.isBusy());
    }

    void noConnectionGivesItsMessage_data() {
        QTest::addColumn<bool>("serverCloses");
        QTest::newRow("nobody listening") << false;
        QTest::newRow("connection closed without an answer") << true;
    }
    void noConnectionGivesItsMessage() {
        QFETCH(bool, serverCloses);
        LocalHttpServer server;
        server.setAnswer(HttpAnswer::close());
        QString address = server.address();
        if (!serverCloses) {
            // Borrows a port from the system and gives it back, which yields an address where
            // nothing listens. The server above is still running but is not contacted in this row.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
            probe.close(); // the port is free: nobody answers there
        }
        TranslationClient client(configFor(settingsFor(address)));
        const TranslationResult result =
            translateOnce(client, QStringLiteral("学生"), language::Japanese, language::ChineseSimplified);
        // The reason at the end of the message comes from the network layer and can differ between
        // systems. Putting "@@" in its place and keeping what stands before the first "@" leaves
        // the fixed beginning with the address, and only that is compared.
        const QString expected =
            lb::translation::cannotConnect(address, QStringLiteral("@@")).section(u'@', 0, 0);
        QVERIFY2(result.error.startsWith(expected), qPrintable(result.error));
        QVERIFY(result.text.isEmpty());
    }

    void secondRequestWhileOneRunsIsRefused() {
        LocalHttpServer server;
        server.setAnswer(HttpAnswer::hold());
        TranslationClient client(configFor(settingsFor(server.address())));
        QSignalSpy finished(&client, &TranslationClient::finished);

        QVERIFY(client.translate(QStringLiteral("一"), language::Japanese, language::ChineseSimplified));
        // Waits until the server holds the first request, so the second call surely meets a client
        // that is in the middle of one.
        QTRY_COMPARE(server.requests().size(), 1);
        QVERIFY(client.isBusy());
        // The refusal shows in the return value alone; the single finished() counted below belongs
        // to the first text.
        QVERIFY(!client.translate(QStringLiteral("二"), language::Japanese, language::ChineseSimplified));

        server.release(HttpAnswer::xml("<string>一号</string>"));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<TranslationResult>().text, QStringLiteral("一号"));
        QCOMPARE(server.requests().size(), 1); // the second text was never sent
        QVERIFY(!client.isBusy());
        // The server is still set to hold, so this request gets no answer and is dropped when the
        // client goes out of scope. Only its acceptance is tested.
        QVERIFY(client.translate(QStringLiteral("三"), language::Japanese, language::ChineseSimplified));
    }

    // Time here is moved by hand, so the whole timeout passes without real waiting and the exact
    // millisecond can be checked.
    void slowServerHitsTheTimeoutOnTheProgramsClock() {
        lb::ManualClock clock;
        lb::Clock::setCurrent(&clock);
        // A failed QVERIFY returns from the function at once, so the guard is what puts the normal
        // clock back on every way out. Otherwise later tests would run on a clock that no longer
        // exists.
        const auto restoreClock = qScopeGuard([] { lb::Clock::setCurrent(nullptr); });
        LocalHttpServer server;
        server.setAnswer(HttpAnswer::hold());
        {
            TranslationClient client(configFor(settingsFor(server.address())));
            QSignalSpy finished(&client, &TranslationClient::finished);
            QVERIFY(
                client.translate(QStringLiteral("遅い"), language::Japanese, language::ChineseSimplified));
            // This wait runs on real time and lets the network work; the manual clock stands still
            // meanwhile, so none of the timeout is used up.
            QTRY_COMPARE(server.requests().size(), 1);

            // One millisecond before the limit the client must still be waiting. The next step of
            // 1 reaches the limit, and finished() has to be sent within that advance() call, as no
            // event loop runs before the count is checked.
            clock.advance(TranslationClient::kTimeoutMs - 1);
            QCOMPARE(finished.size(), 0);
            QVERIFY(client.isBusy());
            clock.advance(1);
            QCOMPARE(finished.size(), 1);
            const TranslationResult result = finished.at(0).at(0).value<TranslationResult>();
            QCOMPARE(result.error, lb::translation::noAnswerInTime(15));
            QVERIFY(result.text.isEmpty());
            QVERIFY(!client.isBusy());

            // A late answer changes nothing; the next request goes out.
            server.release(HttpAnswer::xml("<string>late</string>"));
            QCoreApplication::processEvents();
            QCOMPARE(finished.size(), 1);
            server.setAnswer(HttpAnswer::xml("<string>次</string>"));
            QVERIFY(client.translate(QStringLiteral("次"), language::Japanese, language::ChineseSimplified));
            QVERIFY(finished.wait(10000));
            // Index 1 is the second signal ever sent: the first was the timeout, and the late
            // answer added none.
            QCOMPARE(finished.at(1).at(0).value<TranslationResult>().text, QStringLiteral("次"));
        }
    }

    void settingsChooseServiceAndCodes_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("host name, v2 by default")
            << ""
            << "api.microsofttranslator.com"
            << "http://api.microsofttranslator.com" << int(TranslationProvider::V2)
            << QStringList{"ja", "zh-CHS", "zh-CHT"};
        // The scheme, the port and the path are kept and only the final slash is dropped, so that
        // the request's path can be joined on. "V2" in capitals is accepted as well.
        QTest::newRow("https address kept")
            << "V2"
            << "https://translate.example:8443/svc/"
            << "https://translate.example:8443/svc" << int(TranslationProvider::V2)
            << QStringList{"ja", "zh-CHS", "zh-CHT"};
        QTest::newRow("libretranslate codes")
            << "libretranslate"
            << "http://127.0.0.1:5000"
            << "http://127.0.0.1:5000" << int(TranslationProvider::LibreTranslate)
            << QStringList{"ja", "zh", "zt"};
    }
    void settingsChooseServiceAndCodes() {
        QFETCH(QString, provider);
        QFETCH(QString, host);
        QFETCH(QString, base);
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        const lb::TranslationConfigResult read = lb::translationConfig(settingsFor(host, provider));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.config.base.toString(), base);
        QCOMPARE(int(read.config.provider), kind);
        // The three codes are asked for in the same order as they stand in the row: Japanese,
        // simplified, traditional.
        QCOMPARE(read.config.serviceCode(language::Japanese), codes.at(0));
        QCOMPARE(read.config.serviceCode(language::ChineseSimplified), codes.at(1));
        QCOMPARE(read.config.serviceCode(language::ChineseTraditional), codes.at(2));

        // Codes set in the settings win.
        lb::InstallSettings own = settingsFor(host, provider);
        own.translationCodeZhChs = QStringLiteral("zh-Hans");
        QCOMPARE(lb::translationConfig(own).config.serviceCode(language::ChineseSimplified),
                 QStringLiteral("zh-Hans"));
    }

    // Each message names the section and the key at fault and quotes the value as it was entered,
    // so the user can find it in the settings.
    void unusableSettingsAreNamed_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown provider")
            << "deepl"
            << "h.example"
            << "翻译设置有误：[Translation] Provider=deepl 应为 v2 或 libretranslate。";
        QTest::newRow("no host") << "v2"
                                 << ""
                                 << "翻译设置有误：[Translation] Host= 不是可用的服务器地址。";
        QTest::newRow("not http")
            << "v2"
            << "ftp://h.example"
            << "翻译设置有误：[Translation] Host=ftp://h.example 不是可用的服务器地址。";
        // The client adds its own path, and for V2 its own query, to the address. An address that
        // already carries a query leaves no place for them and is refused.
        QTest::newRow("query in the address")
            << "v2"
            << "http://h.example/?x=1"
            << "翻译设置有误：[Translation] Host=http://h.example/?x=1 不是可用的服务器地址。";
    }
    void unusableSettingsAreNamed() {
        QFETCH(QString, provider);
        QFETCH(QString, host);
        QFETCH(QString, message);
        // No client is made: bad settings have to be found while they are read, before any request
        // is tried.
        QCOMPARE(lb::translationConfig(settingsFor(host, provider)).error, message);
    }

    // Reachable means that something answers over HTTP, whatever it says: even a 404 gives true.
    // False is reported when no connection can be made. In both cases the outcome comes through
    // the reachable() signal, which the spy awaits.
    void connectionCheck() {
        LocalHttpServer server;
        server.setAnswer({HttpAnswer::Kind::Answer, 404, "text/plain", "no page"});
        TranslationClient answering(configFor(settingsFor(server.address())));
        QSignalSpy yes(&answering, &TranslationClient::reachable);
        answering.checkConnection();
        QVERIFY(yes.wait(10000));
        QCOMPARE(yes.at(0).at(0).toBool(), true);
        // The check asks with HEAD, so it sends no text for translation.
        QCOMPARE(server.requests().at(0).method, QByteArray("HEAD"));

        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        // Once the probe is closed its port has no listener, so the second client must report
        // false.
        probe.close();
        TranslationClient silent(configFor(settingsFor(nobody)));
        QSignalSpy no(&silent, &TranslationClient::reachable);
        silent.checkConnection();
        QVERIFY(no.wait(10000));
        QCOMPARE(no.at(0).at(0).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TranslateTest)
#include "test_translate.moc"
