#pragma once

#include "storage/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lb {

class Database;

// What the pronunciation frames read from the kana database ("Foreign_Voice": tables `Voice` and `Word`).
// Codes and content choices are bound as parameters; nothing is pasted into the SQL text.
namespace kana {

// A row of `Voice`.
struct KanaRow {
    QString code;     // `ChaXunBZ`
    QString type;     // "QingYing", "ZhuoYing" or "AoYing"
    QString hiragana; // `PingJia`
    QString katakana; // `PianJia`
    QString romaji;   // `LuoMa`
    QString rules;    // `FaYin`: the pronunciation-rule document (HTML)
    QByteArray sound; // `Sound`: the model recording (WAV)
};

// An example word of a kana (a row of `Word`).
struct Example {
    QString hanZhi;  // `Japanese_HanZhi`
    QString jiaMing; // `Japanese_JiaMing`
    QString chinese; // `Chinese`
};

// The kana of a code; nothing when `Voice` has no row for it (or on a read failure: error says why).
std::optional<KanaRow> readKana(const Database& voice, const QString& code, QString* error = nullptr);

// The example words of a code in table order; empty when it has none.
Result<QList<Example>> readExamples(const Database& voice, const QString& code);

// The quiz's contents, as the content box lists them.
enum class Content { Seion = 0, Dakuon = 1, Youon = 2, All = 3 };
// The `Type` of a content; empty for All.
QString typeOf(Content content);
// The rows of a content in table order (`Voice` without a condition for All).
Result<QList<KanaRow>> readContent(const Database& voice, Content content);

} // namespace kana

} // namespace lb
