// lingobird-speech: the helper of SpeechWorker (SpeechWorker.h). Not for people: it reads texts on standard
// input and answers with their samples.
#include "speech/SpeechWorker.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    lb::speech::Voice voice = lb::speech::Voice::Japanese;
    QString dataFolder;
    lb::speech::SpeechOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--voice" && value == lb::speech::voiceName(lb::speech::Voice::Chinese)) {
            voice = lb::speech::Voice::Chinese;
        } else if (name == "--voice" && value == lb::speech::voiceName(lb::speech::Voice::Japanese)) {
            voice = lb::speech::Voice::Japanese;
        } else if (name == "--data") {
            dataFolder = value;
        } else if (name == "--rate" && value.toInt() > 0) {
            options.wordsPerMinute = value.toInt();
        } else {
            std::fprintf(stdout, "ERR lingobird-speech: unknown argument %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stdout,
                     "ERR usage: lingobird-speech [--voice ja|cmn-latn-pinyin] [--rate N] [--data FOLDER]\n");
        return 2;
    }
    return lb::speech::serveSpeech(voice, dataFolder, options);
}
