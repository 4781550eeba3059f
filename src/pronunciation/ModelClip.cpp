#include "pronunciation/ModelClip.h"

#include "audio/Player.h"
#include "base/ProgramFolder.h"

#include <QFile>

namespace lb::modelclip {

void release(Player& player, int channel, const QString& workingFile) {
    player.stop(channel);
    player.release(channel);
    QFile::remove(ProgramFolder::resolve(workingFile));
}

bool open(Player& player, int channel, const QString& workingFile, const QByteArray& recording) {
    if (recording.isEmpty()) {
        return false;
    }
    // A working file: written straight, without waiting for the disk (the player reads it back at once).
    const QString path = ProgramFolder::resolveForWriting(workingFile);
    QFile file(path);
    bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(recording) == recording.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    return written ? player.openFile(channel, path) : player.openBuffer(channel, recording);
}

} // namespace lb::modelclip
