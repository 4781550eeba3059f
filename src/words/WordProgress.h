#pragma once

#include <QString>

#include <optional>

namespace lb {

class IniFile;

// The progress keys of the word first-memorisation frame (section "WordSteno"): what leaving a page
// stores, and the question a start asks before continuing an unfinished mode. Together they make the
// modes a cycle: a mode left with words remaining reopens at the next start and offers to continue with
// them; a mode left finished stores the next mode's number with "FinishProgress" 0, so the next start
// opens the browse page.
namespace wordprogress {

inline const QString Section = QStringLiteral("WordSteno");
inline const QString SavedTable = QStringLiteral("UnFinishedWord1");

struct Keys {
    std::optional<int> unfinishedMode; // "UnfinishedWZ" (page + 1)
    std::optional<int> finishProgress; // "FinishProgress"
    std::optional<int> wordsLeft;      // "ResidualRecordCount"
    std::optional<int> resumeRow;      // "RecordWZ"
    bool saveTable = false;            // copy `WordTemp` to UnFinishedWord1
};

// Leaving the frame while page `page` (0..3) shows, with `rowsLeft` rows in `WordTemp` and the current row
// `currentRow`.
Keys onLeaving(int page, int rowsLeft, int currentRow);
// Writes the keys that are set into the section (the word review frame keeps the same keys in its own).
void write(IniFile& ini, const Keys& keys, const QString& section = Section);

// "上次有 " n " 个单词未学完，是否要继续学完吗？"
QString wordsLeftQuestion(int wordsLeft);

// The question a load asks before continuing the unfinished mode shown on `page`, or nothing when it goes
// on afresh without asking (the browse page; the recall page with 4 words or fewer left).
std::optional<QString> resumeQuestion(int page, int wordsLeft);
// The keys a load stores after the question (or in its place): continuing keeps "RecordWZ" for the
// follow-reading page, which resumes at that row.
Keys afterResumeQuestion(int page, bool continuing);

} // namespace wordprogress

} // namespace lb
