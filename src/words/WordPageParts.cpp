/*
 * Builds the buttons, prompt styling and card layout that the word pages have in common, as free
 * functions without state. What they create belongs to the Qt parent passed in, so callers keep
 * plain pointers and delete nothing.
 */
#include "words/WordPageParts.h"

#include "ui/Fonts.h"
#include "words/WordCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lb::wordparts {

QPushButton* bigButton(const char* objectName, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setFont(Fonts::chinese(12, true));
    b->setMinimumSize(110, 38);
    return b;
}

QPushButton* speakButton(const char* objectName, QWidget* parent) {
    QPushButton* b = bigButton(objectName, QStringLiteral("发 音"), parent);
    b->setIcon(b->style()->standardIcon(QStyle::SP_MediaVolume));
    return b;
}

QWidget* buttonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->addStretch(1);
    for (QPushButton* b : buttons) {
        // A page creates its buttons as its own children; the row takes them over here, so they
        // show and hide with their tab.
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

void stylePrompt(QLabel* prompt, const QString& objectName) {
    prompt->setObjectName(objectName);
    prompt->setFont(Fonts::chinese(12, true));
    prompt->setStyleSheet(QStringLiteral("color: #B23C17;"));
    prompt->setMinimumHeight(28);
}

QVBoxLayout* layOutCardPage(QWidget* page, WordCard* card, bool withModes) {
    auto* top = new QHBoxLayout;
    // The card supplies these widgets, but they become children of the page once this row joins
    // the page's layout.
    top->addWidget(card->counters());
    top->addStretch(1);
    if (withModes) {
        top->addWidget(card->modeBox());
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    // Stretch 1 gives the card the spare height; rows a page adds later without stretch keep their
    // own.
    layout->addWidget(card, 1);
    return layout;
}

} // namespace lb::wordparts
