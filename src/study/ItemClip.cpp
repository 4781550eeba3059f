/*
 * Plays a clip held in memory through one temporary file, opening the bytes directly when that
 * file cannot be written. The channel is freed before the empty-clip test, so an empty clip still
 * ends whatever was playing there.
 */
#include "study/ItemClip.h"

#include "audio/Recorder.h"
#include "base/ProgramFolder.h"

#include <QFile>

namespace lb {

namespace {
bool writeTempClip(const QString& path, const QByteArray& clip) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // QFile buffers writes, so a full count does not prove the bytes reached the disk; the error
    // state is therefore read after close().
    const bool written = file.write(clip) == clip.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
} // namespace

bool playItemClip(const QByteArray& clip, const ItemClipOptions& options) {
    Player& p = player();
    const int ch = options.channel;
    if (p.busy(ch)) {
        p.stop(ch);
        p.release(ch);
    }
    const QString path = ProgramFolder::resolve(kTempClipName);
    if (QFile::exists(path)) {
        QFile::remove(path);
    }
    if (options.hideSpectrum) {
        recorder().setSpectrumShown(false);
    }
    if (clip.isEmpty()) {
        return false;
    }
    bool opened = false;
    const QString writePath = ProgramFolder::resolveForWriting(kTempClipName);
    if (writeTempClip(writePath, clip)) {
        opened = p.openFile(ch, writePath);
    } else {
        opened = p.openBuffer(ch, clip);
    }
    if (!opened) {
        return false;
    }
    // Set between opening and starting, so they apply from the clip's first sound.
    p.setLevel(ch, options.muted ? 0 : 100);
    p.setTempo(ch, options.tempo);
    return p.start(ch);
}

} // namespace lb
