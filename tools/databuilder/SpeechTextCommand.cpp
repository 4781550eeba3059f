#include "Command.h"

#include "speech/ChineseReader.h"
#include "speech/JapaneseReader.h"

namespace lb::databuilder {

namespace {

const char* const kUsage =
    "Usage: lingobird-data speech-text [--zh] TEXT...\n"
    "Prints what the synthesiser is given for each TEXT, one line each: for Japanese the kana as said (the\n"
    "particles は, へ, を as ワ, エ, オ, long vowels as ー), for Chinese (--zh) the pinyin with tone "
    "digits.\n"
    "  私は学生です            ->  ワタシワガクセーデス\n"
    "  --zh 我觉得很好。        ->  wo3 jue2 de5 hen3 hao3.\n"
    "A course item whose reading the analysis gets wrong takes its spoken form from the Spoken column of "
    "its\n"
    "book (content/README.md). Exits 1 when a text cannot be read.\n";

int speechText(const QStringList& arguments, CommandIo& io) {
    QStringList texts = arguments;
    const bool chinese = texts.removeAll(QStringLiteral("--zh")) > 0;
    if (texts.isEmpty() || std::any_of(texts.begin(), texts.end(),
                                       [](const QString& t) { return t.startsWith(QLatin1String("--")); })) {
        io.err << kUsage;
        return UsageError;
    }
    QString error;
    const speech::JapaneseReader* japanese = chinese ? nullptr : speech::JapaneseReader::system(&error);
    const speech::ChineseReader* pinyin = chinese ? speech::ChineseReader::system(&error) : nullptr;
    if (japanese == nullptr && pinyin == nullptr) {
        io.err << "lingobird-data: " << error << '\n';
        return Failure;
    }
    int code = Success;
    for (const QString& text : texts) {
        const std::optional<QString> spoken =
            chinese ? pinyin->speakable(text, &error) : japanese->spoken(text, &error);
        if (spoken) {
            io.out << *spoken << '\n';
        } else {
            io.err << "lingobird-data: " << error << '\n';
            code = Failure;
        }
    }
    return code;
}

} // namespace

Command speechTextCommand() {
    return {QStringLiteral("speech-text"), QStringLiteral("print what the synthesiser is given for a text"),
            QLatin1String(kUsage), speechText};
}

} // namespace lb::databuilder
