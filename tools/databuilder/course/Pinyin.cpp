#include "Pinyin.h"

#include "Kana.h"

#include "speech/Pinyin.h"

#include <QRegularExpression>

namespace lb::databuilder {

namespace {

const QRegularExpression& tokenPattern() {
    static const QRegularExpression pattern(QStringLiteral("^([a-z]+)([1-5])$"));
    return pattern;
}

} // namespace

QStringList pinyinProblems(const QString& text, const QString& pinyin, QStringView allowedPunctuation) {
    if (text.isEmpty()) {
        return {QStringLiteral("empty Chinese text")};
    }
    QStringList problems;
    QString stray;
    int hanCount = 0;
    for (const QChar c : text) {
        if (isHan(c)) {
            ++hanCount;
        } else if (!allowedPunctuation.contains(c) && !stray.contains(c)) {
            stray += c;
        }
    }
    if (!stray.isEmpty()) {
        problems << QStringLiteral("the Chinese text holds characters other than Han and %1: %2")
                        .arg(allowedPunctuation.toString(), stray);
    }
    if (pinyin != pinyin.trimmed() || pinyin.contains(QLatin1String("  "))) {
        problems << QStringLiteral("the pinyin has stray spaces");
    }
    const QStringList tokens = pinyin.split(u' ', Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const QRegularExpressionMatch match = tokenPattern().match(token);
        if (!match.hasMatch()) {
            problems << QStringLiteral(
                            "the pinyin syllable \"%1\" is not letters followed by a tone digit 1-5")
                            .arg(token);
        } else if (!speech::isPinyinSyllable(match.captured(1))) {
            problems << QStringLiteral("\"%1\" is not a pinyin syllable").arg(match.captured(1));
        }
    }
    if (hanCount != tokens.size()) {
        problems
            << QStringLiteral("%1 Han characters but %2 pinyin syllables").arg(hanCount).arg(tokens.size());
    }
    // An opening bracket may lead ("（雨、雪）下，降"); other punctuation may not.
    if (allowedPunctuation.contains(text.front()) && text.front() != u'（') {
        problems << QStringLiteral("the Chinese text starts with punctuation");
    }
    return problems;
}

QString pinyinForSpeech(const QString& text, const QString& pinyin) {
    return speech::speakablePinyin(text, pinyin.split(u' ', Qt::SkipEmptyParts));
}

} // namespace lb::databuilder
