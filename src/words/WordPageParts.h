#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace lb {

class WordCard;

// Small pieces the pages of the word frames share.
namespace wordparts {

// The large buttons of the answer areas.
QPushButton* bigButton(const char* objectName, const QString& caption, QWidget* parent);
// "发 音" with the loudspeaker icon.
QPushButton* speakButton(const char* objectName, QWidget* parent);
// The buttons side by side, centred, on a widget of their own (a tab of an answer area).
QWidget* buttonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons);
// The red prompt line above a recall page's answer area.
void stylePrompt(QLabel* prompt, const QString& objectName);
// The page's layout with the card's counters (and, `withModes`, its mode buttons) in a row on top and the
// card below them; the page adds the rest.
QVBoxLayout* layOutCardPage(QWidget* page, WordCard* card, bool withModes);

} // namespace wordparts

} // namespace lb
