#pragma once

#include "pronunciation/DocumentLibrary.h"
#include "shell/StudyFrame.h"

namespace lb {

class DocumentView;

// A frame of documents chosen from a tree of titles: the pronunciation documents ("日语语音") and the grammar
// documents ("语法学习") are the same frame on another library of the database "Grammar".
class DocumentFrame : public StudyFrame {
    Q_OBJECT
public:
    DocumentFrame(const QString& componentName, const documents::Library& library, StudyContext& context,
                  QWidget* parent);

    void Start() override;
    void recolour() override;

    DocumentView* view() const { return m_view; }

private:
    DocumentView* m_view;
};

// "日语语音" (module 1): `Introduction_TV` and `Introduction_Data`.
class TVoiceFrame1 final : public DocumentFrame {
    Q_OBJECT
public:
    TVoiceFrame1(StudyContext& context, QWidget* parent);
};

// "语法学习" (module 11): `Quintara_TV` and `NewJapaneseCJ_Data`.
class TGrammarFrame final : public DocumentFrame {
    Q_OBJECT
public:
    TGrammarFrame(StudyContext& context, QWidget* parent);
};

} // namespace lb
