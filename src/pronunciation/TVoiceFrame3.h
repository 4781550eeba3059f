#pragma once

#include "shell/StudyFrame.h"

namespace lb {

class KanaQuizView;

// "日语音标" (module 3): the kana quiz by ear (KanaQuizView).
class TVoiceFrame3 final : public StudyFrame {
    Q_OBJECT
public:
    TVoiceFrame3(StudyContext& context, QWidget* parent);

    void Start() override;
    void closeFrame() override;

    KanaQuizView* view() const { return m_view; }

private:
    KanaQuizView* m_view;
};

} // namespace lb
