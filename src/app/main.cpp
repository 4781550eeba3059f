#include "shell/FrameRegistry.h"
#include "shell/Startup.h"
#ifdef LB_HAS_WORDS
#include "words/WordFrames.h"
#endif
#ifdef LB_HAS_SENTENCES
#include "sentences/SentenceFrames.h"
#endif

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
#ifdef LB_HAS_WORDS
    lb::registerWordFrames(lb::FrameRegistry::instance());
#endif
#ifdef LB_HAS_SENTENCES
    lb::registerSentenceFrames(lb::FrameRegistry::instance());
#endif
    return lb::runProgram(app);
}
