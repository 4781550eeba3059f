#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace lb::kana {

// The kana chart as the learner sees it: three tabs of buttons, each button a kana in hiragana above
// katakana and the three-digit code (`ChaXunBZ`) a click passes on. Columns are the 行 laid out right to
// left (the first column of a tab stands at its right edge), rows the 段 from top to bottom.
struct ChartCell {
    int row = 0;
    int column = 0; // 0 = the rightmost column
    QString code;   // "001" .. "104"
    QString hiragana;
    QString katakana;
};

struct ChartTab {
    QString caption;         // "清  音", "浊音与半浊音", "拗  音"
    QStringList rowHeads;    // top to bottom: "あ段" .. "お段", or "ゃ", "ゅ", "ょ"
    QStringList columnHeads; // right to left: "あ行", "か行", ...
    QList<ChartCell> cells;  // in code order
};

// The three tabs, built once.
std::span<const ChartTab> chartTabs();

// The cell of a code on any tab; nullptr for a code that is not on the chart.
const ChartCell* cellOf(const QString& code);

} // namespace lb::kana
