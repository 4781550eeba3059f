#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

class Player;

// The model recording of a kana on a player channel, through a working file in "Temp" ("Temp\Sound.wav" for
// the chart, "Temp\LXSound.wav" for the quiz) as the pronunciation frames have always played it.
namespace modelclip {

// Stops and releases the channel and deletes the working file, so the next recording can take its place.
void release(Player& player, int channel, const QString& workingFile);

// Writes the recording to the working file and opens that on the channel; when the file cannot be written,
// opens the bytes from memory. An empty recording opens nothing. True when the channel holds the clip.
bool open(Player& player, int channel, const QString& workingFile, const QByteArray& recording);

} // namespace modelclip

} // namespace lb
