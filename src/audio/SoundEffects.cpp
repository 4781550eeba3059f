#include "audio/SoundEffects.h"

#include "audio/Player.h"
#include "base/ProgramFolder.h"

#include <QFileInfo>

namespace lb::effects {

bool play(const QString& fileName, int channel, StopFirst stopFirst) {
    const QString path = ProgramFolder::resolve(fileName);
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    Player& p = player();
    if (stopFirst == StopFirst::Yes) {
        p.stop(channel);
    }
    return p.openFile(channel, path) && p.start(channel);
}

bool playAnswer(bool right) {
    return play(right ? Ok : No, channel::Effects, StopFirst::Yes);
}

bool playDone() {
    return play(Ok, channel::Effects, StopFirst::Yes);
}

} // namespace lb::effects
