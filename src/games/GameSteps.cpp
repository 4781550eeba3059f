/*
 * Holds the sound and message steps shared by the games. A time-out starts its sound before the
 * message opens, so that the learner hears it while the message is up.
 */
#include "games/GameSteps.h"

#include "audio/SoundEffects.h"
#include "study/ItemClip.h"
#include "ui/Dialogs.h"

namespace lb::games {

namespace {

const QString AppTitle = QStringLiteral("灵鸟日语");

} // namespace

void announceTimeUp() {
    effects::play(effects::Wrong, channel::Game, effects::StopFirst::Yes);
    dialogs().message(AppTitle, TimeUpText, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

void announceWin() {
    dialogs().message(AppTitle, WonText, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void speakClip(const QByteArray& clip, int tempo) {
    ItemClipOptions options;
    options.tempo = tempo;
    options.hideSpectrum = false;
    playItemClip(clip, options);
}

} // namespace lb::games
