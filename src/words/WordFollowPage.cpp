/*
 * Presents one word at a time for reading aloud, with its neighbours, a read mark and a recording
 * panel. The step buttons just move the study's cursor; redrawing, dropping the old recording and
 * speaking the new word are left to rowChanged(). showLoaded() has to come before that, since it
 * builds the list from which the neighbouring words are taken. Keys from the main window are
 * turned into clicks on the same buttons, so both routes behave alike.
 */
#include "words/WordFollowPage.h"

#include "audio/Recorder.h"
#include "audio/widgets/RecordingPanel.h"
#include "audio/widgets/SpectrumView.h"
#include "base/IniFile.h"
#include "shell/Skin.h"
#include "shell/StudyContext.h"
#include "shell/framekit/ClipSpeaker.h"
#include "shell/framekit/Pictures.h"
#include "shell/framekit/WordTexts.h"
#include "storage/SessionCursor.h"
#include "storage/Statement.h"
#include "ui/Fonts.h"
#include "words/WordProgress.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int SpeakDelayMs = 10;
constexpr int MarkSize = 32;

QLabel* label(const char* name, const QFont& font, QWidget* parent, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}

QPushButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFont(Fonts::chinese(10));
    b->setMinimumHeight(30);
    b->setFocusPolicy(Qt::NoFocus); // Enter and Space belong to the main window's keys on this page
    return b;
}

} // namespace

