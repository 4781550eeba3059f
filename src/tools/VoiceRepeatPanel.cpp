/*
 * Shows the row a shared cursor stands on and lets the learner step, listen and record. The
 * buttons only move the cursor; the panel catches up when rowChanged() is called, which drops the
 * old recording, redraws and then speaks. A load goes through showLoading() and then showLoaded(),
 * which ends in the same rowChanged() path. Speaking is left to a callback that may be empty.
 */
#include "tools/VoiceRepeatPanel.h"

#include "audio/Recorder.h"
#include "audio/widgets/RecordingPanel.h"
#include "storage/SessionCursor.h"
#include "tools/ItemDisplay.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lb {

namespace {

// The item row and the meaning row each take this share of the display's height.
constexpr int RowPercent = 34;

QPushButton* button(const char* name, const QString& caption, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(Fonts::chinese(10));
    b->setMinimumHeight(30);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

} // namespace

// The cursor is kept by reference and must outlive the panel. The member buttons are created with
// this panel as parent, so Qt deletes them with it.
VoiceRepeatPanel::VoiceRepeatPanel(SessionCursor& cursor, std::function<void()> speak, QWidget* parent)
    : QWidget(parent), m_cursor(cursor), m_speakItem(std::move(speak)),
      m_display(new ItemDisplay(RowPercent, this)), m_position(new QLabel(this)),
      m_previous(button("sBitBtn2", QStringLiteral("上一个"), QStyle::SP_ArrowLeft, this)),
      m_next(button("sBitBtn3", QStringLiteral("下一个"), QStyle::SP_ArrowRight, this)),
      m_speak(button("sBitBtn4", QStringLiteral("发 音"), QStyle::SP_MediaVolume, this)),
      m_recording(new RecordingPanel(this)) {
    setObjectName(QStringLiteral("RepeatPanel"));
    m_position->setObjectName(QStringLiteral("PositionLabel"));
    m_position->setFont(Fonts::chinese(11, true));
    m_position->setAlignment(Qt::AlignCenter);
    m_position->setMinimumWidth(70);
    m_recording->setObjectName(QStringLiteral("RecordingPanel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_position);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_speak);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The stretch factors 3 and 2 share out the spare height between display and recorder; the
    // button row between them has none and keeps its own height.
    layout->addWidget(m_display, 3);
    layout->addLayout(buttons);
    layout->addWidget(m_recording, 2);

    connect(m_previous, &QPushButton::clicked, this, [this] { m_cursor.prior(); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_cursor.next(); });
    connect(m_speak, &QPushButton::clicked, this, [this] {
        // clear() does not disable this button, so a click can arrive with no row to speak.
        // Calling an empty std::function would throw, hence the first test.
        if (m_speakItem && !m_cursor.isEmpty()) {
            m_speakItem();
        }
    });
    clear();
}

// Empties only what is visible and blocks stepping. The cursor, the recording and the sentence
// mode stay as they are.
void VoiceRepeatPanel::clear() {
    m_display->clear();
    m_position->clear();
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
}

void VoiceRepeatPanel::showLoading(int rowsToCome) {
    clear();
    // Must follow clear(), which empties this label. With 20 rows to come it reads "1/20", before
    // the cursor has any of them.
    m_position->setText(QStringLiteral("1/") + QString::number(rowsToCome));
}

// The mode is remembered because each later showRow() passes it to the display; it has to be set
// before rowChanged() draws the first row.
void VoiceRepeatPanel::showLoaded(bool sentences) {
    m_sentences = sentences;
    rowChanged();
}

// The row is drawn before the callback runs, so the text on screen already matches what is heard.
// With an empty cursor the recording is still discarded and the display refreshed, but nothing is
// spoken.
void VoiceRepeatPanel::rowChanged() {
    recorder().discardRecording(); // the learner's recording belonged to the item before
    showRow();
    if (m_speakItem && !m_cursor.isEmpty()) {
        m_speakItem();
    }
}

void VoiceRepeatPanel::showRow() {
    m_display->showRow(m_cursor, m_sentences);
    // Guards the position and the first/last questions below, which are put to the cursor only
    // when it is open and has a row. A lesson with a single row disables both step buttons, since
    // that row is first and last at once.
    const bool any = m_cursor.isOpen() && !m_cursor.isEmpty();
    m_position->setText(any ? QString::number(m_cursor.recordNumber()) + u'/' +
                                  QString::number(m_cursor.recordCount())
                            : QStringLiteral("0/0"));
    m_previous->setEnabled(any && !m_cursor.isFirst());
    m_next->setEnabled(any && !m_cursor.isLast());
    m_speak->setEnabled(any);
}

} // namespace lb
