#include "shell/framekit/LessonLoad.h"

#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"
#include "storage/SessionCursor.h"
#include "ui/Dialogs.h"

#include <QSet>

namespace lb::lessonload {

namespace {

RandomSource& randomOverride() {
    static RandomSource source;
    return source;
}

QString connectionName(StudyFrame::Library library) {
    return library == StudyFrame::Library::Word ? QString(schema::WordData) : QString(schema::SentenceData);
}

// Lessons whose undecipherable texts the learner was told about in this run: once is enough.
QSet<QString>& toldUndeciphered() {
    static QSet<QString> told;
    return told;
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

    Database* book = databases().connect(connectionName(library));
    if (book == nullptr) {
        return emptyTable({}); // the start's OpenBookDatabase told the learner already
    }
    const InstallSettingsResult install = readInstallSettings();
    const QString key =
        library == StudyFrame::Library::Word ? install.values.wordKey : install.values.sentenceKey;
    if (key.isEmpty()) {
        return emptyTable(install.error.isEmpty() ? QStringLiteral("课程文字的密钥没有设置，无法读取课程。")
                                                  : install.error);
    }
    const TextCipher cipher(key.toLatin1());
    const StudyOrderOption order{randomOrder, randomOverride()};
    int undeciphered = 0;
    const Result<int> rows = library == StudyFrame::Library::Word
                                 ? loadWordLesson(*book, lesson, cipher, memory, {table}, order, &undeciphered)
                                 : loadSentenceLesson(*book, lesson, cipher, memory, table, order, &undeciphered);
    if (!rows) {
        // The learner reads what happened in Chinese; the storage's own words go to the log.
        qWarning("lesson \"%s\" could not be read: %s", qUtf8Printable(lesson), qUtf8Printable(rows.error()));
        return emptyTable(
            QStringLiteral("课程“%1”无法读取，课程文件可能已经损坏，请重新安装『灵鸟日语』软件。").arg(lesson));
    }
    reopenOn(cursor, tableName);
    loaded.rows = *rows;
    if (undeciphered > 0 && !toldUndeciphered().contains(book->path() + u'\n' + lesson)) {
        toldUndeciphered().insert(book->path() + u'\n' + lesson);
        loaded.problem = QStringLiteral("课程“%1”中有 %2 处文字无法解密，显示为空白。课程文件可能已经损坏，"
                                        "或者与安装设置中的密钥不符，请重新安装『灵鸟日语』软件。")
                             .arg(lesson)
                             .arg(undeciphered);
    }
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

} // namespace lb::lessonload
