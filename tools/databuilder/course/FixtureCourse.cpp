#include "FixtureCourse.h"

#include "Clips.h"
#include "Kana.h"
#include "SoundMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace lb::databuilder {

namespace {

bool writeText(const QString& path, const QString& text, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        }
        return false;
    }
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        }
        return false;
    }
    return true;
}

QString tsv(const QStringList& header, const std::vector<QStringList>& rows) {
    QString text = header.join(u'\t') + u'\n';
    for (const QStringList& row : rows) {
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

QString page(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta "
                          "charset=\"utf-8\"><title>%1</title><style>body{margin:1em}</style>"
                          "</head>\n<body>\n%2\n</body></html>\n")
        .arg(title, body);
}

// A tone for a recording: its pitch follows the item, so two clips differ.
QByteArray toneFor(int n) {
    return toneWav(350, 300.0 + 7.0 * (n % 97));
}

} // namespace

FixtureCourse FixtureCourse::small() {
    FixtureCourse c;
    FixtureBook words{QStringLiteral("测试词库"), QStringLiteral("csck.dat"), {}, {}};
    const QString unit = QStringLiteral("测试单元");
    const QString lesson = QStringLiteral("测试第1课");
    words.words = {
        {unit,
         lesson,
         QStringLiteral("学生"),
         QStringLiteral("がくせい"),
         {},
         QStringLiteral("⓪"),
         QStringLiteral("名"),
         QStringLiteral("学生"),
         QStringLiteral("xue2 sheng1")},
        {unit,
         lesson,
         {},
         QStringLiteral("これ"),
         {},
         QStringLiteral("⓪"),
         QStringLiteral("代"),
         QStringLiteral("这个"),
         QStringLiteral("zhe4 ge5")},
        {unit,
         lesson,
         QStringLiteral("先生"),
         QStringLiteral("せんせい"),
         {},
         QStringLiteral("③"),
         QStringLiteral("名"),
         QStringLiteral("老师；先生"),
         QStringLiteral("lao3 shi1 xian1 sheng5")},
    };
    FixtureBook sentences{QStringLiteral("测试句子"), QStringLiteral("csjz.dat"), {}, {}};
    const QString sentenceUnit = QStringLiteral("测试句子单元");
    const QString talk = QStringLiteral("测试会话");
    sentences.sentences = {
        {sentenceUnit, talk, QStringLiteral("おはようございます。"), QStringLiteral("おはようございます。"),
         QStringLiteral("早上好。"), QStringLiteral("zao3 shang5 hao3")},
        {sentenceUnit, talk, QStringLiteral("これは本です。"), QStringLiteral("これはほんです。"),
         QStringLiteral("这是书。"), QStringLiteral("zhe4 shi4 shu1")},
    };
    c.wordBooks.push_back(words);
    c.sentenceBooks.push_back(sentences);
    return c;
}

