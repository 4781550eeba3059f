#include "words/review/ReviewPieces.h"

#include "shell/framekit/ClipSpeaker.h"
#include "words/WordStudy.h"

namespace lb::reviewpieces {

void speak(WordStudy& study) {
    study.speaker().speakAfter(SpeakDelayMs);
}

} // namespace lb::reviewpieces
