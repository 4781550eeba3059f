#include "base/TextFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <iconv.h>

using lb::TextEncoding;

namespace {

// The text in a multi-byte encoding, as another program would have saved it.
QByteArray encodeWith(const QString& text, const char* encoding) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    QByteArray out(utf8.size() * 4 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!ok) {
        return {};
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray encode(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE") + encodeWith(text, "UTF-16LE");
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF") + encodeWith(text, "UTF-16BE");
    case TextEncoding::Gb18030:
        return encodeWith(text, "GB18030");
    case TextEncoding::ShiftJis:
        return encodeWith(text, "CP932");
    }
    return {};
}

const QString kJapanese = QStringLiteral("今日はいい天気ですね。\r\n日本語の勉強を続けましょう！");
const QString kChinese = QStringLiteral("这是一个中文句子，我们在学习日语。\n明天见。");

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detectsEachEncoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        const struct {
            const char* name;
            TextEncoding encoding;
        } encodings[] = {
            {"UTF-8", TextEncoding::Utf8},       {"UTF-8 with BOM", TextEncoding::Utf8Bom},
            {"UTF-16LE", TextEncoding::Utf16LE}, {"UTF-16BE", TextEncoding::Utf16BE},
            {"GB18030", TextEncoding::Gb18030},
        };
        for (const auto& e : encodings) {
            QTest::addRow("Japanese, %s", e.name) << kJapanese << int(e.encoding);
            QTest::addRow("Chinese, %s", e.name) << kChinese << int(e.encoding);
        }
        QTest::newRow("Japanese, Shift-JIS") << kJapanese << int(TextEncoding::ShiftJis);
        QTest::newRow("kanji only, Shift-JIS") << QStringLiteral("日本語") << int(TextEncoding::ShiftJis);
        QTest::newRow("katakana, Shift-JIS")
            << QStringLiteral("コンピューター") << int(TextEncoding::ShiftJis);
        QTest::newRow("Windows additions, Shift-JIS")
            << QStringLiteral("①番～③番") << int(TextEncoding::ShiftJis);
        QTest::newRow("two characters, GB18030") << QStringLiteral("学习") << int(TextEncoding::Gb18030);
        QTest::newRow("traditional, GB18030")
            << QStringLiteral("這是繁體中文。") << int(TextEncoding::Gb18030);
        QTest::newRow("outside GBK, GB18030") << QStringLiteral("𠮷野家的中文") << int(TextEncoding::Gb18030);
        QTest::newRow("ASCII") << QStringLiteral("Hello, world.\n") << int(TextEncoding::Utf8);
        QTest::newRow("Russian, UTF-8")
            << QStringLiteral("Привет, мир! Как дела?") << int(TextEncoding::Utf8);
        QTest::newRow("Greek, UTF-8") << QStringLiteral("Καλημέρα") << int(TextEncoding::Utf8);
        QTest::newRow("empty") << QString() << int(TextEncoding::Utf8);
    }
    void detectsEachEncoding() {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        const QByteArray bytes = encode(text, TextEncoding(encoding));
        QVERIFY(text.isEmpty() || !bytes.isEmpty()); // the test's own encoder knew every character

        // Through a real file, as "载 入" reads it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("课文.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const lb::TextFileResult read = lb::readTextFile(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.text, text);
        QCOMPARE(lb::textEncodingName(read.encoding), lb::textEncodingName(TextEncoding(encoding)));
    }

    void refusesWhatIsNoText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString notText = QStringLiteral("文件『x.txt』不是文本文件，无法载入。");
        const QString damaged = QStringLiteral("文件『x.txt』的文字编码有误，无法载入。");
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) << notText;
        QTest::newRow("control characters") << QByteArray("abc\x01\x02\x03\x04\x05 def") << notText;
        QTest::newRow("UTF-16 without BOM") << encodeWith(QStringLiteral("abc"), "UTF-16LE") << notText;
        QTest::newRow("UTF-16 cut in half") << QByteArray("\xFF\xFE\x61\x00\x62", 5) << damaged;
        QTest::newRow("UTF-16 lone surrogate") << QByteArray("\xFF\xFE\x00\xD8\x61\x00", 6) << damaged;
        QTest::newRow("UTF-16 holding NULs") << QByteArray("\xFF\xFE\x61\x00\x00\x00", 6) << notText;
        QTest::newRow("neither GB18030 nor Shift-JIS")
            << QByteArray("\x80\xFF\x80\xFF")
            << QStringLiteral(
                   "无法识别文件『x.txt』的文字编码（可用 UTF-8、UTF-16、GB18030 或 Shift-JIS）。");
    }
    void refusesWhatIsNoText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const lb::TextFileResult read = lb::decodeTextBytes(bytes, QStringLiteral("x.txt"));
        QVERIFY(!read.ok());
        QCOMPARE(read.error, message);
        QVERIFY(read.text.isEmpty());
    }

    void missingFile() {
        QTemporaryDir dir;
        const lb::TextFileResult read = lb::readTextFile(dir.filePath(QStringLiteral("没有.txt")));
        QCOMPARE(read.error, QStringLiteral("无法打开文件『没有.txt』。"));
        const lb::TextFileResult folder = lb::readTextFile(dir.path());
        QVERIFY(!folder.ok());
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "test_textfile.moc"
