#pragma once

#include <QString>

namespace lb {

// The romaji row of a word: the romaji as it is typed (`Roman`, "konnichiha") and, where the word is said
// otherwise, the romaji of how it is said beside it ("konnichiha（读作 konnichiwa）", "gakkou（读作 gakkō）").
// How it is said comes from the word's kana and its written form by the speech library's analysis (the
// same reading the word's recording was made from); where that cannot be had the typed romaji stands alone.
QString romajiWithSpoken(const QString& typed, const QString& written, const QString& kana);

} // namespace lb
