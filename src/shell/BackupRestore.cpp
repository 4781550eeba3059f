#include "shell/BackupRestore.h"

#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace lb {

namespace {

const QString userFileName = QStringLiteral("data\\u_Data.dat");

} // namespace

QString BackupRestore::backupFolder() {
    IniFile& ini = settings();
    // "Backup" is one of the learner's folders: beside the program, or in the learner's own folder. The
    // dialogs start there: it is made when missing, or they would open somewhere else.
    const QString standard = ProgramFolder::resolve(QStringLiteral("Backup"));
    QDir().mkpath(standard);
    if (!ini.hasKey(QStringLiteral("SystemSet"), QStringLiteral("BackupPath"))) {
        return standard;
    }
    const QString stored = ini.readString(QStringLiteral("SystemSet"), QStringLiteral("BackupPath"), QString());
    if (stored.isEmpty()) {
        return standard + QLatin1Char('/');
    }
    return stored;
}

QString BackupRestore::suggestedName(QDate date) {
    return QStringLiteral("灵鸟日语资料备份(") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(").dat");
}

QString BackupRestore::freeName(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}

bool BackupRestore::isUserDatabase(const QString& path, QString* why) {
    auto fail = [why](const QString& text) {
        if (why != nullptr) {
            *why = text;
        }
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read the file"));
    }
    if (!file.read(16).startsWith("SQLite format 3")) {
        return fail(QStringLiteral("not a database"));
    }
    file.close();
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail(QStringLiteral("cannot open the database"));
    }
    int found = 0;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                      "('TB_cUnit','TB_cLesson','TB_Word','TB_jUnit','TB_jLesson','TB_Sentence')";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        found = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (found != 6) {
        return fail(QStringLiteral("the user tables are missing"));
    }
    return true;
}

bool BackupRestore::safeCopy(const QString& from, const QString& to, QString* error) {
    auto fail = [error](const QString& text) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    };
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(source.errorString());
    }
    QDir().mkpath(QFileInfo(to).absolutePath());
    const QString temp = to + QStringLiteral(".part");
    QFile target(temp);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return fail(target.errorString());
    }
    bool ok = true;
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        ok = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    ok = ok && source.error() == QFileDevice::NoError && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    if (!ok || target.size() != source.size()) {
        QFile::remove(temp);
        return fail(QStringLiteral("the copy is incomplete"));
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("cannot replace %1").arg(to));
    }
    return true;
}

void BackupRestore::backup(QDate today) {
    const QString folder = backupFolder();
    const auto chosen = dialogs().saveFile({QStringLiteral("灵鸟日语资料备份"), folder, suggestedName(today), QString()});
    if (!chosen) {
        return;
    }
    QString target = *chosen;
    if (QFileInfo::exists(target)) {
        if (dialogs().ask(QStringLiteral("备份文件已经存在，是否进行覆盖？"))) {
            QFile::remove(target);
        } else {
            target = freeName(target); // keep the old backup and give the new one a free name
        }
    }
    settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("BackupPath"), folder);
    QString error;
    if (safeCopy(ProgramFolder::resolve(userFileName), target, &error)) {
        dialogs().inform(QStringLiteral("用户单词、句子资料已经备份完"));
    } else {
        dialogs().warn(QStringLiteral("用户单词、句子资料备份失败，请检查所选的文件夹是否可以写入。"));
    }
}

void BackupRestore::restore(const std::function<void()>& releaseUserDatabase) {
    const QString folder = backupFolder();
    const auto chosen = dialogs().openFile({QStringLiteral("灵鸟日语资料恢复"), folder, QString(), QString()});
    if (!chosen) {
        return;
    }
    if (!isUserDatabase(*chosen)) {
        dialogs().warn(QStringLiteral("所选文件不是灵鸟日语的用户资料备份文件，用户资料没有改变。"));
        return;
    }
    if (releaseUserDatabase) {
        releaseUserDatabase();
    }
    if (safeCopy(*chosen, ProgramFolder::resolveForWriting(userFileName))) {
        dialogs().inform(QStringLiteral("用户单词、句子资料已经恢复完"));
    } else {
        dialogs().warn(QStringLiteral("用户单词、句子资料恢复失败，原有的用户资料没有改变。"));
    }
}

} // namespace lb
