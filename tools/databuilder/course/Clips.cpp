#include "Clips.h"

#include "AudioData.h"
#include "Kana.h"
#include "Pinyin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

namespace lb::databuilder {

namespace {

constexpr qint64 kShortestClipMs = 200;
// The synthesiser's sound stops with the last phoneme; a clip ends with a moment of silence, as a speaker's
// does, so the last sound is not cut by a player that stops at the end of the data (and a lone ン, 0.12 s,
// is a clip long enough to hear).
constexpr int kLeadOutMs = 250;

QString formatKey(ClipFormat format) {
    return format == ClipFormat::Mp3 ? kClipMp3.describe() : QStringLiteral("wav 16-bit as spoken");
}

struct RecordingIndex {
    QHash<QString, QString> files; // "kind/key" -> path
    QSet<QString> used;
};

RecordingIndex indexRecordings(const QString& folder, SourceProblems& problems) {
    RecordingIndex index;
    const QDir root(folder);
    for (const QString& kind : {QStringLiteral("words"), QStringLiteral("sentences"), QStringLiteral("kana"),
                                QStringLiteral("samples")}) {
        const QDir dir(root.filePath(kind));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const QString suffix = info.suffix().toLower();
            if (suffix != QLatin1String("mp3") && suffix != QLatin1String("wav")) {
                problems.add(info.filePath(), QStringLiteral("a recording is an .mp3 or .wav file"));
                continue;
            }
            const QString key = kind + u'/' + info.completeBaseName();
            if (index.files.contains(key)) {
                problems.add(info.filePath(),
                             QStringLiteral("two recordings for one item (%1)").arg(index.files.value(key)));
                continue;
            }
            index.files.insert(key, info.filePath());
        }
    }
    for (const QFileInfo& info : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QStringList{"words", "sentences", "kana", "samples"}.contains(info.fileName())) {
            problems.add(info.filePath(),
                         QStringLiteral("recordings are kept in words, sentences, kana or samples"));
        }
    }
    return index;
}

int addRequest(ClipPlan& plan, RecordingIndex& recordings, const QString& kind, const QString& key,
               ClipRequest request) {
    const QString id = kind + u'/' + key;
    if (recordings.files.contains(id)) {
        request.recording = recordings.files.value(id);
        recordings.used.insert(id);
    }
    plan.requests.push_back(request);
    return int(plan.requests.size()) - 1;
}

QString where(const QString& file, int line) {
    return QStringLiteral("%1:%2").arg(file).arg(line);
}

} // namespace

QString wordRecordingKey(const WordSource& w, bool japanese) {
    return QStringLiteral("%1-%2-%3-%4")
        .arg(QFileInfo(w.dbFileName).completeBaseName(), w.lesson, w.jiaMing,
             japanese ? QStringLiteral("ja") : QStringLiteral("zh"));
}

QString sentenceRecordingKey(const SentenceSource& s, bool japanese) {
    return QStringLiteral("%1-%2-%3-%4")
        .arg(QFileInfo(s.dbFileName).completeBaseName(), s.lesson)
        .arg(s.numberInLesson)
        .arg(japanese ? QStringLiteral("ja") : QStringLiteral("zh"));
}