bool FixtureCourse::write(const QString& contentFolder, QString* error) const {
    const QDir root(contentFolder);
    const QString audio = root.filePath(QStringLiteral("audio"));
    int tone = 0;
    const auto record = [&](const QString& kind, const QString& key) {
        const bool spoken = kind == QLatin1String("kana") ? spokenKana.contains(key) : speakCourseClips;
        return spoken || writeBytes(QDir(audio).filePath(kind + u'/' + key + QStringLiteral(".wav")),
                                    toneFor(tone++), error);
    };

    // Install settings and samples.
    if (!writeText(
            root.filePath(QStringLiteral("install/Lingobird.ini")),
            QStringLiteral(
                "[Cipher]\nWordKey=%1\nSentenceKey=%2\n[Translation]\nHost=translate.invalid\nAppId=%3\n"
                "[Maker]\nHomePage=https://lingobird.invalid/\nSupportMail=support@lingobird.invalid\n")
                .arg(wordKey, sentenceKey, appId),
            error) ||
        !writeText(root.filePath(QStringLiteral("install/samples.tsv")),
                   tsv({"File", "Language", "Text", "Reading"},
                       {{"Data\\Jap.MP3", "ja", "こんにちは。", "こんにちは。"},
                        {"Data\\Chi.mp3", "zh", "你好。", "ni3 hao3"}}),
                   error) ||
        !record(QStringLiteral("samples"), QStringLiteral("Jap")) ||
        !record(QStringLiteral("samples"), QStringLiteral("Chi"))) {
        return false;
    }

    // Catalogues and books.
    for (const bool isWords : {true, false}) {
        const std::vector<FixtureBook>& books = isWords ? wordBooks : sentenceBooks;
        std::vector<QStringList> catalogue;
        for (const FixtureBook& book : books) {
            catalogue.push_back({book.name, book.dbFileName});
            std::vector<QStringList> rows;
            std::map<QString, int> numberInLesson;
            const bool spokenColumn = std::any_of(book.words.begin(), book.words.end(),
                                                  [](const auto& w) { return !w.spoken.isEmpty(); }) ||
                                      std::any_of(book.sentences.begin(), book.sentences.end(),
                                                  [](const auto& s) { return !s.spoken.isEmpty(); });
            for (const FixtureWord& w : book.words) {
                const QString roman =
                    w.roman.isEmpty() ? kanaToRomaji(w.jiaMing).value_or(QString()) : w.roman;
                rows.push_back(
                    {w.unit, w.lesson, w.hanZhi, w.jiaMing, roman, w.tone, w.ciXing, w.ciYi, w.ciYiPinyin});
                if (spokenColumn) {
                    rows.back() << w.spoken;
                }
                WordSource source;
                source.dbFileName = book.dbFileName;
                source.lesson = w.lesson;
                source.jiaMing = w.jiaMing;
                if (!record(QStringLiteral("words"), wordRecordingKey(source, true)) ||
                    !record(QStringLiteral("words"), wordRecordingKey(source, false))) {
                    return false;
                }
            }
            for (const FixtureSentence& s : book.sentences) {
                rows.push_back({s.unit, s.lesson, s.juZi, s.reading, s.juYi, s.juYiPinyin});
                if (spokenColumn) {
                    rows.back() << s.spoken;
                }
                SentenceSource source;
                source.dbFileName = book.dbFileName;
                source.lesson = s.lesson;
                source.numberInLesson = ++numberInLesson[s.lesson];
                if (!record(QStringLiteral("sentences"), sentenceRecordingKey(source, true)) ||
                    !record(QStringLiteral("sentences"), sentenceRecordingKey(source, false))) {
                    return false;
                }
            }
            const QString stem = QFileInfo(book.dbFileName).completeBaseName();
            const QString file = isWords ? QStringLiteral("words/%1.tsv").arg(stem)
                                         : QStringLiteral("sentences/%1.tsv").arg(stem);
            QStringList header = isWords
                                     ? QStringList{"Unit", "Lesson", "HanZhi", "JiaMing",   "Roman",
                                                   "Tone", "CiXing", "CiYi",   "CiYiPinyin"}
                                     : QStringList{"Unit", "Lesson", "JuZi", "Reading", "JuYi", "JuYiPinyin"};
            if (spokenColumn) {
                header << rules::SpokenColumn;
            }
            if (!writeText(root.filePath(file), tsv(header, rows), error)) {
                return false;
            }
        }
        catalogue.push_back({isWords ? QStringLiteral("用户词库") : QStringLiteral("用户句子"),
                             QStringLiteral("u_Data.dat")});
        if (!writeText(root.filePath(isWords ? QStringLiteral("catalogue/word-books.tsv")
                                             : QStringLiteral("catalogue/sentence-books.tsv")),
                       tsv({"Book", "DBFileName"}, catalogue), error)) {
            return false;
        }
    }

    // The kana chart: every kana with a short document and two example words.
    std::vector<QStringList> kana;
    std::vector<QStringList> examples;
    for (const ChartKana& k : kanaChart()) {
        kana.push_back({k.code, k.type, k.hiragana, k.katakana, k.romaji});
        examples.push_back({k.code, k.hiragana, k.hiragana, QStringLiteral("例词")});
        examples.push_back({k.code, k.hiragana + QStringLiteral("い"), k.hiragana + QStringLiteral("い"),
                            QStringLiteral("例词二")});
        if (!writeText(
                root.filePath(QStringLiteral("kana/fayin/%1.html").arg(k.code)),
                QStringLiteral("<h3>%1（%2）</h3>\n<p>读作 %3。</p>\n").arg(k.hiragana, k.katakana, k.romaji),
                error) ||
            !record(QStringLiteral("kana"), k.code)) {
            return false;
        }
    }
    if (!writeText(root.filePath(QStringLiteral("kana/kana.tsv")),
                   tsv({"ChaXunBZ", "Type", "PingJia", "PianJia", "LuoMa"}, kana), error) ||
        !writeText(root.filePath(QStringLiteral("kana/examples.tsv")),
                   tsv({"ChaXunBZ", "Japanese_HanZhi", "Japanese_JiaMing", "Chinese"}, examples), error)) {
        return false;
    }

    // Two documents in each tree: pronunciation documents open from level 1, grammar documents from level 2.
    const QStringList treeHeader{"Key", "Parent", "List", "File"};
    if (!writeText(
            root.filePath(QStringLiteral("documents/pronunciation/tree.tsv")),
            tsv(treeHeader,
                {{"1", "", "语音入门", ""}, {"2", "1", "清音", "p1.html"}, {"3", "1", "声调", "p2.html"}}),
            error) ||
        !writeText(root.filePath(QStringLiteral("documents/pronunciation/p1.html")),
                   QStringLiteral("<h2>清音</h2>\n<p>清音的发音。</p>\n"), error) ||
        !writeText(root.filePath(QStringLiteral("documents/pronunciation/p2.html")),
                   QStringLiteral("<h2>声调</h2>\n<p>声调的规则。</p>\n"), error) ||
        !writeText(root.filePath(QStringLiteral("documents/grammar/tree.tsv")),
                   tsv(treeHeader, {{"1", "", "日语语法", ""},
                                    {"2", "1", "助词", ""},
                                    {"3", "2", "は的用法", "g1.html"},
                                    {"4", "2", "を的用法", "g2.html"}}),
                   error) ||
        !writeText(root.filePath(QStringLiteral("documents/grammar/g1.html")),
                   QStringLiteral("<h2>は</h2>\n<p>提示主题。</p>\n"), error) ||
        !writeText(root.filePath(QStringLiteral("documents/grammar/g2.html")),
                   QStringLiteral("<h2>を</h2>\n<p>表示宾语。</p>\n"), error)) {
        return false;
    }
    return writeText(root.filePath(QStringLiteral("help/Main.htm")),
                     page(QStringLiteral("帮助"),
                          QStringLiteral("<h1>灵鸟日语帮助</h1>\n<p><a href=\"words.htm\">单词</a></p>")),
                     error) &&
           writeText(root.filePath(QStringLiteral("help/words.htm")),
                     page(QStringLiteral("单词"),
                          QStringLiteral("<h1>单词</h1>\n<p><a href=\"Main.htm\">返回</a></p>")),
                     error);
}

BuildReport buildFixture(const FixtureCourse& course, const QString& folder, BuildOptions options) {
    const QDir root(folder);
    QString error;
    if (!course.write(root.filePath(QStringLiteral("content")), &error)) {
        BuildReport report;
        report.problems << error;
        return report;
    }
    options.contentFolder = root.filePath(QStringLiteral("content"));
    if (options.programFolder.isEmpty()) {
        options.programFolder = root.filePath(QStringLiteral("program"));
    }
    if (options.cacheFolder.isEmpty()) {
        options.cacheFolder = root.filePath(QStringLiteral("cache"));
    }
    return buildDeliveredData(options);
}

} // namespace lb::databuilder
