#pragma once

#include <QString>

#include <initializer_list>

class QPushButton;
class QWidget;

namespace lb {

class WordStudy;

// Small pieces the three pages of the word review frame share.
namespace reviewpieces {

// Every "发 音" of the frame, and every word a page plays, goes through the speak timer.
constexpr int SpeakDelayMs = 200;

// Plays the current word (its Japanese clip, never muted, at the speed slider's tempo) after the speak
// timer's delay.
void speak(WordStudy& study);

QPushButton* bigButton(const char* objectName, const QString& caption, QWidget* parent);
// "发 音" with the loudspeaker icon.
QPushButton* speakButton(const char* objectName, QWidget* parent);
// The buttons side by side, centred, on a widget of their own (a tab of an answer area).
QWidget* buttonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons);

} // namespace reviewpieces

} // namespace lb