ClipPlan planClips(const CourseSources& sources, const speech::JapaneseReader& reader,
                   SourceProblems& problems) {
    ClipPlan plan;
    RecordingIndex recordings = indexRecordings(sources.recordingsFolder(), problems);
    // The Japanese an item says: its Spoken column, else the analysis of its written text checked against its
    // kana reading.
    const auto japanese = [&](const QString& file, int line, const QString& written, const QString& reading,
                              const QString& spokenColumn) -> QString {
        if (!spokenColumn.isEmpty()) {
            return toKatakana(spokenColumn);
        }
        QString why;
        const std::optional<speech::SpokenReading> spoken = reader.spoken(written, reading, &why);
        if (!spoken) {
            problems.add(file, line, why);
            return {};
        }
        if (!spoken->agrees) {
            plan.warnings << QStringLiteral(
                                 "%1:%2: warning: the analysis reads \"%3\" as \"%4\"%5, but its reading is "
                                 "\"%6\": the reading stands, said \"%7\" (give the Spoken column "
                                 "if that is not what is said)")
                                 .arg(file)
                                 .arg(line)
                                 .arg(written, toHiragana(spoken->analysed),
                                      spoken->differences.isEmpty()
                                          ? QString()
                                          : QStringLiteral(" (%1)").arg(
                                                toHiragana(spoken->differences.join(QLatin1String(", ")))),
                                      reading, spoken->spoken);
        }
        return spoken->spoken;
    };
    // A text the voice would refuse is a fault of the sources, found before anything is built.
    const auto request = [&](speech::Voice voice, const QString& text, ClipFormat format, const QString& file,
                             int line) {
        if (const QString why = speech::Synthesiser::refusal(voice, text);
            !why.isEmpty() && !text.isEmpty()) {
            problems.add(file, line, why);
        }
        return ClipRequest{voice, text, format, {}, where(file, line)};
    };
    for (const WordSource& w : sources.words) {
        const QString spoken =
            japanese(w.file, w.line, w.hanZhi.isEmpty() ? w.jiaMing : w.hanZhi, w.jiaMing, w.spoken);
        const int ja = addRequest(plan, recordings, QStringLiteral("words"), wordRecordingKey(w, true),
                                  request(speech::Voice::Japanese, spoken, ClipFormat::Mp3, w.file, w.line));
        const int zh = addRequest(plan, recordings, QStringLiteral("words"), wordRecordingKey(w, false),
                                  request(speech::Voice::Chinese, pinyinForSpeech(w.ciYi, w.ciYiPinyin),
                                          ClipFormat::Mp3, w.file, w.line));
        plan.words.emplace_back(ja, zh);
    }
    for (const SentenceSource& s : sources.sentences) {
        const QString spoken = japanese(s.file, s.line, s.juZi, s.reading, s.spoken);
        const int ja =
            addRequest(plan, recordings, QStringLiteral("sentences"), sentenceRecordingKey(s, true),
                       request(speech::Voice::Japanese, spoken, ClipFormat::Mp3, s.file, s.line));
        const int zh =
            addRequest(plan, recordings, QStringLiteral("sentences"), sentenceRecordingKey(s, false),
                       request(speech::Voice::Chinese, pinyinForSpeech(s.juYi, s.juYiPinyin), ClipFormat::Mp3,
                               s.file, s.line));
        plan.sentences.emplace_back(ja, zh);
    }
    for (const KanaSource& k : sources.kana) {
        // A kana of the chart is said as it is written: は is "ha" here, not a particle.
        plan.kana.push_back(
            addRequest(plan, recordings, QStringLiteral("kana"), k.code,
                       request(speech::Voice::Japanese, speech::JapaneseReader::spokenKana(k.hiragana),
                               ClipFormat::Wav, k.file, k.line)));
    }
    for (const SampleSource& s : sources.samples) {
        const QString key = QFileInfo(QString(s.programName).replace(u'\\', u'/')).completeBaseName();
        const QString text = s.japanese ? japanese(s.file, s.line, s.text, s.reading, QString())
                                        : pinyinForSpeech(s.text, s.reading);
        plan.samples.push_back(
            addRequest(plan, recordings, QStringLiteral("samples"), key,
                       request(s.japanese ? speech::Voice::Japanese : speech::Voice::Chinese, text,
                               ClipFormat::Mp3, s.file, s.line)));
    }
    for (auto it = recordings.files.cbegin(); it != recordings.files.cend(); ++it) {
        if (!recordings.used.contains(it.key())) {
            problems.add(
                it.value(),
                QStringLiteral("this recording belongs to no item (content/README.md names the keys)"));
            continue;
        }
        QFile file(it.value());
        QString why;
        if (!file.open(QIODevice::ReadOnly)) {
            problems.add(it.value(), QStringLiteral("cannot be read: %1").arg(file.errorString()));
        } else if (const std::optional<qint64> ms = soundDurationMs(file.readAll(), &why); !ms) {
            problems.add(it.value(), QStringLiteral("is no sound the program can play: %1").arg(why));
        } else if (*ms <= kShortestClipMs) {
            problems.add(
                it.value(),
                QStringLiteral("lasts %1 ms; a clip lasts more than %2 ms").arg(*ms).arg(kShortestClipMs));
        }
    }
    return plan;
}

ClipMaker::ClipMaker(ClipMakerOptions options) : m_options(std::move(options)) {}

