/*
 * Builds the kana chart from three literal tables and looks up its cells by code. Codes run on
 * from tab to tab through one counter, so the order of the tables and of the kana in them decides
 * which code a button has. The chart is built on first use and then shared, unchanged, by all
 * callers.
 */
#include "pronunciation/KanaChart.h"

#include "speech/Kana.h"

#include <array>

namespace lb::kana {

namespace {

// One column of a tab: its head and the kana of its rows from the top; an empty kana leaves the row's
// button out (や行 has no い and え).
struct Column {
    const char16_t* head;
    // A column with fewer kana leaves the remaining pointers null. The third tab fills three of
    // five, and makeTab stays clear of the rest because that tab has three row heads.
    std::array<const char16_t*, 5> kana;
};

// Numbers the kana down each column and then moves to the next column. nextCode is advanced for
// the caller, so the next tab continues where this one stops. There may be at most five row heads,
// the size of a column's array.
ChartTab makeTab(const QString& caption, const QStringList& rowHeads, std::span<const Column> columns,
                 int& nextCode) {
    ChartTab tab;
    tab.caption = caption;
    tab.rowHeads = rowHeads;
    for (int c = 0; c < int(columns.size()); ++c) {
        tab.columnHeads << QString::fromUtf16(columns[c].head);
        for (int r = 0; r < rowHeads.size(); ++r) {
            const QString kana = QString::fromUtf16(columns[c].kana[r]);
            // A gap uses up no code: や, ゆ and よ get 036, 037 and 038, and ら follows with 039.
            if (kana.isEmpty()) {
                continue;
            }
            // Pads the number with zeros to three digits, so 7 becomes "007".
            tab.cells.append({r, c, QStringLiteral("%1").arg(nextCode++, 3, 10, QLatin1Char('0')), kana,
                              speech::toKatakana(kana)});
        }
    }
    return tab;
}

std::array<ChartTab, 3> buildChart() {
    const QStringList dan = {QStringLiteral("あ段"), QStringLiteral("い段"), QStringLiteral("う段"),
                             QStringLiteral("え段"), QStringLiteral("お段")};
    static const Column seion[] = {
        {u"あ行", {u"あ", u"い", u"う", u"え", u"お"}}, {u"か行", {u"か", u"き", u"く", u"け", u"こ"}},
        {u"さ行", {u"さ", u"し", u"す", u"せ", u"そ"}}, {u"た行", {u"た", u"ち", u"つ", u"て", u"と"}},
        {u"な行", {u"な", u"に", u"ぬ", u"ね", u"の"}}, {u"は行", {u"は", u"ひ", u"ふ", u"へ", u"ほ"}},
        {u"ま行", {u"ま", u"み", u"む", u"め", u"も"}}, {u"や行", {u"や", u"", u"ゆ", u"", u"よ"}},
        {u"ら行", {u"ら", u"り", u"る", u"れ", u"ろ"}}, {u"わ行", {u"わ", u"", u"", u"", u"を"}},
        {u"ん行", {u"ん", u"", u"", u"", u""}},
    };
    static const Column dakuon[] = {
        {u"が行", {u"が", u"ぎ", u"ぐ", u"げ", u"ご"}}, {u"ざ行", {u"ざ", u"じ", u"ず", u"ぜ", u"ぞ"}},
        {u"だ行", {u"だ", u"ぢ", u"づ", u"で", u"ど"}}, {u"ば行", {u"ば", u"び", u"ぶ", u"べ", u"ぼ"}},
        {u"ぱ行", {u"ぱ", u"ぴ", u"ぷ", u"ぺ", u"ぽ"}},
    };
    static const Column youon[] = {
        {u"き", {u"きゃ", u"きゅ", u"きょ"}}, {u"し", {u"しゃ", u"しゅ", u"しょ"}},
        {u"ち", {u"ちゃ", u"ちゅ", u"ちょ"}}, {u"に", {u"にゃ", u"にゅ", u"にょ"}},
        {u"ひ", {u"ひゃ", u"ひゅ", u"ひょ"}}, {u"み", {u"みゃ", u"みゅ", u"みょ"}},
        {u"り", {u"りゃ", u"りゅ", u"りょ"}}, {u"ぎ", {u"ぎゃ", u"ぎゅ", u"ぎょ"}},
        {u"じ", {u"じゃ", u"じゅ", u"じょ"}}, {u"び", {u"びゃ", u"びゅ", u"びょ"}},
        {u"ぴ", {u"ぴゃ", u"ぴゅ", u"ぴょ"}},
    };
    // The calls must keep this order: the first tab takes 001 to 046, the second 047 to 071 and
    // the third 072 to 104.
    int code = 1;
    std::array<ChartTab, 3> tabs;
    tabs[0] = makeTab(QStringLiteral("清  音"), dan, seion, code);
    tabs[1] = makeTab(QStringLiteral("浊音与半浊音"), dan, dakuon, code);
    tabs[2] = makeTab(QStringLiteral("拗  音"),
                      {QStringLiteral("ゃ"), QStringLiteral("ゅ"), QStringLiteral("ょ")}, youon, code);
    return tabs;
}

} // namespace

std::span<const ChartTab> chartTabs() {
    // The static array keeps the span, and the cell pointers handed out by cellOf, valid while the
    // program runs.
    static const std::array<ChartTab, 3> tabs = buildChart();
    return tabs;
}

const ChartCell* cellOf(const QString& code) {
    for (const ChartTab& tab : chartTabs()) {
        for (const ChartCell& cell : tab.cells) {
            // The text must match exactly, zeros included: "1" does not find the cell "001".
            if (cell.code == code) {
                return &cell;
            }
        }
    }
    return nullptr;
}

} // namespace lb::kana
