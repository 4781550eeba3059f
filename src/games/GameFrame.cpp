#include "games/GameFrame.h"

#include "games/GamePlay.h"
#include "games/GameTopBar.h"
#include "shell/BookDatabase.h"
#include "shell/Shell.h"
#include "shell/StudyContext.h"
#include "shell/framekit/LessonLabel.h"
#include "shell/framekit/LessonLoad.h"
#include "storage/DatabaseSet.h"
#include "study/StudySettings.h"
#include "ui/Dialogs.h"

#include <QVBoxLayout>

namespace lb {

namespace {

// The lesson both games open with until the learner chooses one.
const StoredLesson DefaultLesson{QStringLiteral("常用日语"), QStringLiteral("常用日语1"),
                                 QStringLiteral("道歉与应答")};

} // namespace

GameFrame::GameFrame(const QString& componentName, StudyContext& context, QWidget* parent)
    : StudyFrame(componentName, context, parent), m_bar(new GameTopBar(this)),
      m_cursor(context.databases().memory()), m_timer1(LoadDelayMs, this) {
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer1, &Timer::timeout, this, &GameFrame::loadLesson);
}

void GameFrame::setPlay(GamePlay* play, QWidget* board) {
    m_play = play;
    connect(m_play, &GamePlay::reloadWanted, this, [this] { m_timer1.start(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_bar);
    column->addWidget(board, 1);
}

std::function<bool()> GameFrame::isCurrentFrame() const {
    return [this] {
        const Shell* shell = context().shell();
        return shell == nullptr || shell->CurrentFrame == this;
    };
}

StudyFrame::Lesson* GameFrame::currentLesson(Library library) {
    return library == Library::Word ? &m_lesson : nullptr;
}

QLabel* GameFrame::lessonLabel() {
    return m_bar->lessonLabel();
}

void GameFrame::startGame() {
    const StoredLesson stored = LessonKeys(context().settings(), m_play->section()).read(DefaultLesson);
    m_lesson = {stored.book, stored.unit, stored.lesson};
    m_bar->lessonLabel()->setText(m_lesson.lesson);
    OpenBookDatabase(context().databases(), Library::Word, m_lesson.book);
    m_play->start();
    m_timer1.start();
}

void GameFrame::loadLesson() {
    m_timer1.stop();
    if (m_closed) {
        return;
    }
    m_play->beforeLoad();
    const lessonload::Loaded loaded = lessonload::loadLesson(m_cursor, Library::Word, m_lesson.lesson,
                                                             SessionTable::WordTemp, m_play->randomOrder());
    if (!loaded.problem.isEmpty()) {
        // The board on screen stays; choosing another lesson loads again.
        context().dialogs().warn(loaded.problem);
        return;
    }
    m_play->lessonLoaded(m_cursor);
}

void GameFrame::prepareForLessonChange() {
    m_play->halt();
    m_bar->setGaugeProgress(0);
}

void GameFrame::closeFrame() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_timer1.stop();
    m_play->halt();
    m_cursor.close();
}

} // namespace lb
