#pragma once

#include "Synthesiser.h"

#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

class QProcess;

namespace lb::speech {

// Speech synthesis for clips that must come out the same in every build: each text is spoken from the same
// fresh state of the engine, in a helper process (lingobird-speech) that starts espeak-ng once and forks a
// copy of itself for every text. Several workers, one per thread, speak at once: the helper processes do not
// share espeak-ng's state as threads of one process do.
//
// A worker belongs to one thread at a time; its helpers (one per voice) start on first use and end with it.
class SpeechWorker {
public:
    // program: the helper; dataFolder and options as for Synthesiser.
    explicit SpeechWorker(QString program = defaultProgram(), QString dataFolder = {},
                          SpeechOptions options = {});
    ~SpeechWorker();
    SpeechWorker(const SpeechWorker&) = delete;
    SpeechWorker& operator=(const SpeechWorker&) = delete;

    // As Synthesiser::speak. A stop request ends the helper; the next call starts it again.
    std::optional<Speech> speak(Voice voice, const QString& text, QString* error = nullptr,
                                std::stop_token stop = {});

    // The helper named by the environment variable LB_SPEECH_HELPER (the tests' build), else lingobird-speech
    // beside the running program, else the one on the PATH.
    static QString defaultProgram();

private:
    QProcess* helper(Voice voice, QString* error);

    QString m_program;
    QString m_dataFolder;
    SpeechOptions m_options;
    std::unique_ptr<QProcess> m_helpers[2];
};

// The helper's own work: starts the engine with the voice, answers "READY" (or "ERR <why>" and ends), then
// speaks each line of standard input in a fresh copy of itself and answers "OK <sample rate> <samples>"
// followed by the 16-bit samples, or "ERR <why>". Returns the exit code.
int serveSpeech(Voice voice, const QString& dataFolder, SpeechOptions options);

} // namespace lb::speech
