#pragma once

#include "shell/StudyFrame.h"
#include "storage/Result.h"
#include "storage/SessionLoader.h"
#include "storage/SessionStore.h"
#include "storage/SessionTables.h"

#include <QObject>
#include <QThread>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lb {

class SessionCursor;

// Loading a lesson into a frame's session table, the way every study frame does it from its `Timer1`,
// and saving and restoring the word frames' unfinished sessions. The frame's cursor is held while the
// table is rebuilt, so its grid and its row-change handler see one change, when the table is complete.
namespace lessonload {

struct Loaded {
    int rows = 0;
    // What the learner should be told (the installation's key missing, a damaged book file, texts that
    // could not be deciphered and show blank); empty when the lesson loaded whole, and when there is no book
    // connection (OpenBookDatabase already said so).
    QString problem;
    // The lesson could not be loaded and the table still holds the lesson it held before (a Loader only).
    bool kept = false;
    // The new lesson is in the table (it may still come with a problem to tell: texts that show blank).
    bool read = false;
};

// Loads the lesson of the library's book connection into `table` of "MEMORY" (texts deciphered, clips
// copied, in study order) and reopens the cursor on it at the first row. When the lesson cannot be
// loaded the table is left empty, so the frame shows an empty lesson rather than the previous one.
Loaded loadLesson(SessionCursor& cursor, StudyFrame::Library library, const QString& lesson,
                  SessionTable table, bool randomOrder);

// Replaces "WordTemp" by the saved unfinished session (UnFinishedWord1 or UnFinishedWord2 of
// "UnFinishedDB") and reopens the cursor on it. False, and "WordTemp" as it was, when there is none.
bool restoreWordSession(SessionCursor& cursor, const QString& savedTable);
// Copies "WordTemp" over the saved session; nothing happens when no lesson was loaded. False on a failure.
bool saveWordSession(const QString& savedTable);

// The study order's random draws (tests fix them); an empty source goes back to the program's.
void setRandomSource(RandomSource source);

// Loads lessons into one cursor's session table without holding the user-interface thread: the book is
// read and deciphered on a worker with a connection of its own; the finished rows are written into a
// staging table of "MEMORY" a few at a time, one short step per turn of the event loop, and the staging
// table then takes the session table's place by a rename, so the cursor, its grid and everything else
// reading "MEMORY" see the previous lesson whole until the new one is in whole.
//
// A second load started while one runs wins: the first one's rows are dropped and its `done` never runs.
// When the new lesson cannot be read, the previous lesson stays in the table when the caller asks for it
// (otherwise, and for a table never made, the table is left empty) and `done` gets the problem to tell.
//
// Under the manual clock (the tests) the load runs on the calling thread and `done` runs before load()
// returns, unless setWorkerUnderManualClock(true).
class Loader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Loaded&)>;

    explicit Loader(SessionCursor& cursor, QObject* parent = nullptr);
    ~Loader() override; // waits for the workers still reading

    // `keepPrevious`: a lesson that cannot be read leaves the table as it is (the caller loaded it); otherwise
    // the table is left empty.
    void load(StudyFrame::Library library, const QString& lesson, SessionTable table, bool randomOrder,
              bool keepPrevious, Done done);
    bool isLoading() const { return m_pending != nullptr; }
    // Drops the load that runs (a frame that closes); its `done` never runs.
    void cancel() { m_pending.reset(); }
    // Rows written into the staging table per turn of the event loop (a 1,000-word lesson with its clips
    // carries about 20 kB a row).
    static constexpr int RowsPerStep = 48;
    // Waits for the workers and hands the last load over (tests, the benchmark, an orderly close).
    void waitForLoad();

private:
    struct Pending {
        quint64 generation = 0;
        StudyFrame::Library library = StudyFrame::Library::Word;
        QString lesson;
        SessionTable table = SessionTable::WordTemp;
        bool keepPrevious = false;
        QString bookPath; // the book file read (undecipherable texts are told once per book and lesson)
        Done done;
        std::unique_ptr<SessionTableWriter> writer; // the rows being written (dropped with the load)
        QString problem;                            // what to tell with them (texts that could not be deciphered)
        int rows = 0;
    };
    struct Outcome {
        std::optional<LessonRows> rows; // none: the lesson was not read
        QString problem;                // what to tell then (empty: nothing)
    };
    static Outcome read(const Result<LessonRows>& rows, const QString& lesson);
    void handOver(quint64 generation, Outcome outcome);
    void writeStep(quint64 generation);
    void scheduleStep(quint64 generation);
    // Swaps the written lesson in (or, without a writer, tells `problem` and keeps or empties the table),
    // reopens the cursor and runs the load's `done`.
    void finish(QString problem);

    SessionCursor& m_cursor;
    quint64 m_generation = 0;
    std::unique_ptr<Pending> m_pending;
    bool m_inline = false; // the load at hand runs on the calling thread
    std::vector<QThread*> m_workers;
};

// Tests that check the worker itself under the manual clock turn this on.
void setWorkerUnderManualClock(bool on);

} // namespace lessonload

} // namespace lb
