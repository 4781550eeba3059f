/*
 * Builds a word card whose texts and visibility are controlled separately: fill() sets the texts,
 * while applyMode() and showAll() decide which labels can be seen. Choosing a radio button just
 * emits modeChosen, so the owner has to call applyMode() for the card to change. The mode buttons
 * and counters are created here but left out of the card's layout, for the owner to place through
 * modeBox() and counters().
 */
#include "words/WordCard.h"

#include "shell/framekit/CardLabel.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lb {

WordCard::WordCard(const QString& suffix, QWidget* parent)
    : WordCard(suffix, {QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")},
               parent) {}

WordCard::WordCard(const QString& suffix, const QStringList& captions, QWidget* parent)
    : QWidget(parent),
      m_word(cardLabel(QStringLiteral("WordLabel") + suffix, Fonts::japanese(24, true), this)),
      m_reading(cardLabel(QStringLiteral("ReadingLabel") + suffix, Fonts::japanese(14), this)),
      m_meaning(cardLabel(QStringLiteral("MeaningLabel") + suffix, Fonts::chinese(16), this)),
      m_done(new QLabel(QStringLiteral("完成:"), this)), m_total(new QLabel(QStringLiteral("总共:"), this)),
      m_modeBox(new QWidget(this)), m_counterBox(new QWidget(this)), m_modes(new QButtonGroup(this)) {
    m_done->setObjectName(QStringLiteral("DoneLabel") + suffix);
    m_total->setObjectName(QStringLiteral("TotalLabel") + suffix);
    for (QLabel* l : {m_done, m_total}) {
        l->setFont(Fonts::chinese(11, true));
        l->setMinimumWidth(80);
    }
    auto* counterRow = new QHBoxLayout(m_counterBox);
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->addWidget(m_done);
    counterRow->addWidget(m_total);

    auto* modeRow = new QHBoxLayout(m_modeBox);
    modeRow->setContentsMargins(0, 0, 0, 0);
    // Button ids start at 1 so that they match the mode numbers used by applyMode() and
    // checkMode(). With suffix "2" the first caption gets id 1 and the name ModeRadio2_1. An empty
    // caption list creates no buttons.
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], m_modeBox);
        radio->setObjectName(QStringLiteral("ModeRadio%1_%2").arg(suffix).arg(i + 1));
        radio->setFont(Fonts::chinese(10));
        m_modes->addButton(radio, i + 1);
        modeRow->addWidget(radio);
    }
    connect(m_modes, &QButtonGroup::idClicked, this, &WordCard::modeChosen);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(12, 8, 12, 8);
    // Spare height is shared 3:1:2 between word, reading and meaning.
    inner->addWidget(m_word, 3);
    inner->addWidget(m_reading, 1);
    inner->addWidget(m_meaning, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

void WordCard::clear() {
    m_word->clear();
    m_reading->clear();
    m_meaning->clear();
}

// An empty row leaves the old texts standing. Call clear() first when the previous word must not
// remain, above all its reading, which is also kept when Roman is empty.
void WordCard::fill(const SessionCursor& row) {
    if (row.isEmpty()) {
        return;
    }
    m_word->setText(wordtexts::wordWithReading(row));
    const QString roman = row.text("Roman");
    if (!roman.isEmpty()) {
        m_reading->setText(roman);
    }
    m_meaning->setText(wordtexts::meaning(row));
}

// Each label is compared with one exact mode, so mode 3, like any number other than 1 or 2, hides
// all three.
void WordCard::applyMode(int mode) {
    m_word->setVisible(mode == 1);
    m_reading->setVisible(mode == 2);
    m_meaning->setVisible(mode == 2);
}

void WordCard::showAll() {
    for (QLabel* l : {m_word, m_reading, m_meaning}) {
        l->setVisible(true);
    }
}

void WordCard::showCounters(int done, int total) {
    m_done->setText(QStringLiteral("完成:") + QString::number(done));
    m_total->setText(QStringLiteral("总共:") + QString::number(total));
}

// Leaves the captions without numbers, unlike showCounters(0, 0), which would show zeros.
void WordCard::resetCounters() {
    m_done->setText(QStringLiteral("完成:"));
    m_total->setText(QStringLiteral("总共:"));
}

// The blocker silences the group until the function returns, while the exclusive choice among the
// buttons still works. A mode without a button, such as 0 or any mode on a card without captions,
// changes nothing.
void WordCard::checkMode(int mode) {
    QSignalBlocker block(m_modes);
    if (QAbstractButton* b = m_modes->button(mode)) {
        b->setChecked(true);
    }
}

} // namespace lb
