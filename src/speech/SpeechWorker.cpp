/*
 * Holds both ends of a conversation over standard input and output. SpeechWorker, in the program,
 * starts a helper per voice, sends it one line of text at a time and reads back a header line and
 * the raw samples; serveSpeech, in the helper, answers each line from a forked child. Requests and
 * answers are matched by order alone, so each side must write and read exactly one whole answer
 * per text. When the worker loses its place in that stream, it kills the helper and the next call
 * starts another.
 */
#include "SpeechWorker.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace lb::speech {

namespace {

constexpr int kStartMs = 30000;
// Waiting in short steps lets a stop request be noticed after about this long instead of at the
// full limit.
constexpr int kPollMs = 100;
constexpr int kLongestMs = 120000; // a text takes a few milliseconds; a helper this slow is stuck

// Reads a line of the helper's answer; false when it ends, is stopped or takes too long.
bool readLine(QProcess& process, QByteArray* line, std::stop_token stop, int limitMs) {
    int waited = 0;
    // A line that has already arrived is returned even if the helper has since ended or a stop was
    // asked for.
    while (!process.canReadLine()) {
        if (stop.stop_requested() || waited >= limitMs || process.state() == QProcess::NotRunning) {
            return false;
        }
        process.waitForReadyRead(kPollMs);
        waited += kPollMs;
    }
    *line = process.readLine().trimmed();
    return true;
}

bool readBytes(QProcess& process, qint64 count, QByteArray* bytes, std::stop_token stop) {
    int waited = 0;
    while (process.bytesAvailable() < count) {
        if (stop.stop_requested() || waited >= kLongestMs || process.state() == QProcess::NotRunning) {
            return false;
        }
        process.waitForReadyRead(kPollMs);
        waited += kPollMs;
    }
    *bytes = process.read(count);
    return true;
}

// write may take just part of the data, so the loop goes on from where it stopped.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The flush sends the answer off while the other side waits for it, and leaves nothing in the
// buffer for the next fork to copy.
void answer(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// A line break inside a message would end the answer early, and the rest would be read as the
// answer to the next text.
std::string oneLine(const QString& text) {
    return QString(text).replace(u'\n', u' ').toStdString();
}

} // namespace

SpeechWorker::SpeechWorker(QString program, QString dataFolder, SpeechOptions options)
    : m_program(std::move(program)), m_dataFolder(std::move(dataFolder)), m_options(options) {}

// Each helper gets two seconds to end by itself before it is killed.
SpeechWorker::~SpeechWorker() {
    for (auto& process : m_helpers) {
        if (process) {
            process->closeWriteChannel(); // the helper ends at the end of its input
            if (!process->waitForFinished(2000)) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
    }
}

QString SpeechWorker::defaultProgram() {
    if (const QString given = qEnvironmentVariable("LB_SPEECH_HELPER"); !given.isEmpty()) {
        return given;
    }
    const QString name = QStringLiteral("lingobird-speech");
    if (QCoreApplication::instance() != nullptr) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable()) {
            return beside;
        }
    }
    const QString onPath = QStandardPaths::findExecutable(name);
    // The bare name is returned when nothing is found, so the failure appears later, as the start
    // error that helper reports.
    return onPath.isEmpty() ? name : onPath;
}

// Returns the running helper of the voice or starts one and waits for its greeting. A helper that
// has ended is replaced here, and a failed start leaves the slot empty, so the next call tries
// afresh.
QProcess* SpeechWorker::helper(Voice voice, QString* error) {
    std::unique_ptr<QProcess>& process = m_helpers[voice == Voice::Japanese ? 0 : 1];
    if (process && process->state() == QProcess::Running) {
        return process.get();
    }
    process = std::make_unique<QProcess>();
    // Errors go to the program's own error stream, so standard output carries nothing but answers.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--voice"), voiceName(voice), QStringLiteral("--rate"),
                          QString::number(m_options.wordsPerMinute)};
    if (!m_dataFolder.isEmpty()) {
        arguments << QStringLiteral("--data") << m_dataFolder;
    }
    process->start(m_program, arguments);
    QByteArray greeting;
    if (!process->waitForStarted(kStartMs) || !readLine(*process, &greeting, {}, kStartMs) ||
        greeting != "READY") {
        if (error != nullptr) {
            *error = greeting.startsWith("ERR ") ? QString::fromUtf8(greeting.mid(4))
                                                 : QStringLiteral("cannot run the speech helper %1: %2")
                                                       .arg(m_program, process->errorString());
        }
        process->kill();
        process->waitForFinished(2000);
        process.reset();
        return nullptr;
    }
    return process.get();
}

