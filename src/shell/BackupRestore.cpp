#include "shell/BackupRestore.h"

#include "base/AtomicFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "storage/UserDatabase.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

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
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) {
            return candidate;
        }
    }
}

QString BackupRestore::replacedLibraryPath() {
    return QDir(backupFolder()).filePath(QStringLiteral("u_Data.dat.bak"));
}

void BackupRestore::backup(QDate today) {
    const QString folder = backupFolder();
    const auto chosen = dialogs().saveFile({QStringLiteral("灵鸟日语资料备份"), folder, suggestedName(today), QString()});
    if (!chosen) {
        return;
    }
    QString target = *chosen;
    if (QFileInfo::exists(target) && !dialogs().ask(QStringLiteral("备份文件已经存在，是否进行覆盖？"))) {
        target = freeName(target); // keep the old backup and give the new one a free name
    }
    // Overwriting: the old backup is replaced only when the new copy is complete (the rename), so a full disk
    // or a crash during the copy leaves the old backup as it was.
    settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("BackupPath"), folder);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (copyFileAtomically(ProgramFolder::resolve(userFileName), target)) {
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
    if (!checkUserDatabase(*chosen)) {
        dialogs().warn(QStringLiteral("所选文件不是灵鸟日语的用户资料备份文件，或者已经损坏，用户资料没有改变。"));
        return;
    }
    if (releaseUserDatabase) {
        releaseUserDatabase();
    }
    const QString kept = replacedLibraryPath();
    QDir().mkpath(QFileInfo(kept).absolutePath());
    const QString userFile = ProgramFolder::resolveForWriting(userFileName);
    const bool hadLibrary = QFileInfo(userFile).isFile();
    if (const Status restored = restoreUserDatabase(*chosen, userFile, kept); !restored) {
        dialogs().warn(QStringLiteral("用户单词、句子资料恢复失败，原有的用户资料没有改变。"));
        return;
    }
    if (hadLibrary) {
        dialogs().inform(QStringLiteral("用户单词、句子资料已经恢复完。\n恢复前的资料保存在：%1")
                             .arg(QDir::toNativeSeparators(kept)));
    } else {
        dialogs().inform(QStringLiteral("用户单词、句子资料已经恢复完"));
    }
}

} // namespace lb
