#pragma once

#include "speech/Kana.h"

#include <QString>

#include <vector>

namespace lb::databuilder {

// Kana and romaji as the course sources write them (content/README.md, "Romaji"): the speech library's
// routines, and the kana chart.
using speech::isHan;
using speech::isKana;
using speech::isKanaText;
using speech::kanaToRomaji;
using speech::toHiragana;
using speech::toKatakana;

// The kana chart: codes "001".."104" in order. QingYing 001-046 (the plain sounds), ZhuoYing 047-071 (voiced
// and half-voiced), AoYing 072-104 (contracted sounds).
struct ChartKana {
    QString code;     // "001"
    QString type;     // "QingYing", "ZhuoYing" or "AoYing"
    QString hiragana; // "あ"
    QString katakana; // "ア"
    QString romaji;   // "a"
};
const std::vector<ChartKana>& kanaChart();

} // namespace lb::databuilder