WordFollowPage::WordFollowPage(LessonStudy& study, QWidget* parent)
    : WordPage(study, parent),
      m_previousWord(label("PrevWordLabel", Fonts::japanese(12), this, Qt::AlignLeft | Qt::AlignVCenter)),
      m_word(label("WordLabel1", Fonts::japanese(24, true), this)),
      m_reading(label("ReadingLabel1", Fonts::japanese(14), this)),
      m_meaning(label("MeaningLabel1", Fonts::chinese(16), this)),
      m_nextWord(label("NextWordLabel", Fonts::japanese(12), this, Qt::AlignRight | Qt::AlignVCenter)),
      m_position(label("PositionLabel1", Fonts::chinese(11, true), this)), m_markPicture(new QLabel(this)),
      m_previousButton(button("sSpeedButton15", QStringLiteral("上一个"), QStringLiteral("上一个"), this)),
      m_nextButton(button("sSpeedButton16", QStringLiteral("下一个"), QStringLiteral("下一个"), this)),
      m_markButton(button("sSpeedButton17", QStringLiteral("标记"), QStringLiteral("标记，已跟读"), this)),
      m_speakButton(
          button("sSpeedButton18", QStringLiteral("发 音"), QStringLiteral("发音 (Enter/空格)"), this)),
      m_recording(new RecordingPanel(this)) {
    setObjectName(QStringLiteral("FollowPage"));
    m_previousWord->setStyleSheet(QStringLiteral("color: #808080;"));
    m_nextWord->setStyleSheet(QStringLiteral("color: #808080;"));
    m_markPicture->setObjectName(QStringLiteral("MarkPicture"));
    m_markPicture->setPixmap(pictures::readMark(MarkSize));
    m_markPicture->setFixedSize(MarkSize, MarkSize);
    m_markPicture->setToolTip(QStringLiteral("已跟读"));
    // The hidden mark keeps its space, so the word does not shift sideways when the mark appears
    // or goes.
    QSizePolicy keep = m_markPicture->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_markPicture->setSizePolicy(keep);
    m_markPicture->hide();
    m_previousButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_nextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_speakButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    m_markButton->setIcon(QIcon(pictures::readMark(20)));
    m_recording->setObjectName(QStringLiteral("RecordingPanel"));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("FollowDisplay"));
    card->setFrameShape(QFrame::StyledPanel);
    // Adding the labels to this layout makes the card their parent, although they were created as
    // children of the page.
    auto* cardLayout = new QGridLayout(card);
    cardLayout->setContentsMargins(12, 8, 12, 8);
    cardLayout->addWidget(m_previousWord, 0, 0);
    cardLayout->addWidget(m_position, 0, 1);
    cardLayout->addWidget(m_nextWord, 0, 2);
    auto* wordRow = new QHBoxLayout;
    wordRow->addStretch(1);
    wordRow->addWidget(m_word, 8);
    wordRow->addWidget(m_markPicture, 0, Qt::AlignVCenter);
    wordRow->addStretch(1);
    cardLayout->addLayout(wordRow, 1, 0, 1, 3);
    cardLayout->addWidget(m_reading, 2, 0, 1, 3);
    cardLayout->addWidget(m_meaning, 3, 0, 1, 3);
    // Equal stretch on the two outer columns helps keep the position centred between the previous
    // and next words.
    cardLayout->setColumnStretch(0, 2);
    cardLayout->setColumnStretch(1, 1);
    cardLayout->setColumnStretch(2, 2);
    cardLayout->setRowStretch(1, 3);
    cardLayout->setRowStretch(3, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previousButton);
    buttons->addWidget(m_nextButton);
    buttons->addStretch(1);
    buttons->addWidget(m_markButton);
    buttons->addWidget(m_speakButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(card, 3);
    layout->addLayout(buttons);
    layout->addWidget(m_recording, 2);

    // The lambdas do not touch the labels. At either end of the table the buttons are disabled by
    // showPositionAndButtons().
    connect(m_previousButton, &QPushButton::clicked, this, [this] { m_study.cursor().prior(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_study.cursor().next(); });
    connect(m_markButton, &QPushButton::clicked, this, &WordFollowPage::markRead);
    connect(m_speakButton, &QPushButton::clicked, this, [this] { m_study.speaker().speakNow(); });
}

// The skin's colours are read at the time of this call, so a later colour change has to go through
// recolourSpectrum().
void WordFollowPage::startRecordingPanel() {
    const Skin& skin = Skin::instance();
    m_recording->start(skin.windowColour(), skin.borderColour(), skin.shadowColour());
}

void WordFollowPage::recolourSpectrum() {
    const Skin& skin = Skin::instance();
    SpectrumView::attachTo(m_recording->spectrumPanel())
        ->setColours(skin.windowColour(), skin.borderColour(), skin.shadowColour());
}

// The position label is left out, because showPositionAndButtons() overwrites it on each row
// change.
void WordFollowPage::clearDisplay() {
    for (QLabel* l : {m_previousWord, m_word, m_reading, m_meaning, m_nextWord}) {
        l->clear();
    }
    m_markPicture->hide();
}

// Reads the words with a statement of its own, so the study's cursor is not stepped. Ordering by
// rowid puts the word of record n at index n - 1, which showNeighbours() depends on. A cursor that
// is not open leaves the list empty.
void WordFollowPage::rebuildDisplayList() {
    m_displayList.clear();
    const SessionCursor& cursor = m_study.cursor();
    if (!cursor.isOpen()) {
        return;
    }
    Statement rows =
        cursor.database().prepare(QStringLiteral("SELECT HanZhi, JiaMing FROM WordTemp ORDER BY rowid"));
    while (rows.next()) {
        const QString hanZhi = rows.text(0);
        // A row without HanZhi is listed by its JiaMing, so its neighbours do not show a blank
        // beside them.
        m_displayList << (hanZhi.isEmpty() ? rows.text(1) : hanZhi);
    }
}

// With no row the mark is hidden but the texts stay, so a caller that wants a blank card must use
// clearDisplay(). The mark shows when GD_Flag is exactly "1"; an empty or different value hides
// it.
void WordFollowPage::showRow() {
    const SessionCursor& row = m_study.cursor();
    if (row.isEmpty()) {
        m_markPicture->hide();
        return;
    }
    m_word->setText(wordtexts::wordWithReading(row));
    const QString roman = row.text("Roman");
    if (!roman.isEmpty()) {
        m_reading->setText(roman); // an empty reading leaves the label as it was
    }
    m_meaning->setText(wordtexts::meaning(row));
    m_markPicture->setVisible(row.text("GD_Flag") == QLatin1String("1"));
}

void WordFollowPage::showNeighbours() {
    // The setting counts as on when it is absent. When it is off the labels are not touched here;
    // on a row change clearDisplay() has already blanked them.
    if (!m_study.studyContext().settings().readBool(wordprogress::Section, QStringLiteral("GD_YX_WX_Disp"),
                                                    true)) {
        return;
    }
    // A one-word lesson has neither neighbour: both labels stay empty.
    const int r = m_study.cursor().recordNumber();
    // Record numbers start at 1 and list indexes at 0, so the previous word is at r - 2 and the
    // next at r. With three words and r = 2 these are indexes 0 and 2. At r = 1 there is no
    // previous word, and at r = 3 the test 3 < 3 fails, so the next label is emptied.
    m_previousWord->setText(r > 1 ? m_displayList.value(r - 2) : QString());
    m_nextWord->setText(r < m_displayList.size() ? m_displayList.value(r) : QString());
}

// Besides greying the buttons, this sets the limits for the arrow keys, since globalKey() checks
// the enabled state before it clicks.
void WordFollowPage::showPositionAndButtons() {
    const SessionCursor& cursor = m_study.cursor();
    m_position->setText(QString::number(cursor.recordNumber()) + u'/' + QString::number(m_study.total()));
    m_previousButton->setEnabled(!cursor.isEmpty() && !cursor.isFirst());
    m_nextButton->setEnabled(!cursor.isEmpty() && !cursor.isLast());
    m_markButton->setEnabled(!cursor.isEmpty());
    m_speakButton->setEnabled(!cursor.isEmpty());
}

void WordFollowPage::showLoaded(bool resumed) {
    m_study.setModeLabel(QStringLiteral("跟读记忆"));
    if (resumed) {
        const int row = m_study.studyContext().settings().readInteger(wordprogress::Section,
                                                                      QStringLiteral("RecordWZ"), 1);
        // The saved row may lie outside the table now loaded: 15 with 12 rows becomes 12, and 0
        // becomes 1. The inner max keeps the upper bound at 1 or more for an empty table, because
        // std::clamp needs a lower bound no greater than the upper one.
        m_study.cursor().moveTo(std::clamp(row, 1, std::max(1, m_study.cursor().recordCount())));
    }
    // The list must be rebuilt before showNeighbours() reads it, and the cursor must already be on
    // its final row before any label is drawn.
    rebuildDisplayList();
    showRow();
    showNeighbours();
    showPositionAndButtons();
    m_study.speaker().speakAfter(SpeakDelayMs);
}

// Clearing comes first because later steps may leave labels alone: showRow() skips an empty Roman,
// and showNeighbours() returns early when its setting is off. Without it, text of the previous
// word could remain.
void WordFollowPage::rowChanged() {
    clearDisplay();
    m_study.studyContext().recorder().discardRecording(); // the recording belonged to the word before
    showRow();
    showPositionAndButtons();
    showNeighbours();
    m_study.speaker().speakAfter(SpeakDelayMs);
}

// The row is still the same word, so its own labels and mark are refreshed while the recording is
// kept and nothing is spoken.
void WordFollowPage::valuesChanged() {
    showRow();
}

bool WordFollowPage::globalKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Returning false here reports the key as unused, so speaking by key does not cut across a
        // running play loop.
        if (m_study.studyContext().autoPlaying()) {
            return false;
        }
        m_speakButton->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QPushButton* step = key == Qt::Key_Left ? m_previousButton : m_nextButton;
        // At the first or last word the arrow does nothing but still counts as used, so the caller
        // does not treat it as a free key.
        if (step->isEnabled()) {
            step->click();
        }
        return true;
    }
    default:
        return false;
    }
}

// Stores the mark in the current row, where showRow() finds it again when the learner comes back
// to the word. The picture is shown at once, without waiting for valuesChanged(). Marking a word
// twice writes the same value again.
void WordFollowPage::markRead() {
    SessionCursor& cursor = m_study.cursor();
    if (cursor.isEmpty()) {
        return;
    }
    cursor.setValue("GD_Flag", QStringLiteral("1"));
    m_markPicture->show();
}

} // namespace lb
