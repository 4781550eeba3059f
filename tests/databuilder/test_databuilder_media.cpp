// The sounds and pictures the builder makes itself, and the audio conversions its clips go through.
#include "AudioData.h"
#include "Pictures.h"
#include "SoundMaker.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace lb::databuilder;

namespace {

// How different two images are: the mean absolute difference of their channels, 0..255.
double difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32).scaled(x.size());
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

class MediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void silencesLastTheirLength_data() {
        QTest::addColumn<int>("seconds");
        for (int s = 1; s <= 5; ++s) {
            QTest::addRow("%d s", s) << s;
        }
    }
    // The MP3 maker joins the silences into made files; their length as decoded is what counts, so the
    // encoder's delay and padding must not add to it.
    void silencesLastTheirLength() {
        QFETCH(int, seconds);
        QString error;
        const auto mp3 = mp3FromPcm(silence(seconds * 1000, kSilenceMp3.sampleRate, kSilenceMp3.channels),
                                    kSilenceMp3, &error);
        QVERIFY2(mp3, qPrintable(error));
        const auto ms = soundDurationMs(*mp3, &error);
        QVERIFY2(ms, qPrintable(error));
        QVERIFY2(std::abs(*ms - seconds * 1000) <= 30, qPrintable(QString::number(*ms)));
        const auto pcm = decodeSound(*mp3);
        QVERIFY(pcm);
        QVERIFY(
            std::all_of(pcm->samples.begin(), pcm->samples.end(), [](qint16 v) { return std::abs(v) < 8; }));
    }

    // espeak-ng writing to a pipe cannot fill in the sizes of its WAV header; the samples run to the end.
    void wavWithoutSizes() {
        const QByteArray clean = toneWav(500, 440);
        QByteArray streamed = clean;
        qToLittleEndian<quint32>(0x7FFFF024, streamed.data() + 4);
        qToLittleEndian<quint32>(0x7FFFF000, streamed.data() + 40);
        const auto a = pcmFromWav(clean);
        const auto b = pcmFromWav(streamed);
        QVERIFY(a && b);
        QCOMPARE(b->sampleRate, 22050);
        QCOMPARE(b->frames(), a->frames());
        QCOMPARE(b->samples, a->samples);
        QVERIFY(!pcmFromWav(QByteArray("RIFF\0\0\0\0WAVEfmt ", 16)));
        QVERIFY(!pcmFromWav(QByteArray("not a sound at all")));
    }

    // A header with a sample rate no sound has (a damaged or made-up file) is refused, not counted as hours of
    // sound: 1 Hz would make a 20,000-frame clip last 5.5 hours.
    void soundRatesOutsideEightTo192kHzAreRefused_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1 Hz") << 1 << false;
        QTest::newRow("7999 Hz") << 7999 << false;
        QTest::newRow("8000 Hz") << 8000 << true;
        QTest::newRow("192000 Hz") << 192000 << true;
        QTest::newRow("384000 Hz") << 384000 << false;
    }
    void soundRatesOutsideEightTo192kHzAreRefused() {
        QFETCH(int, rate);
        QFETCH(bool, accepted);
        QByteArray wav = toneWav(1000, 440); // 22050 Hz mono, 16 bits
        qToLittleEndian<quint32>(quint32(rate), wav.data() + 24);
        qToLittleEndian<quint32>(quint32(rate) * 2, wav.data() + 28);
        QString error;
        QCOMPARE(soundDurationMs(wav, &error).has_value(), accepted);
        QCOMPARE(decodeSound(wav).has_value(), accepted);
        if (!accepted) {
            QVERIFY2(error.contains(QStringLiteral("sample rate")), qPrintable(error));
        }
    }

    // A publisher's recording in another format is converted to the clips' MP3 without changing its length.
    void clipEncodingKeepsTheLength() {
        Pcm stereo = silence(1500, 44100, 2);
        for (size_t i = 0; i < stereo.samples.size(); ++i) {
            stereo.samples[i] = qint16(8000 * std::sin(double(i / 2) * 0.05));
        }
        QString error;
        const auto mp3 = mp3FromPcm(stereo, kClipMp3, &error);
        QVERIFY2(mp3, qPrintable(error));
        const auto decoded = decodeSound(*mp3);
        QVERIFY(decoded);
        QCOMPARE(decoded->sampleRate, kClipMp3.sampleRate);
        QCOMPARE(decoded->channels, 1);
        QVERIFY2(std::abs(decoded->durationMs() - 1500) <= 30,
                 qPrintable(QString::number(decoded->durationMs())));
    }

    void soundEffects_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("longestMs");
        QTest::newRow("ok") << "ok.wav" << 1000;
        QTest::newRow("no") << "no.wav" << 1000;
        QTest::newRow("fail") << "fail.wav" << 1000;
        QTest::newRow("click") << "click.wav" << 150;
        QTest::newRow("WRONG") << "WRONG.wav" << 1500;
        QTest::newRow("pass") << "pass.wav" << 1500;
        QTest::newRow("Win") << "Win.wav" << 2000;
    }
    void soundEffects() {
        QFETCH(QString, name);
        QFETCH(int, longestMs);
        QVERIFY(soundEffectNames().contains(name));
        const QByteArray wav = soundEffectWav(name);
        const auto pcm = decodeSound(wav);
        QVERIFY(pcm);
        QVERIFY(pcm->durationMs() > 20 && pcm->durationMs() <= longestMs);
        // Audible but not clipped, and silent at both ends (no click when it starts or stops).
        const auto [low, high] = std::minmax_element(pcm->samples.begin(), pcm->samples.end());
        QVERIFY(*high > 8000 && *high < 32000 && *low < -8000);
        QVERIFY(std::abs(pcm->samples.front()) < 200 && std::abs(pcm->samples.back()) < 200);
        // Each effect sounds different from the others.
        for (const QString& other : soundEffectNames()) {
            if (other != name) {
                QVERIFY2(soundEffectWav(other) != wav, qPrintable(other));
            }
        }
        QVERIFY(soundEffectWav(QStringLiteral("nothing.wav")).isEmpty());
    }

    // Every icon holds a 32 × 32 and a 16 × 16 image with transparency, and the icons of a board can be
    // told apart at both sizes.
    void icons() {
        std::vector<QImage> small;
        for (int i = 0; i < kIconCount; ++i) {
            QByteArray ico = iconFile(i);
            QBuffer buffer(&ico);
            QImageReader reader(&buffer, "ico");
            QCOMPARE(reader.imageCount(), 2);
            QSet<int> sizes;
            for (int n = 0; n < 2; ++n) {
                QVERIFY(reader.jumpToImage(n));
                const QImage image = reader.read();
                QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
                sizes.insert(image.width() * 100 + image.height());
                QVERIFY(image.hasAlphaChannel());
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
                if (image.width() == 16) {
                    small.push_back(image);
                }
            }
            QCOMPARE(sizes, (QSet<int>{3232, 1616}));
        }
        QCOMPARE(int(small.size()), kIconCount);
        for (int a = 0; a < kIconCount; ++a) {
            for (int b = a + 1; b < kIconCount; ++b) {
                QVERIFY2(difference(small[size_t(a)], small[size_t(b)]) > 12,
                         qPrintable(QStringLiteral("icons %1 and %2").arg(a).arg(b)));
            }
        }
        QCOMPARE(iconFile(3), iconFile(3)); // drawn the same every build
    }

    void pictures() {
        std::vector<QImage> pictures;
        for (int i = 0; i < kPictureCount; ++i) {
            const QByteArray jpeg = pictureJpeg(i, QSize(200, 150));
            const QImage image = QImage::fromData(jpeg, "JPG");
            QCOMPARE(image.size(), QSize(200, 150));
            pictures.push_back(image);
        }
        for (int a = 0; a < kPictureCount; ++a) {
            for (int b = a + 1; b < kPictureCount; ++b) {
                QVERIFY2(difference(pictures[size_t(a)], pictures[size_t(b)]) > 8,
                         qPrintable(QStringLiteral("pictures %1 and %2").arg(a).arg(b)));
            }
        }
        QCOMPARE(drawPicture(5, QSize(80, 60)), drawPicture(5, QSize(80, 60)));
        QCOMPARE(QImage::fromData(pictureJpeg(0)).size(), kPictureSize);
    }
};

QTEST_GUILESS_MAIN(MediaTest)
#include "test_databuilder_media.moc"
