#include "Synthesiser.h"

#include "Kana.h"
#include "Pinyin.h"

#include <QFile>
#include <QStringList>

#include <espeak-ng/espeak_ng.h>

#include <mutex>

namespace lb::speech {

namespace {

// espeak-ng's state is the process's: one engine, used by one caller at a time.
struct Engine {
    std::mutex mutex;
    bool started = false;
    QString dataFolder; // the folder it was started with
    int sampleRate = 0;
    QString voice; // the voice set last
    int rate = 0;
};

Engine& engine() {
    static Engine e;
    return e;
}

// What one call collects; espeak-ng hands it back with every block of samples.
struct Job {
    std::vector<qint16>* samples = nullptr;
    std::stop_token stop;
    bool stopped = false;
};

int collect(short* wav, int count, espeak_EVENT* events) {
    auto* job = static_cast<Job*>(events != nullptr ? events->user_data : nullptr);
    if (job == nullptr) {
        return 0;
    }
    if (job->stop.stop_requested()) {
        job->stopped = true;
        return 1; // espeak-ng abandons the text
    }
    if (wav != nullptr && count > 0) {
        job->samples->insert(job->samples->end(), wav, wav + count);
    }
    return 0;
}

QString statusText(espeak_ng_STATUS status) {
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

// Starts the engine on the data folder, or on another folder when one is asked for. espeak-ng 1.51 cannot
// be terminated and started again in one process (its next text never ends), so it is only started over.
// Called with the lock held.
bool start(Engine& e, const QString& dataFolder, QString* error) {
    if (e.started && e.dataFolder == dataFolder) {
        return true;
    }
    e.started = false;
    e.voice.clear();
    e.rate = 0;
    const QByteArray path = QFile::encodeName(dataFolder);
    espeak_ng_InitializePath(dataFolder.isEmpty() ? nullptr : path.constData());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK) {
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    }
    if (status != ENS_OK) {
        if (error != nullptr) {
            *error =
                QStringLiteral("espeak-ng cannot start%1: %2 (Debian packages libespeak-ng1 and "
                               "espeak-ng-data)")
                    .arg(dataFolder.isEmpty() ? QString() : QStringLiteral(" with the data in ") + dataFolder,
                         statusText(status));
        }
        return false;
    }
    espeak_SetSynthCallback(&collect);
    e.sampleRate = espeak_ng_GetSampleRate();
    e.dataFolder = dataFolder;
    e.started = true;
    return true;
}

// The voice and rate asked for. Called with the lock held, the engine started.
bool useVoice(Engine& e, Voice voice, int rate, QString* error) {
    const QString name = voiceName(voice);
    if (e.voice != name) {
        const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(name.toLatin1().constData());
        if (status != ENS_OK) {
            e.voice.clear();
            if (error != nullptr) {
                *error =
                    QStringLiteral("espeak-ng has no voice \"%1\"%2: %3")
                        .arg(name, e.dataFolder.isEmpty() ? QString() : QStringLiteral(" in ") + e.dataFolder,
                             statusText(status));
            }
            return false;
        }
        e.voice = name;
        e.rate = 0;
    }
    if (e.rate != rate) {
        espeak_ng_SetParameter(espeakRATE, rate, 0);
        e.rate = rate;
    }
    return true;
}

QString refuseJapanese(const QString& text) {
    QString han;
    QString other;
    bool hasKana = false;
    for (const QChar c : text) {
        if (isKana(c)) {
            hasKana = true;
        } else if (isHan(c) || c == u'々') {
            han += c;
        } else if (!isPauseMark(c) && !c.isSpace()) {
            other += c;
        }
    }
    if (!han.isEmpty()) {
        return QStringLiteral("the Japanese voice is given kanji (%1): it reads spoken kana only").arg(han);
    }
    if (!other.isEmpty()) {
        return QStringLiteral("the Japanese voice is given \"%1\": it reads spoken kana only").arg(other);
    }
    if (!hasKana) {
        return QStringLiteral("the Japanese voice is given no kana");
    }
    return {};
}

QString refuseChinese(const QString& text) {
    QString han;
    for (const QChar c : text) {
        if (isHan(c)) {
            han += c;
        }
    }
    if (!han.isEmpty()) {
        return QStringLiteral("the Chinese voice is given Hanzi (%1): it reads pinyin with tone digits only")
            .arg(han);
    }
    QStringList faults;
    int syllables = 0;
    for (QString token : text.split(QChar(u' '), Qt::SkipEmptyParts)) {
        while (!token.isEmpty() && QStringView(u",.?!;:").contains(token.back())) {
            token.chop(1);
        }
        if (token.isEmpty()) {
            continue;
        }
        if (isToneSyllable(token)) {
            ++syllables;
        } else {
            faults << token;
        }
    }
    if (!faults.isEmpty()) {
        return QStringLiteral("the Chinese voice is given \"%1\": it reads pinyin syllables with tone digits "
                              "only (\"ni3 hao3\")")
            .arg(faults.join(u' '));
    }
    if (syllables == 0) {
        return QStringLiteral("the Chinese voice is given no pinyin");
    }
    return {};
}

} // namespace

QString voiceName(Voice voice) {
    return voice == Voice::Japanese ? QStringLiteral("ja") : QStringLiteral("cmn-latn-pinyin");
}

Synthesiser::Synthesiser(QString dataFolder, SpeechOptions options)
    : m_dataFolder(std::move(dataFolder)), m_options(options) {}

QString Synthesiser::refusal(Voice voice, const QString& text) {
    return voice == Voice::Japanese ? refuseJapanese(text) : refuseChinese(text);
}

QString Synthesiser::engineVersion() {
    return QStringLiteral("eSpeak NG ") + QString::fromLatin1(espeak_Info(nullptr));
}

bool Synthesiser::prepare(Voice voice, QString* error) const {
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    return start(e, m_dataFolder, error) && useVoice(e, voice, m_options.wordsPerMinute, error);
}

std::optional<Speech> Synthesiser::speak(Voice voice, const QString& text, QString* error,
                                         std::stop_token stop) const {
    const auto fail = [error](const QString& why) -> std::optional<Speech> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    if (const QString why = refusal(voice, text); !why.isEmpty()) {
        return fail(why);
    }
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    if (stop.stop_requested()) {
        return fail(QStringLiteral("stopped"));
    }
    QString why;
    if (!start(e, m_dataFolder, &why) || !useVoice(e, voice, m_options.wordsPerMinute, &why)) {
        return fail(why);
    }
    Speech speech;
    speech.sampleRate = e.sampleRate;
    Job job{&speech.samples, stop, false};
    const QByteArray utf8 = text.toUtf8();
    const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                                         POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &job);
    if (job.stopped) {
        espeak_ng_Cancel();
        return fail(QStringLiteral("stopped"));
    }
    if (status != ENS_OK) {
        return fail(QStringLiteral("espeak-ng cannot say \"%1\": %2").arg(text, statusText(status)));
    }
    if (speech.samples.empty()) {
        return fail(QStringLiteral("espeak-ng gave no sound for \"%1\"").arg(text));
    }
    return speech;
}

} // namespace lb::speech
