#include "pronunciation/ModelClip.h"

#include "audio/Player.h"
#include "base/ProgramFolder.h"

#include <QFile>
#include <QSaveFile>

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
    const QString path = ProgramFolder::resolveForWriting(workingFile);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly) && file.write(recording) == recording.size() && file.commit()) {
        return player.openFile(channel, path);
    }
    return player.openBuffer(channel, recording);
}

} // namespace lb::modelclip
