// The pitch tracker against tones whose pitch is known at every instant, and the pitch a waveform analysis
// carries.

#include "AudioFixtures.h"

#include "audio/Pitch.h"
#include "audio/Waveform.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The pitch at time t (seconds) of a tone that lasts `seconds`.
using PitchAt = std::function<double(double t, double seconds)>;

// A tone whose instantaneous frequency follows pitchAt: the phase is its running integral. `harmonics`
// adds the 2nd and 3rd partials at the given share of the fundamental's amplitude (a voice's are strong).
std::vector<float> tone(int rate, double seconds, const PitchAt& pitchAt, double harmonics = 0.0) {
    const auto frames = static_cast<size_t>(std::lround(rate * seconds));
    std::vector<float> out(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        out[i] = static_cast<float>(
            0.4 * (std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * std::sin(3 * phase)) /
            (1.0 + 2.0 * harmonics));
        phase += 2.0 * std::numbers::pi * pitchAt(t, seconds) / rate;
    }
    return out;
}

double steady220(double, double) {
    return 220.0;
}
double glide150to300(double t, double seconds) {
    return 150.0 + 150.0 * t / seconds;
}

// Every voiced value within `tolerance` (a share) of the pitch at its time; returns how many were voiced.
int checkContour(const lb::PitchContour& contour, const PitchAt& pitchAt, double seconds, double tolerance) {
    int voiced = 0;
    for (int i = 0; i < contour.hz.size(); ++i) {
        if (contour.hz[i] <= 0.0f) {
            continue;
        }
        ++voiced;
        const double t = i * contour.hopMs / 1000.0;
        const double expected = pitchAt(t, seconds);
        const double error = std::abs(contour.hz[i] - expected) / expected;
        if (error > tolerance) {
            qWarning("value %d at %.3f s: %.2f Hz, expected %.2f Hz (%.2f %%)", i, t, contour.hz[i], expected,
                     100 * error);
            return -1;
        }
    }
    return voiced;
}

} // namespace

Q_DECLARE_METATYPE(PitchAt)

class PitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tonesAreTrackedWithinTwoPercent_data() {
        QTest::addColumn<PitchAt>("pitchAt");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("harmonics");
        QTest::newRow("220 Hz, 44.1 kHz") << PitchAt(steady220) << 44100 << 0.0;
        QTest::newRow("220 Hz, 22.05 kHz (the kana recordings)") << PitchAt(steady220) << 22050 << 0.0;
        QTest::newRow("220 Hz, 16 kHz") << PitchAt(steady220) << 16000 << 0.0;
        QTest::newRow("220 Hz, 8 kHz (below the analysis rate)") << PitchAt(steady220) << 8000 << 0.0;
        QTest::newRow("150 -> 300 Hz glide, 44.1 kHz") << PitchAt(glide150to300) << 44100 << 0.0;
        QTest::newRow("150 -> 300 Hz glide, 22.05 kHz") << PitchAt(glide150to300) << 22050 << 0.0;
        // Strong 2nd and 3rd partials, as in a voice: the fundamental is found, not an octave above.
        QTest::newRow("220 Hz with strong partials") << PitchAt(steady220) << 44100 << 1.0;
        QTest::newRow("glide with strong partials") << PitchAt(glide150to300) << 44100 << 1.0;
    }
    void tonesAreTrackedWithinTwoPercent() {
        QFETCH(PitchAt, pitchAt);
        QFETCH(int, rate);
        QFETCH(double, harmonics);
        const double seconds = 2.0;
        const std::vector<float> samples = tone(rate, seconds, pitchAt, harmonics);
        const lb::PitchContour contour = lb::trackPitch(samples, rate);
        QCOMPARE(contour.hopMs, 10);
        QCOMPARE(contour.durationMs, 2000);
        QCOMPARE(contour.hz.size(), 201);
        const int voiced = checkContour(contour, pitchAt, seconds, 0.02);
        QVERIFY2(voiced >= 0, "a value is more than 2 % off");
        // Only the few values too near either end to have a whole window go without a pitch.
        QVERIFY2(voiced >= 195, qPrintable(QString::number(voiced)));
    }

    void silenceAndNoiseHaveNoPitch_data() {
        QTest::addColumn<bool>("noise");
        QTest::newRow("silence") << false;
        QTest::newRow("white noise") << true;
    }
    void silenceAndNoiseHaveNoPitch() {
        QFETCH(bool, noise);
        std::vector<float> samples(44100, 0.0f);
        if (noise) {
            std::mt19937 random(7);
            std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
            for (float& s : samples) {
                s = uniform(random);
            }
        }
        const lb::PitchContour contour = lb::trackPitch(samples, 44100);
        QCOMPARE(contour.hz.size(), 101);
        QCOMPARE(contour.voicedCount(), 0);
        QCOMPARE(contour.highestHz(), 0.0f);
    }

    // A syllable, a pause, a syllable: the pause has no pitch, and each syllable has its own.
    void pausesBreakTheContour() {
        const int rate = 22050;
        std::vector<float> samples = tone(rate, 0.5, [](double, double) { return 180.0; });
        samples.resize(samples.size() + rate / 2, 0.0f);
        const std::vector<float> second = tone(rate, 0.5, [](double, double) { return 260.0; });
        samples.insert(samples.end(), second.begin(), second.end());
        const lb::PitchContour contour = lb::trackPitch(samples, rate);
        QCOMPARE(contour.durationMs, 1500);
        QVERIFY(std::abs(contour.hz[25] - 180.0f) < 3.6f);
        QCOMPARE(contour.hz[75], 0.0f);
        QVERIFY(std::abs(contour.hz[125] - 260.0f) < 5.2f);
        QVERIFY(std::abs(contour.lowestHz() - 180.0f) < 3.6f);
        QVERIFY(std::abs(contour.highestHz() - 260.0f) < 5.2f);
    }

    void nothingToTrack() {
        QVERIFY(lb::trackPitch({}, 44100).isEmpty());
        const std::vector<float> samples(100, 0.1f);
        QVERIFY(lb::trackPitch(samples, 0).isEmpty());
        // Shorter than one window: a value of no pitch for the sound's only instant.
        const lb::PitchContour tiny = lb::trackPitch(samples, 44100);
        QCOMPARE(tiny.voicedCount(), 0);
    }

    // The player's waveform analysis carries the clip's pitch on the same time scale as its shape.
    void aWaveformAnalysisCarriesThePitch() {
        const QByteArray clip = fixtures::sine(fixtures::Container::Wav, 44100, 2, 1200, 220.0);
        const std::optional<lb::WaveformData> data = lb::analyseWaveform(clip, 512);
        QVERIFY(data.has_value());
        QCOMPARE(data->durationMs, 1200);
        QCOMPARE(data->pitch.durationMs, 1200);
        QVERIFY(data->pitch.voicedCount() > 110);
        QVERIFY(std::abs(data->pitch.highestHz() - 220.0f) < 4.4f);
        QVERIFY(std::abs(data->pitch.lowestHz() - 220.0f) < 4.4f);
        // Fewer columns keep the pitch as it is.
        QCOMPARE(data->resampled(64).pitch.hz, data->pitch.hz);
    }
};

QTEST_GUILESS_MAIN(PitchTest)
#include "test_audio_pitch.moc"
