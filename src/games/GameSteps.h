#pragma once

#include <QByteArray>
#include <QString>

namespace lb::games {

inline const QString TimeUpText = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");
inline const QString WonText = QStringLiteral("恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。");

// Time is up: "WRONG.wav" on channel 1 (stopped first) when the file exists, then the message with the
// program's title as caption and a warning icon.
void announceTimeUp();
// The game is won: the message with the program's title as caption and an information icon.
void announceWin();
// Speaks a word's Japanese clip on the study channel at the game's slider tempo; the games leave the
// recorder's spectrum display alone.
void speakClip(const QByteArray& clip, int tempo);

} // namespace lb::games
