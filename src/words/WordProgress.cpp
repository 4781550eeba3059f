/*
 * Works out which progress keys to store as pure functions of the page and its counts, and leaves
 * the writing to one separate step. An optional left unset means "keep what is stored", which is
 * how a row position survives a resume.
 */
#include "words/WordProgress.h"

#include "base/IniFile.h"

namespace lb::wordprogress {

// Example: leaving page 1 at row 7 with 20 rows gives mode 2, progress 1 and resume row 7, with
// the words-left key untouched; leaving page 2 with 6 rows gives mode 3 and 6 words left.
Keys onLeaving(int page, int rowsLeft, int currentRow) {
    Keys keys;
    if (page < 1 || page > 3) {
        return keys; // the browse page stores nothing
    }
    // The next mode's stored number is its page + 1: page 1 gives 3, page 2 gives 4, and page 3
    // wraps round to 1, the browse page.
    if (rowsLeft == 0) {
        // Finished: the next mode is remembered, but the next start opens the browse page.
        keys.unfinishedMode = page == 3 ? 1 : page + 2;
        keys.finishProgress = 0;
        keys.wordsLeft = 0;
        return keys;
    }
    keys.unfinishedMode = page + 1;
    keys.finishProgress = 1;
    if (page == 1) {
        keys.resumeRow = currentRow;
    } else {
        keys.wordsLeft = rowsLeft;
    }
    keys.saveTable = true;
    return keys;
}

void write(IniFile& ini, const Keys& keys, const QString& section) {
    if (keys.unfinishedMode) {
        ini.writeInteger(section, QStringLiteral("UnfinishedWZ"), *keys.unfinishedMode);
    }
    if (keys.finishProgress) {
        ini.writeInteger(section, QStringLiteral("FinishProgress"), *keys.finishProgress);
    }
    if (keys.wordsLeft) {
        ini.writeInteger(section, QStringLiteral("ResidualRecordCount"), *keys.wordsLeft);
    }
    if (keys.resumeRow) {
        ini.writeInteger(section, QStringLiteral("RecordWZ"), *keys.resumeRow);
    }
}

QString wordsLeftQuestion(int wordsLeft) {
    return QStringLiteral("上次有 ") + QString::number(wordsLeft) +
           QStringLiteral(" 个单词未学完，是否要继续学完吗？");
}

std::optional<QString> resumeQuestion(int page, int wordsLeft) {
    const QString wordsQuestion = wordsLeftQuestion(wordsLeft);
    switch (page) {
    case 1:
        return QStringLiteral("上次未学完，是否要接着继续学完吗？");
    case 2:
        if (wordsLeft > 4) {
            return wordsQuestion;
        }
        return std::nullopt;
    case 3:
        return wordsQuestion;
    default:
        return std::nullopt;
    }
}

Keys afterResumeQuestion(int page, bool continuing) {
    Keys keys;
    keys.unfinishedMode = 1;
    keys.finishProgress = 0;
    keys.wordsLeft = 0;
    // Continuing page 1 leaves the row unset, so write() does not touch it. Continuing page 3, or
    // declining on page 1, resets it to 0.
    if (!continuing || page != 1) {
        keys.resumeRow = 0;
    }
    return keys;
}

} // namespace lb::wordprogress
