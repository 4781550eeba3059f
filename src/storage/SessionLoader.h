#pragma once

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/Result.h"
#include "storage/SessionTables.h"
#include "storage/TextCipher.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace lb {

// A uniform draw from 0 .. n-1. The program's source is randomSource(); tests pass a fixed sequence.
using RandomSource = std::function<int(int n)>;
RandomSource randomSource();

// The study order of a lesson of n rows, as 1-based row positions. Off: 1, 2, ..., n. On: from the list
// 1..n, repeatedly draw r from 0 .. n-1 (n, not the list's current length); when r is below the list's
// current length, entry r moves to the end of the result, otherwise draw again, until the list is empty.
std::vector<int> studyOrder(int n, bool randomOrder, const RandomSource& random);

struct StudyOrderOption {
    bool random = false;
    RandomSource source; // empty: randomSource()
};

// Loads one lesson into session tables of `memory`: selects the lesson's rows (natural order), builds the
// study order, re-creates each target table and appends every row in study order, texts deciphered, clips
// copied, in one transaction. On failure nothing of `memory` changes. Returns the number of rows.
//
// Words (TB_Word of "Word_Data", word key) go to WordTemp, WordTempReview, WordMiniTemp, SoundTemp or
// WordTextTemp; the word matching game passes {WordTemp, SoundTemp} to fill both in one pass. Sentences
// (TB_Sentence of "Sentence_Data", sentence key) go to TextTemp or WordTextTemp.
//
// A stored text that cannot be deciphered loads as empty text; *undeciphered (when given) counts them, so
// the learner can be told once instead of meeting blanks without a word.
//
// The study frames hold their cursor's notifications while loading and reopen it afterwards
// (SessionCursor::Hold), so grids are not redrawn for every appended row.
Result<int> loadWordLesson(const Database& wordData, const QString& lesson, const TextCipher& wordKey,
                           const Database& memory, std::initializer_list<SessionTable> targets,
                           const StudyOrderOption& order, int* undeciphered = nullptr);
Result<int> loadSentenceLesson(const Database& sentenceData, const QString& lesson,
                               const TextCipher& sentenceKey, const Database& memory, SessionTable target,
                               const StudyOrderOption& order, int* undeciphered = nullptr);

} // namespace lb
