#pragma once

#include "audio/Player.h"

#include <QByteArray>

namespace lb {

// Clip kinds of a word or sentence row: 0 the Japanese recording (`Sound_Lb`), 1 the Chinese one
// (`Sound_Chi`).
namespace clipkind {
constexpr int Japanese = 0;
constexpr int Chinese = 1;
} // namespace clipkind

struct ItemClipOptions {
    bool muted = false; // level 0: nothing is heard but the clip takes its time
    int tempo = 0;      // −50..50
    int channel = channel::Study;
    bool hideSpectrum = true; // the games leave the recorder's spectrum display alone
};

// Plays a row's clip (the bytes of its `Sound_Lb` or `Sound_Chi` column) on the player:
//  1. a channel that holds a clip is stopped and released first;
//  2. "temp\Sound.mp3" under the program's folder is deleted and the spectrum display hidden;
//  3. the clip is written to "temp\Sound.mp3" anew and that file is opened — or, when the file cannot be
//     written (the player of another program may hold it), the bytes are opened from memory;
//  4. level (0 if muted, else 100) and tempo are set and the clip starts.
// An empty clip plays nothing. Returns true when a clip was started, so a playback-finished notification
// will follow; false when nothing was started (empty clip, or bytes that are no sound), without a message.
bool playItemClip(const QByteArray& clip, const ItemClipOptions& options = {});

// The temporary clip file's name, relative to the program's folder.
inline const QString kTempClipName = QStringLiteral("temp\\Sound.mp3");

} // namespace lb
