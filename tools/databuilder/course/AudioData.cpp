#include "AudioData.h"

#include "audio/AudioFile.h"
#include "audio/Decoder.h"
#include "audio/WavBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstring>

namespace lb::databuilder {

namespace {

std::optional<Pcm> fail(QString* error, const QString& why) {
    if (error != nullptr) {
        *error = why;
    }
    return std::nullopt;
}

quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

} // namespace

QString Mp3Format::describe() const {
    return QStringLiteral("mp3 %1 Hz %2 kbit/s %3 ch").arg(sampleRate).arg(bitrateKbps).arg(channels);
}

std::optional<Pcm> pcmFromWav(const QByteArray& wav, QString* error) {
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") {
        return fail(error, QStringLiteral("not a WAV file"));
    }
    Pcm pcm;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = le32(wav.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (body + 16 > wav.size()) {
                return fail(error, QStringLiteral("a damaged WAV header"));
            }
            const quint16 format = le16(wav.constData() + body);
            pcm.channels = le16(wav.constData() + body + 2);
            pcm.sampleRate = int(le32(wav.constData() + body + 4));
            const quint16 bits = le16(wav.constData() + body + 14);
            if (format != 1 || bits != 16 || pcm.channels < 1 || pcm.sampleRate <= 0) {
                return fail(error, QStringLiteral("not 16-bit PCM"));
            }
        } else if (id == "data") {
            if (pcm.channels == 0) {
                return fail(error, QStringLiteral("the WAV data comes before its format"));
            }
            const qsizetype available = wav.size() - body;
            qsizetype bytes = std::min<qsizetype>(available, qsizetype(size));
            bytes -= bytes % (2 * pcm.channels);
            pcm.samples.resize(size_t(bytes / 2));
            for (size_t i = 0; i < pcm.samples.size(); ++i) {
                pcm.samples[i] = qFromLittleEndian<qint16>(wav.constData() + body + qsizetype(i) * 2);
            }
            return pcm;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return fail(error, QStringLiteral("the WAV file has no data"));
}

namespace {

bool hasSoundRate(const SoundInfo& info, QString* error) {
    if (info.sampleRate >= kLowestSampleRate && info.sampleRate <= kHighestSampleRate) {
        return true;
    }
    if (error != nullptr) {
        *error = QStringLiteral("a sample rate of %1 Hz (a sound has 8000 to 192000)").arg(info.sampleRate);
    }
    return false;
}

} // namespace

std::optional<Pcm> decodeSound(const QByteArray& bytes, QString* error) {
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::fromMemory(bytes, error);
    if (!decoder || !hasSoundRate(decoder->info(), error)) {
        return std::nullopt;
    }
    Pcm pcm;
    pcm.sampleRate = decoder->info().sampleRate;
    pcm.channels = decoder->info().channels;
    std::vector<qint16> block(size_t(4096 * pcm.channels));
    while (true) {
        const qint64 got = decoder->readShort(block.data(), 4096);
        if (got <= 0) {
            break;
        }
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got * pcm.channels);
    }
    return pcm;
}

std::optional<qint64> soundDurationMs(const QByteArray& bytes, QString* error) {
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::fromMemory(bytes, error);
    if (!decoder) {
        return std::nullopt;
    }
    const SoundInfo& info = decoder->info();
    if (!hasSoundRate(info, error)) {
        return std::nullopt;
    }
    // Every frame is decoded and counted: the length the program will play, and proof that it decodes.
    std::vector<float> block(size_t(4096 * info.channels));
    qint64 frames = 0;
    for (qint64 got; (got = decoder->readFloat(block.data(), 4096)) > 0;) {
        frames += got;
    }
    if (frames == 0) {
        if (error != nullptr) {
            *error = QStringLiteral("no sound decodes");
        }
        return std::nullopt;
    }
    return frames * 1000 / info.sampleRate;
}

QByteArray wavFromPcm(const Pcm& pcm) {
    return wavBytes(pcm.samples.data(), pcm.frames(), pcm.sampleRate, pcm.channels);
}

std::optional<QByteArray> mp3FromPcm(const Pcm& pcm, const Mp3Format& format, QString* error) {
    const auto failed = [error](const QString& why) -> std::optional<QByteArray> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    // The writer writes files: a private temporary one, read back and removed.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("lingobird-data-XXXXXX.mp3")));
    if (!file.open()) {
        return failed(QStringLiteral("cannot create a temporary file: %1").arg(file.errorString()));
    }
    file.close();
    AudioFileWriter writer;
    writer.setMp3Encoding(format.sampleRate, format.bitrateKbps, format.channels);
    if (!writer.create(file.fileName(), audiofile::Mp3)) {
        return failed(writer.lastErrorText());
    }
    writer.setInputFormat(pcm.sampleRate, pcm.channels * 2);
    const QByteArray block(reinterpret_cast<const char*>(pcm.samples.data()),
                           qsizetype(pcm.samples.size() * 2));
    if (!writer.writeBlock(block) || !writer.close()) {
        return failed(writer.lastErrorText());
    }
    if (!file.open()) {
        return failed(QStringLiteral("cannot read the encoded file: %1").arg(file.errorString()));
    }
    return file.readAll();
}

} // namespace lb::databuilder
