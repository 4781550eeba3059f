#pragma once

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/Result.h"
#include "storage/SessionTables.h"
#include "storage/TextCipher.h"

#include <functional>
#include <memory>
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

// A lesson read from its book and deciphered, in study order, not yet in any session table. Cheap to copy
// (the rows are shared and never change), so it can be read on a worker and handed to the thread that owns
// "MEMORY".
class LessonRows {
public:
    struct Rows;
    LessonRows();
    explicit LessonRows(std::shared_ptr<const Rows> rows);
    ~LessonRows();
    LessonRows(const LessonRows&);
    LessonRows& operator=(const LessonRows&);
    LessonRows(LessonRows&&) noexcept;
    LessonRows& operator=(LessonRows&&) noexcept;
    int size() const;
    int undeciphered() const; // stored texts that could not be deciphered (they load as empty text)

private:
    friend Status writeSessionTables(const LessonRows&, const Database&, std::initializer_list<SessionTable>);
    friend class SessionTableWriter;
    std::shared_ptr<const Rows> m_rows;
};

// The first half of a load (safe on a worker's own connection to the book): the lesson's rows, read once,
// texts deciphered, and the study order.
Result<LessonRows> readLessonRows(Library library, const Database& source, const QString& lesson,
                                  const TextCipher& cipher, const StudyOrderOption& order);
// The second half: re-creates each target table of `memory` and appends the rows in study order, in one
// transaction; on failure nothing of `memory` changes.
Status writeSessionTables(const LessonRows& lesson, const Database& memory,
                          std::initializer_list<SessionTable> targets);

// The second half in short steps, so that no step holds the thread that owns `memory` for long: start() makes
// a staging table of its own name, each write() appends the next rows in one transaction, and swapIn() drops
// the session table and renames the staging table to its name in one transaction. Until swapIn() the session
// table keeps what it held and nothing reading it sees the new rows; a writer dropped before swapIn() (or
// abandoned) drops its staging table.
class SessionTableWriter {
public:
    SessionTableWriter(LessonRows lesson, const Database& memory, SessionTable target);
    ~SessionTableWriter();
    SessionTableWriter(const SessionTableWriter&) = delete;
    SessionTableWriter& operator=(const SessionTableWriter&) = delete;

    Status start();
    // Appends up to `rows` more rows; true once every row is written.
    Result<bool> write(int rows);
    bool complete() const;
    Status swapIn();
    void abandon();
    SessionTable table() const { return m_table; }

private:
    struct Staging;
    LessonRows m_lesson;
    const Database& m_memory;
    SessionTable m_table;
    QString m_stagingName;
    std::unique_ptr<Staging> m_staging;
    size_t m_written = 0;
};

// Loads one lesson into session tables of `memory` (both halves at once): selects the lesson's rows (natural order), builds the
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
