#include "words/review/ReviewPieces.h"

#include "shell/framekit/ClipSpeaker.h"
#include "ui/Fonts.h"
#include "words/WordStudy.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace lb::reviewpieces {

void speak(WordStudy& study) {
    study.speaker().speakAfter(SpeakDelayMs);
}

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
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

} // namespace lb::reviewpieces
