#include "storage/SessionTables.h"

#include <cstring>

namespace lb {

namespace {

constexpr SessionColumn kWordTemp[] = {
    {"ID", "AUTOINC"},
    {"HanZhi", "WideString(200)"},
    {"JiaMing", "WideString(200)"},
    {"FlStrDisp", "WideString(200)"},
    {"Roman", "WideString(50)"},
    {"Tone", "WideString(100)"},
    {"CiXing", "WideString(10)"},
    {"CiYi", "WideString(200)"},
    {"Sound_Lb", "BLOB"},
    {"Sound_Chi", "BLOB"},
    {"Lesson", "WideString(50)"},
    {"Unit", "WideString(50)"},
    {"Book", "WideString(50)"},
    {"GD_Flag", "CHAR(1)"},
};

constexpr SessionColumn kWordTempReview[] = {
    {"ID", "AUTOINC"},
    {"HanZhi", "WideString(200)"},
    {"JiaMing", "WideString(200)"},
    {"FlStrDisp", "WideString(200)"},
    {"Roman", "WideString(50)"},
    {"Tone", "WideString(100)"},
    {"CiXing", "STRING(10)"},
    {"CiYi", "STRING(200)"},
    {"Sound_Lb", "BLOB"},
    {"Sound_Chi", "BLOB"},
    {"Lesson", "STRING(50)"},
    {"Unit", "STRING(50)"},
    {"Book", "STRING(50)"},
    {"GD_Flag", "CHAR(1)"},
};

constexpr SessionColumn kWordMiniTemp[] = {
    {"ID", "AUTOINC"},
    {"HanZhi", "WideString(200)"},
    {"JiaMing", "WideString(200)"},
    {"Roman", "WideString(50)"},
    {"Tone", "WideString(100)"},
    {"CiXing", "WideString(10)"},
    {"CiYi", "WideString(200)"},
    {"Sound_Lb", "BLOB"},
    {"Sound_Chi", "BLOB"},
    {"Lesson", "WideString(50)"},
    {"Unit", "WideString(50)"},
    {"Book", "WideString(50)"},
    {"GD_Flag", "CHAR(1)"},
};

constexpr SessionColumn kTextTemp[] = {
    {"ID", "AUTOINC"},     {"JuZi", "WideString(800)"},  {"JuYi", "WideString(800)"}, {"Sound_Lb", "BLOB"},
    {"Sound_Chi", "BLOB"}, {"Lesson", "WideString(50)"}, {"SoundCode", "STRING(50)"},
};

constexpr SessionColumn kWordTextTemp[] = {
    {"ID", "AUTOINC"},           {"HanZhi", "WideString(200)"}, {"JiaMing", "WideString(200)"},
    {"Roman", "WideString(50)"}, {"Tone", "WideString(100)"},   {"CiXing", "WideString(10)"},
    {"CiYi", "WideString(200)"}, {"JuZi", "WideString(800)"},   {"JuYi", "WideString(800)"},
    {"Sound_Lb", "BLOB"},        {"Sound_Chi", "BLOB"},         {"Lesson", "STRING(50)"},
    {"SoundCode", "STRING(50)"},
};

} // namespace

QString sessionTableName(SessionTable table) {
    switch (table) {
    case SessionTable::WordTemp:
    case SessionTable::WordTempReview:
        return QStringLiteral("WordTemp");
    case SessionTable::WordMiniTemp:
        return QStringLiteral("WordMiniTemp");
    case SessionTable::SoundTemp:
        return QStringLiteral("SoundTemp");
    case SessionTable::TextTemp:
        return QStringLiteral("TextTemp");
    case SessionTable::WordTextTemp:
        return QStringLiteral("WordTextTemp");
    }
    return {};
}

std::span<const SessionColumn> sessionColumns(SessionTable table) {
    switch (table) {
    case SessionTable::WordTemp:
    case SessionTable::SoundTemp:
        return kWordTemp;
    case SessionTable::WordTempReview:
        return kWordTempReview;
    case SessionTable::WordMiniTemp:
        return kWordMiniTemp;
    case SessionTable::TextTemp:
        return kTextTemp;
    case SessionTable::WordTextTemp:
        return kWordTextTemp;
    }
    return {};
}

QString sqliteColumnType(const char* declaredType) {
    if (std::strcmp(declaredType, "AUTOINC") == 0) {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (std::strcmp(declaredType, "BLOB") == 0) {
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QString sessionCreateScript(SessionTable table, const QString& tableName) {
    const QString name = tableName.isEmpty() ? sessionTableName(table) : tableName;
    QString script = QStringLiteral("DROP TABLE IF EXISTS ") + name + QStringLiteral(";\nCREATE TABLE ") +
                     name + QStringLiteral("(\n");
    const auto columns = sessionColumns(table);
    for (size_t i = 0; i < columns.size(); ++i) {
        script += QStringLiteral("  ") + QLatin1String(columns[i].name) + u' ' +
                  sqliteColumnType(columns[i].declaredType);
        script += i + 1 < columns.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    script += QStringLiteral("  );\n");
    return script;
}

Status createSessionTable(const Database& db, SessionTable table) {
    return db.exec(sessionCreateScript(table));
}

} // namespace lb
