#include "shell/framekit/LessonLoad.h"

#include "base/Clock.h"
#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>

#include <limits>

namespace lb::lessonload {

namespace {

RandomSource& randomOverride() {
    static RandomSource source;
    return source;
}

QString connectionName(StudyFrame::Library library) {
    return library == StudyFrame::Library::Word ? QString(schema::WordData) : QString(schema::SentenceData);
}

bool& workerUnderManualClock() {
    static bool on = false;
    return on;
}

Library toStorage(StudyFrame::Library library) {
    return library == StudyFrame::Library::Word ? Library::Word : Library::Sentence;
}

// What the user-interface thread finds out at once: the book connection and the key to its texts.
struct Source {
    Database* book = nullptr; // nullptr: no book connection (OpenBookDatabase told the learner already)
    QString problem;          // the key is missing
    std::optional<TextCipher> cipher;
};

Source sourceOf(StudyFrame::Library library) {
    Source source;
    source.book = databases().connect(connectionName(library));
    if (source.book == nullptr) {
        return source;
    }
    const InstallSettingsResult install = readInstallSettings();
    const QString key =
        library == StudyFrame::Library::Word ? install.values.wordKey : install.values.sentenceKey;
    if (key.isEmpty()) {
        source.problem =
            install.error.isEmpty() ? QStringLiteral("课程文字的密钥没有设置，无法读取课程。") : install.error;
        return source;
    }
    source.cipher.emplace(key.toLatin1());
    return source;
}

QString unreadable(const QString& lesson, const QString& why) {
    // The learner reads what happened in Chinese; the storage's own words go to the log.
    qWarning("lesson \"%s\" could not be read: %s", qUtf8Printable(lesson), qUtf8Printable(why));
    return QStringLiteral("课程“%1”无法读取，课程文件可能已经损坏，请重新安装『灵鸟日语』软件。").arg(lesson);
}

// Lessons whose undecipherable texts the learner was told about in this run: once is enough.
QSet<QString>& toldUndeciphered() {
    static QSet<QString> told;
    return told;
}

// What to tell about the texts of a loaded lesson that could not be deciphered (once per book and lesson).
QString undecipheredProblem(const QString& bookPath, const QString& lesson, int undeciphered) {
    if (undeciphered <= 0 || toldUndeciphered().contains(bookPath + u'\n' + lesson)) {
        return {};
    }
    toldUndeciphered().insert(bookPath + u'\n' + lesson);
    return QStringLiteral("课程“%1”中有 %2 处文字无法解密，显示为空白。课程文件可能已经损坏，"
                          "或者与安装设置中的密钥不符，请重新安装『灵鸟日语』软件。")
        .arg(lesson)
        .arg(undeciphered);
}

void reopenOn(SessionCursor& cursor, const QString& table) {
    if (cursor.isOpen() && cursor.tableName() == table) {
        cursor.reopen();
    } else {
        cursor.open(table);
    }
}

} // namespace

Loaded loadLesson(SessionCursor& cursor, StudyFrame::Library library, const QString& lesson,
                  SessionTable table, bool randomOrder) {
    SessionCursor::Hold hold(cursor);
    Database& memory = databases().memory();
    const QString tableName = sessionTableName(table);
    Loaded loaded;

    const auto emptyTable = [&](const QString& problem) {
        createSessionTable(memory, table);
        reopenOn(cursor, tableName);
        loaded.rows = 0;
        loaded.problem = problem;
        return loaded;
    };

    const Source source = sourceOf(library);
    if (source.book == nullptr || !source.cipher) {
        return emptyTable(source.problem);
    }
    const StudyOrderOption order{randomOrder, randomOverride()};
    int undeciphered = 0;
    const Result<int> rows =
        library == StudyFrame::Library::Word
            ? loadWordLesson(*source.book, lesson, *source.cipher, memory, {table}, order, &undeciphered)
            : loadSentenceLesson(*source.book, lesson, *source.cipher, memory, table, order, &undeciphered);
    if (!rows) {
        return emptyTable(unreadable(lesson, rows.error()));
    }
    reopenOn(cursor, tableName);
    loaded.rows = *rows;
    loaded.read = true;
    loaded.problem = undecipheredProblem(source.book->path(), lesson, undeciphered);
    return loaded;
}

bool restoreWordSession(SessionCursor& cursor, const QString& savedTable) {
    Database* unfinished = databases().connect(schema::UnFinishedDB);
    if (unfinished == nullptr) {
        return false;
    }
    const auto saved = unfinished->tableExists(savedTable);
    if (!saved || !*saved) {
        return false;
    }
    SessionCursor::Hold hold(cursor);
    cursor.close();
    const Status restored = lb::restoreWordSession(*unfinished, savedTable, databases().memory());
    reopenOn(cursor, sessionTableName(SessionTable::WordTemp));
    if (!restored) {
        qWarning("the unfinished words of %s could not be restored: %s", qUtf8Printable(savedTable),
                 qUtf8Printable(restored.error()));
    }
    return restored.ok();
}

bool saveWordSession(const QString& savedTable) {
    Database* unfinished = databases().connect(schema::UnFinishedDB);
    if (unfinished == nullptr) {
        return false;
    }
    const auto saved = lb::saveWordSession(databases().memory(), *unfinished, savedTable);
    if (!saved.ok()) {
        qWarning("the unfinished words could not be saved as %s: %s", qUtf8Printable(savedTable),
                 qUtf8Printable(saved.error()));
    }
    return saved.ok();
}

void setRandomSource(RandomSource source) {
    randomOverride() = std::move(source);
}

void setWorkerUnderManualClock(bool on) {
    workerUnderManualClock() = on;
}

Loader::Loader(SessionCursor& cursor, QObject* parent) : QObject(parent), m_cursor(cursor) {}

Loader::~Loader() {
    m_pending.reset();
    for (QThread* worker : m_workers) {
        worker->wait();
        delete worker;
    }
}

void Loader::load(StudyFrame::Library library, const QString& lesson, SessionTable table, bool randomOrder,
                  bool keepPrevious, Done done) {
    const quint64 generation = ++m_generation;
    // An earlier load drops here, with the rows it was writing.
    m_pending = std::make_unique<Pending>(
        Pending{generation, library, lesson, table, keepPrevious, {}, std::move(done), nullptr, {}, 0});
    const Source source = sourceOf(library);
    if (source.book != nullptr) {
        m_pending->bookPath = source.book->path();
    }
    m_inline = dynamic_cast<const ManualClock*>(&Clock::current()) != nullptr && !workerUnderManualClock();
    if (source.book == nullptr || !source.cipher) {
        handOver(generation, {std::nullopt, source.problem});
        return;
    }
    const StudyOrderOption order{randomOrder, randomOverride()};
    if (m_inline) {
        handOver(generation, read(readLessonRows(toStorage(library), *source.book, lesson, *source.cipher, order),
                                  lesson));
        return;
    }
    auto result = std::make_shared<std::optional<Result<LessonRows>>>();
    const DatabaseSet* set = &databases();
    QThread* worker = QThread::create(
        [result, set, name = connectionName(library), lib = toStorage(library), lesson, cipher = *source.cipher,
         order] {
            Result<Database> book = set->openForWorker(name);
            *result = book ? readLessonRows(lib, *book, lesson, cipher, order)
                           : Result<LessonRows>::failure(book.error());
        });
    m_workers.push_back(worker);
    connect(worker, &QThread::finished, this, [this, worker, generation, result, lesson] {
        std::erase(m_workers, worker);
        worker->deleteLater();
        handOver(generation, read(result->value_or(Result<LessonRows>::failure(QStringLiteral("the read stopped"))),
                                  lesson));
    });
    worker->start();
}

Loader::Outcome Loader::read(const Result<LessonRows>& rows, const QString& lesson) {
    if (!rows) {
        return {std::nullopt, unreadable(lesson, rows.error())};
    }
    return {*rows, {}};
}

void Loader::handOver(quint64 generation, Outcome outcome) {
    if (!m_pending || m_pending->generation != generation) {
        return; // a later choice won
    }
    if (!outcome.rows) {
        finish(outcome.problem);
        return;
    }
    m_pending->rows = outcome.rows->size();
    m_pending->problem = undecipheredProblem(m_pending->bookPath, m_pending->lesson, outcome.rows->undeciphered());
    m_pending->writer = std::make_unique<SessionTableWriter>(*outcome.rows, databases().memory(), m_pending->table);
    if (const Status started = m_pending->writer->start(); !started) {
        m_pending->writer.reset();
        finish(unreadable(m_pending->lesson, started.error()));
        return;
    }
    if (m_inline) {
        // Nothing else runs meanwhile: write it all at once.
        const Result<bool> written = m_pending->writer->write(std::numeric_limits<int>::max());
        if (!written) {
            m_pending->writer.reset();
            finish(unreadable(m_pending->lesson, written.error()));
            return;
        }
        finish(m_pending->problem);
        return;
    }
    scheduleStep(generation);
}

void Loader::scheduleStep(quint64 generation) {
    QMetaObject::invokeMethod(this, [this, generation] { writeStep(generation); }, Qt::QueuedConnection);
}

void Loader::writeStep(quint64 generation) {
    if (!m_pending || m_pending->generation != generation || !m_pending->writer) {
        return; // a later choice won (its writer dropped this one's rows)
    }
    const Result<bool> written = m_pending->writer->write(RowsPerStep);
    if (!written) {
        m_pending->writer.reset();
        finish(unreadable(m_pending->lesson, written.error()));
    } else if (*written) {
        finish(m_pending->problem);
    } else {
        scheduleStep(generation);
    }
}

void Loader::finish(QString problem) {
    std::unique_ptr<Pending> pending = std::move(m_pending);
    Database& memory = databases().memory();
    const QString tableName = sessionTableName(pending->table);
    Loaded loaded;
    {
        SessionCursor::Hold hold(m_cursor);
        if (pending->writer) {
            if (const Status swapped = pending->writer->swapIn(); swapped) {
                loaded.rows = pending->rows;
                loaded.read = true;
                loaded.problem = problem;
            } else {
                pending->writer.reset();
                problem = unreadable(pending->lesson, swapped.error());
            }
        }
        if (!loaded.read) {
            // The lesson before stays; a table never loaded is made, empty.
            loaded.problem = problem;
            const auto exists = memory.tableExists(tableName);
            loaded.kept = pending->keepPrevious && exists && *exists;
            if (!loaded.kept) {
                createSessionTable(memory, pending->table);
            }
        }
        reopenOn(m_cursor, tableName);
        if (loaded.kept) {
            loaded.rows = m_cursor.recordCount();
        }
    }
    if (pending->done) {
        pending->done(loaded);
    }
}

void Loader::waitForLoad() {
    while (!m_workers.empty() || m_pending != nullptr) {
        for (QThread* worker : std::vector<QThread*>(m_workers)) {
            worker->wait();
        }
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace lb::lessonload
