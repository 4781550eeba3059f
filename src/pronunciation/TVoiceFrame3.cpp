/*
 * Fills the frame with the kana quiz and ties their lifetimes of activity together: Start starts
 * the quiz, closeFrame closes it.
 */
#include "pronunciation/TVoiceFrame3.h"

#include "pronunciation/FrameBody.h"
#include "pronunciation/KanaQuizView.h"

namespace lb {

TVoiceFrame3::TVoiceFrame3(StudyContext& context, QWidget* parent)
    : StudyFrame(QStringLiteral("VoiceFrame3"), context, parent),
      m_view(fillFrameWith(this, new KanaQuizView(context, this))) {}

void TVoiceFrame3::Start() {
    m_view->start();
}

void TVoiceFrame3::closeFrame() {
    m_view->close();
}

} // namespace lb