std::optional<Speech> SpeechWorker::speak(Voice voice, const QString& text, QString* error,
                                          std::stop_token stop) {
    if (const QString why = Synthesiser::refusal(voice, text); !why.isEmpty()) {
        return failWith<Speech>(error, why);
    }
    QProcess* process = helper(voice, error);
    if (process == nullptr) {
        return std::nullopt;
    }
    // simplified turns line breaks into spaces; otherwise one text would reach the helper as
    // several requests.
    process->write(QString(text).simplified().toUtf8() + '\n');
    QByteArray line;
    QByteArray bytes;
    // Kills the helper because the unread rest of its answer would be taken for the answer to the
    // next text.
    const auto broken = [&](const QString& why) {
        process->kill();
        process->waitForFinished(2000);
        return failWith<Speech>(error, stop.stop_requested() ? QStringLiteral("stopped") : why);
    };
    if (!readLine(*process, &line, stop, kLongestMs)) {
        return broken(QStringLiteral("the speech helper gave no answer for \"%1\"").arg(text));
    }
    // An ERR answer is complete in its one line, so the helper can stay running.
    if (line.startsWith("ERR ")) {
        return failWith<Speech>(error, QString::fromUtf8(line.mid(4)));
    }
    const QList<QByteArray> fields = line.split(' ');
    bool rateOk = false;
    bool countOk = false;
    Speech speech;
    speech.sampleRate = fields.value(1).toInt(&rateOk);
    const qint64 count = fields.value(2).toLongLong(&countOk);
    // readBytes comes last, so samples are awaited only after a sound header. "OK 22050 4" means
    // four samples of two bytes, so 8 bytes follow.
    if (fields.size() != 3 || fields.front() != "OK" || !rateOk || !countOk || count < 0 ||
        !readBytes(*process, count * 2, &bytes, stop)) {
        return broken(QStringLiteral("the speech helper answered \"%1\" for \"%2\"")
                          .arg(QString::fromUtf8(line.left(80)), text));
    }
    speech.samples.resize(size_t(count));
    std::memcpy(speech.samples.data(), bytes.constData(), size_t(bytes.size()));
    return speech;
}

int serveSpeech(Voice voice, const QString& dataFolder, SpeechOptions options) {
    const Synthesiser synthesiser(dataFolder, options);
    QString error;
    if (!synthesiser.prepare(voice, &error)) {
        answer("ERR " + oneLine(error) + '\n');
        return 1;
    }
    // Sent after prepare has succeeded, so each child forked below inherits an engine that is
    // ready.
    answer("READY\n");
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line);
        int channel[2];
        if (::pipe(channel) != 0) {
            answer("ERR cannot make a pipe\n");
            continue;
        }
        // The copy speaks from the state the engine has now, which no text has touched, and ends.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            QString why;
            const std::optional<Speech> speech = synthesiser.speak(voice, text, &why);
            std::string head = speech ? "OK " + std::to_string(speech->sampleRate) + ' ' +
                                            std::to_string(speech->samples.size()) + '\n'
                                      : "ERR " + oneLine(why) + '\n';
            // The exit code tells the parent whether the whole answer went out. _exit skips the
            // clean-up of state copied from the parent, such as its output buffers.
            const bool written =
                writeAll(channel[1], head.data(), head.size()) &&
                (!speech || writeAll(channel[1], reinterpret_cast<const char*>(speech->samples.data()),
                                     speech->samples.size() * sizeof(qint16)));
            ::_exit(written ? 0 : 1);
        }
        ::close(channel[1]);
        if (child < 0) {
            ::close(channel[0]);
            answer("ERR cannot start a copy of the speech helper\n");
            continue;
        }
        std::string reply;
        char buffer[1 << 16];
        // The parent reads to the end before it waits: a child with more samples than the pipe
        // holds would block in write while the parent blocked in waitpid. The end comes once all
        // write ends are closed, which is why the parent closed its own.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0) {
                reply.append(buffer, size_t(n));
            } else if (errno != EINTR) {
                break;
            }
        }
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Nothing has been passed on yet, so the answer of a child that crashed half way is
        // dropped whole and one ERR line takes its place.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty()) {
            answer("ERR the synthesiser broke off on \"" + oneLine(text) + "\"\n");
            continue;
        }
        answer(reply);
    }
    return 0;
}

} // namespace lb::speech
