#include "pronunciation/TVoiceFrame3.h"

#include "pronunciation/KanaQuizView.h"

#include <QVBoxLayout>

namespace lb {

TVoiceFrame3::TVoiceFrame3(StudyContext& context, QWidget* parent)
    : StudyFrame(QStringLiteral("VoiceFrame3"), context, parent), m_view(new KanaQuizView(context, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void TVoiceFrame3::Start() {
    m_view->start();
}

void TVoiceFrame3::closeFrame() {
    m_view->close();
}

} // namespace lb