QString ClipMaker::cachePath(const ClipRequest& request) const {
    if (m_options.cacheFolder.isEmpty()) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part :
         {QStringLiteral("lingobird clip 2"), speech::voiceName(request.voice), request.text,
          speech::Synthesiser::engineVersion(), m_speech.describe(), formatKey(request.format)}) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArrayView("\n", 1));
    }
    const QString hex = QString::fromLatin1(hash.result().toHex());
    return QDir(m_options.cacheFolder)
        .filePath(hex.left(2) + u'/' + hex +
                  (request.format == ClipFormat::Mp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav")));
}

QByteArray ClipMaker::synthesise(const ClipRequest& request, speech::SpeechWorker& speaker,
                                 std::stop_token stop, QString* error) {
    QString why;
    std::optional<speech::Speech> speech = speaker.speak(request.voice, request.text, &why, stop);
    if (!speech) {
        *error = why;
        return {};
    }
    Pcm pcm;
    pcm.sampleRate = speech->sampleRate;
    pcm.channels = 1;
    pcm.samples = std::move(speech->samples);
    if (pcm.samples.empty()) {
        *error = QStringLiteral("the synthesiser gave no sound for \"%1\"").arg(request.text);
        return {};
    }
    pcm.samples.resize(pcm.samples.size() + size_t(pcm.sampleRate) * kLeadOutMs / 1000, 0);
    if (request.format == ClipFormat::Wav) {
        return wavFromPcm(pcm);
    }
    return mp3FromPcm(pcm, kClipMp3, error).value_or(QByteArray());
}

QByteArray ClipMaker::makeOne(const ClipRequest& request, speech::SpeechWorker& speaker, std::stop_token stop,
                              QString* error, int* kind) {
    if (!request.recording.isEmpty()) {
        *kind = 0;
        QFile file(request.recording);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: cannot be read: %2").arg(request.recording, file.errorString());
            return {};
        }
        const QByteArray bytes = file.readAll();
        const bool isMp3 = request.recording.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
        if (isMp3 == (request.format == ClipFormat::Mp3)) {
            return bytes; // delivered as the publisher recorded it
        }
        const std::optional<Pcm> pcm = decodeSound(bytes, error);
        if (!pcm) {
            return {};
        }
        return request.format == ClipFormat::Wav ? wavFromPcm(*pcm)
                                                 : mp3FromPcm(*pcm, kClipMp3, error).value_or(QByteArray());
    }
    const QString cached = cachePath(request);
    if (!cached.isEmpty()) {
        QFile file(cached);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (!bytes.isEmpty()) {
                *kind = 1;
                return bytes;
            }
        }
    }
    *kind = 2;
    const QByteArray clip = synthesise(request, speaker, stop, error);
    if (!clip.isEmpty() && !cached.isEmpty()) {
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QSaveFile file(cached); // complete or not there at all, also when two builds share the cache
        if (file.open(QIODevice::WriteOnly)) {
            file.write(clip);
            file.commit();
        }
    }
    return clip;
}

bool ClipMaker::make(const std::vector<ClipRequest>& requests, std::vector<QByteArray>& clips,
                     QString* error) {
    clips.assign(requests.size(), QByteArray());
    m_counts = {};
    // The Japanese clips first, then the Chinese ones: the synthesiser changes its voice once, not per item.
    std::vector<size_t> order(requests.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&requests](size_t a, size_t b) {
        return int(requests[a].voice) < int(requests[b].voice);
    });
    std::atomic<size_t> next{0};
    std::stop_source stopAll; // the first failure stops the others, also in the middle of a clip
    std::mutex lock;
    int done = 0;
    QString firstError;
    ClipCounts counts;
    const auto work = [&] {
        speech::SpeechWorker speaker(m_options.speechHelper, m_options.speechData, m_speech);
        while (!stopAll.stop_requested()) {
            const size_t n = next++;
            if (n >= order.size()) {
                return;
            }
            const size_t i = order[n];
            QString why;
            int kind = 0;
            QByteArray clip = makeOne(requests[i], speaker, stopAll.get_token(), &why, &kind);
            const std::lock_guard guard(lock);
            if (clip.isEmpty()) {
                if (firstError.isEmpty() && !stopAll.stop_requested()) {
                    firstError = QStringLiteral("%1: %2").arg(requests[i].origin, why);
                }
                stopAll.request_stop();
                return;
            }
            clips[i] = std::move(clip);
            (kind == 0 ? counts.recorded : kind == 1 ? counts.cached : counts.synthesised) += 1;
            ++done;
            if (m_options.progress) {
                m_options.progress(done, int(requests.size()));
            }
        }
    };
    const int jobs = std::max(1, m_options.jobs > 0 ? m_options.jobs : QThread::idealThreadCount());
    std::vector<std::thread> workers;
    for (int j = 1; j < jobs; ++j) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& t : workers) {
        t.join();
    }
    m_counts = counts;
    if (stopAll.stop_requested()) {
        *error = firstError;
        return false;
    }
    return true;
}

} // namespace lb::databuilder
