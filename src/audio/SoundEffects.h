#pragma once

#include <QString>

namespace lb {

// The short sounds the program plays beside its clips, from files in the program's folder (names are
// matched without regard to case). A missing file plays nothing and shows nothing.
namespace effects {

// File names as the program uses them.
inline const QString Ok = QStringLiteral("ok.wav");
inline const QString No = QStringLiteral("no.wav");
inline const QString Fail = QStringLiteral("fail.wav");
inline const QString Click = QStringLiteral("click.wav");
inline const QString Wrong = QStringLiteral("WRONG.wav");
inline const QString Pass = QStringLiteral("pass.wav");
inline const QString Win = QStringLiteral("Win.wav");

enum class StopFirst { No, Yes };

// Plays the file on the channel (stopping the channel first when asked). False when nothing was started:
// the file is missing or is no sound.
bool play(const QString& fileName, int channel, StopFirst stopFirst = StopFirst::No);

// The right/wrong sound of an answer: "ok.wav" or "no.wav" on channel 2, stopped first. Whether the learner
// wants it ("Sound_TS") is the study frames' business: playAnswerSound() of src/study.
bool playAnswer(bool right);

// "ok.wav" on channel 2, stopped first: a conversion has finished.
bool playDone();

} // namespace effects

} // namespace lb
