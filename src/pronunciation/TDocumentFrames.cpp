/*
 * Puts a document view into a frame and passes the frame's start and recolour calls on to it. The
 * two concrete frames differ in component name and library; the view is built in the constructor,
 * so it exists before Start.
 */
#include "pronunciation/TDocumentFrames.h"

#include "pronunciation/DocumentView.h"
#include "pronunciation/FrameBody.h"

namespace lb {

DocumentFrame::DocumentFrame(const QString& componentName, const documents::Library& library,
                             StudyContext& context, QWidget* parent)
    : StudyFrame(componentName, context, parent),
      m_view(fillFrameWith(this, new DocumentView(library, context, this))) {}

void DocumentFrame::Start() {
    m_view->start();
}

void DocumentFrame::recolour() {
    m_view->recolour();
}

TVoiceFrame1::TVoiceFrame1(StudyContext& context, QWidget* parent)
    : DocumentFrame(QStringLiteral("VoiceFrame1"), documents::pronunciation(), context, parent) {}

TGrammarFrame::TGrammarFrame(StudyContext& context, QWidget* parent)
    : DocumentFrame(QStringLiteral("GrammarFrame"), documents::grammar(), context, parent) {}

} // namespace lb
