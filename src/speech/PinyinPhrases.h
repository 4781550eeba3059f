#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace lb::speech {

// Our own table of words whose characters are read otherwise than alone: the common polyphones (行 in 银行,
// 长 in 长城, 得 in 得到, 觉 in 睡觉...) and the everyday words with a neutral tone (朋友 peng2 you5).
struct PhraseTable {
    QHash<QString, QStringList> readings; // "银行" -> {"yin2", "hang2"}
    int longest = 0;                      // characters in the longest phrase
    QStringList faults;                   // entries that are not a phrase with one syllable per character
};
const PhraseTable& pinyinPhrases();

} // namespace lb::speech
