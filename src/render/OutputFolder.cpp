/*
 * Works out where a made lesson's audio and lyrics go, as strings only: no folder is created or
 * looked for here. outputRootFromSetting() turns the stored setting into a root, and outputPaths()
 * puts a book folder and two files of the same stem under it, passing each name through
 * safeFileName() before joinPath().
 */
#include "render/OutputFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace lb {

QString defaultOutputRoot() {
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty()) {
        music = QDir::homePath();
    }
    return joinPath(music, QStringLiteral("灵鸟日语MP3"));
}

QString outputRootFromSetting(const QString& stored) {
    QString path = stored.trimmed();
    path.replace(u'\\', u'/');
    // The separators are already turned, so "D:\Out" is tested as "D:/Out" and matches, as does a
    // bare "D:".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:(/|$)"));
    if (path.isEmpty() || drive.match(path).hasMatch()) {
        return defaultOutputRoot();
    }
    return path;
}

QString safeFileName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool forbidden = c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c);
        safe += forbidden ? QChar(u'_') : c;
    }
    safe = safe.trimmed();
    // Trimming may have left nothing. The count equals the size for names of dots only and for the
    // empty name: ".." becomes "__", and "" becomes "_".
    if (safe.isEmpty() || safe.count(u'.') == safe.size()) {
        safe.replace(u'.', u'_');
        if (safe.isEmpty()) {
            safe = QStringLiteral("_");
        }
    }
    return safe;
}

QString joinPath(const QString& folder, const QString& name) {
    QString left = folder;
    // The size test keeps a root of "/" from being chopped to nothing; it is joined separately
    // below, where one more slash would give "//name".
    while (left.size() > 1 && (left.endsWith(u'/') || left.endsWith(u'\\'))) {
        left.chop(1);
    }
    QString right = name;
    while (right.startsWith(u'/') || right.startsWith(u'\\')) {
        right.remove(0, 1);
    }
    if (left.isEmpty()) {
        return right;
    }
    if (left == QLatin1String("/")) {
        return left + right;
    }
    return left + u'/' + right;
}

OutputPaths outputPaths(const QString& root, Library library, const QString& book, const QString& lesson) {
    const QString suffix = library == Library::Word ? QStringLiteral("-单词") : QStringLiteral("-句子");
    OutputPaths paths;
    // Book and suffix are cleaned as one name, so even a book called ".." gives an ordinary
    // folder, "..-单词" or "..-句子".
    paths.folder = joinPath(root, safeFileName(book + suffix));
    const QString file = joinPath(paths.folder, safeFileName(lesson));
    paths.audio = file + QStringLiteral(".mp3");
    paths.lyrics = file + QStringLiteral(".lrc");
    return paths;
}

} // namespace lb
