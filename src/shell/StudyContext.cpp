#include "shell/StudyContext.h"

#include "audio/Player.h"
#include "audio/Recorder.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "shell/Shell.h"
#include "storage/DatabaseSet.h"
#include "study/Tempo.h"
#include "ui/Dialogs.h"

namespace lb {

StudyContext::StudyContext(const Services& services, Shell* shell) : m_services(services), m_shell(shell) {}

StudyContext::Services StudyContext::installedServices() {
    return {lb::settings(), lb::databases(), lb::player(), lb::recorder(), lb::dialogs(), Clock::current()};
}

bool StudyContext::autoPlaying() const { return m_shell != nullptr && m_shell->AutoPlaying; }

void StudyContext::setAutoPlaying(bool on) const {
    if (m_shell != nullptr) {
        m_shell->AutoPlaying = on;
    }
}

int StudyContext::tempo() const { return tempo::value(); }

qint16 StudyContext::hintCountdown() const { return m_shell != nullptr ? m_shell->HintCountdown : qint16(0); }

void StudyContext::openLessonMenu(StudyFrame::Library library, QPoint globalPos) const {
    if (m_shell != nullptr) {
        m_shell->openLessonMenu(library, globalPos);
    }
}

void StudyContext::openUserWordMenu(QPoint globalPos) const {
    if (m_shell != nullptr) {
        m_shell->openUserWordMenu(globalPos);
    }
}

void StudyContext::showFullScreen() const {
    if (m_shell != nullptr) {
        m_shell->showFullScreen();
    }
}

void StudyContext::rebuildMenu(StudyFrame::Library library) const {
    if (m_shell != nullptr) {
        m_shell->rebuildMenu(library);
    }
}

} // namespace lb
