/*
 * Plays a word through the study's speaker, after one shared delay.
 */
#include "words/review/ReviewPieces.h"

#include "shell/framekit/ClipSpeaker.h"
#include "words/WordPage.h"

namespace lb::reviewpieces {

void speak(LessonStudy& study) {
    study.speaker().speakAfter(SpeakDelayMs);
}

} // namespace lb::reviewpieces
