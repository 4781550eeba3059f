/*
 * Turns the cursor's row signals into page updates by comparing the cursor's row id with the id
 * shown last: a different id shows the row afresh, an equal one refreshes its values. Signals are
 * ignored during a load or a reorder, so a move to the end finishes by showing the current row
 * itself.
 */
#include "words/WordLessonFrame.h"

#include "shell/framekit/ClipSpeaker.h"
#include "ui/Fonts.h"

#include <QLabel>

namespace lb {

WordLessonFrame::WordLessonFrame(const QString& componentName, StudyContext& context, int loadDelayMs,
                                 QWidget* parent)
    : LessonFrame(componentName, context, Library::Word, loadDelayMs, parent), m_modeLabel(new QLabel(this)) {
    m_modeLabel->setObjectName(QStringLiteral("LearnPositionLabel"));
    m_modeLabel->setFont(Fonts::chinese(14, true));
    m_modeLabel->setStyleSheet(QStringLiteral("color: #1E6FD9;"));
    m_modeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void WordLessonFrame::showRowsAsTheCursorMoves() {
    connect(&m_cursor, &SessionCursor::rowChanged, this, &WordLessonFrame::onRowChanged);
}

void WordLessonFrame::onRowChanged() {
    if (m_loading || m_reordering || !m_cursor.isOpen()) {
        return;
    }
    if (m_cursor.rowId() == m_shownRowId) {
        page(currentPage())->valuesChanged(); // the same row: only its values changed
        return;
    }
    showCurrentRow();
}

void WordLessonFrame::showCurrentRow() {
    // Stored before the page is told, so that a further signal for this row refreshes values
    // instead of showing it again.
    m_shownRowId = m_cursor.rowId();
    page(currentPage())->rowChanged();
}

void WordLessonFrame::moveCurrentItemToEnd() {
    moveCurrentRowToEnd();
    // Called directly, so the page starts afresh even if the same row is current again after the
    // move.
    showCurrentRow();
}

void WordLessonFrame::setModeLabel(const QString& text) {
    m_modeLabel->setText(text);
}

} // namespace lb
