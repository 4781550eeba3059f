#pragma once

#include "storage/Database.h"

#include <QString>

#include <span>

namespace lb {

// The session tables the study frames build in "MEMORY". The word review frame's WordTemp declares some
// texts as single-byte strings where the other frames' declares Unicode; in SQLite every text is TEXT, so
// both give the same table, but each keeps its own column list.
enum class SessionTable {
    WordTemp,       // word first memorisation, picture word game, word matching game
    WordTempReview, // word review (table name WordTemp)
    WordMiniTemp,   // mini word window
    SoundTemp,      // word matching game, a second copy of the words
    TextTemp,       // sentence reading
    WordTextTemp,   // voice repeater and MP3 maker, words or sentences
};

struct SessionColumn {
    const char* name;
    const char* declaredType; // as the program declares it: "AUTOINC", "WideString(200)", "STRING(50)", ...
};

QString sessionTableName(SessionTable table);
std::span<const SessionColumn> sessionColumns(SessionTable table);

// The SQLite column type of a declared type: AUTOINC is the automatic integer key, BLOB stays BLOB, every
// text type is TEXT.
QString sqliteColumnType(const char* declaredType);

// The create script: drop the table when present, create it with its columns, one per line. `tableName`
// (when given) names the table instead of its session name: a staging table with the same columns.
QString sessionCreateScript(SessionTable table, const QString& tableName = {});
// Runs the create script on the database (normally "MEMORY"); the table is then new and empty.
Status createSessionTable(const Database& db, SessionTable table);

} // namespace lb
