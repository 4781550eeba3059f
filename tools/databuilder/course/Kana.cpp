#include "Kana.h"

namespace lb::databuilder {

const std::vector<ChartKana>& kanaChart() {
    static const std::vector<ChartKana> chart = [] {
        std::vector<ChartKana> rows;
        const auto add = [&rows](const char* type, const QString& hiragana) {
            ChartKana k;
            k.code = QStringLiteral("%1").arg(rows.size() + 1, 3, 10, QLatin1Char('0'));
            k.type = QLatin1String(type);
            k.hiragana = hiragana;
            k.katakana = toKatakana(hiragana);
            k.romaji = kanaToRomaji(hiragana).value_or(QString());
            rows.push_back(k);
        };
        const QString plain =
            QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
                           "やゆよらりるれろわをん");
        for (const QChar c : plain) {
            add("QingYing", QString(c));
        }
        const QString voiced = QStringLiteral("がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ");
        for (const QChar c : voiced) {
            add("ZhuoYing", QString(c));
        }
        const QString stems = QStringLiteral("きしちにひみりぎじびぴ");
        for (const QChar c : stems) {
            for (const QChar small : QStringView(u"ゃゅょ")) {
                add("AoYing", QString(c) + small);
            }
        }
        return rows;
    }();
    return chart;
}

} // namespace lb::databuilder
