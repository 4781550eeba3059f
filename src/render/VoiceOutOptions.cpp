/*
 * Turns stored settings and format text into the plain values a rendering uses. read() fills a
 * Settings from the ini file, bringing numbers into range on the way; clipSequence() and
 * pauseFileName() later derive the clip order and the silence file from those options. The latter
 * two check their input again, so they also work with options that did not come from read().
 */
#include "render/VoiceOutOptions.h"

#include "base/IniFile.h"

#include <QStringList>

#include <algorithm>

namespace lb {

// The place of a word decides which table it is looked up in: "96kBPS, 22kHz" gives 96 and 22050
// and leaves 2 channels, while "Mono" alone is sought among the bit rates, matches nothing and
// changes nothing.
AudioParameters parseAudioParameters(const QString& text) {
    AudioParameters p;
    QString cleaned = text;
    cleaned.replace(u',', u' ');
    const QStringList words = cleaned.split(u' ', Qt::SkipEmptyParts);

    struct Word {
        const char* text;
        int value;
    };
    static constexpr Word bitrates[] = {
        {"320kBPS", 320}, {"256kBPS", 256}, {"224kBPS", 224}, {"192kBPS", 192},
        {"160kBPS", 160}, {"128kBPS", 128}, {"112kBPS", 112}, {"96kBPS", 96},
        {"80kBPS", 80},   {"64kBPS", 64},   {"56kBPS", 56},   {"48kBPS", 48},
        {"40kBPS", 40},   {"32kBPS", 32},   {"24kBPS", 24},   {"16kBPS", 16}};
    static constexpr Word rates[] = {{"96kHz", 96000}, {"88kHz", 88200}, {"48kHz", 48000}, {"44kHz", 44100},
                                     {"32kHz", 32000}, {"24kHz", 24000}, {"22kHz", 22050}, {"16kHz", 16000},
                                     {"12kHz", 12000}, {"11kHz", 11025}, {"8kHz", 8000},   {"6kHz", 6000}};
    static constexpr Word channels[] = {{"Stereo", 2}, {"Mono", 1}};
    // A missing or unknown word leaves the target untouched, which is how the defaults of
    // AudioParameters survive.
    const auto lookup = [&words](qsizetype index, const auto& table, int& target) {
        if (index >= words.size()) {
            return;
        }
        for (const Word& w : table) {
            if (words.at(index).compare(QLatin1String(w.text), Qt::CaseInsensitive) == 0) {
                target = w.value;
                return;
            }
        }
    };
    lookup(0, bitrates, p.bitrateKbps);
    lookup(1, rates, p.sampleRate);
    lookup(2, channels, p.channels);
    return p;
}

// With 2 Japanese and 1 Chinese, JapaneseFirst gives Japanese, Japanese, Chinese, or just the two
// Japanese when speakChinese is off. ChineseFirst gives Chinese, Japanese, Japanese and does not
// look at speakChinese.
std::vector<ClipKind> clipSequence(const VoiceOutOptions& options) {
    // A negative count must be cut to 0 here, because the conversion to size_t below would make it
    // enormous.
    const int j = std::max(options.japaneseCount, 0);
    const int c = std::max(options.chineseCount, 0);
    std::vector<ClipKind> clips;
    if (options.order == ClipOrder::JapaneseFirst) {
        clips.insert(clips.end(), size_t(j), ClipKind::Japanese);
        if (options.speakChinese) {
            clips.insert(clips.end(), size_t(c), ClipKind::Chinese);
        }
    } else {
        clips.insert(clips.end(), size_t(c), ClipKind::Chinese);
        clips.insert(clips.end(), size_t(j), ClipKind::Japanese);
    }
    return clips;
}

QString pauseFileName(int pauseSeconds) {
    const int n = pauseSeconds >= 1 && pauseSeconds <= 4 ? pauseSeconds : 5;
    return QStringLiteral("MuteData\\%1.MP3").arg(n);
}

voiceout::Settings voiceout::read(const IniFile& ini) {
    Settings s;
    // The target is both the default handed in and the place of the result, so the names preset in
    // Settings stand for missing keys.
    const auto text = [&](const char* key, QString& target) {
        target = ini.readString(Section, QLatin1String(key), target);
    };
    const auto number = [&](const char* key, int fallback, int low, int high) {
        // The limits apply after reading: a stored count of 0 becomes 1, and 250 becomes 99.
        return std::clamp(ini.readInteger(Section, QLatin1String(key), fallback), low, high);
    };
    text("cBookName", s.cBookName);
    text("cUnitName", s.cUnitName);
    text("cLessonName", s.cLessonName);
    text("jBookName", s.jBookName);
    text("jUnitName", s.jUnitName);
    text("jLessonName", s.jLessonName);
    s.outPath = ini.readString(Section, OutPath, QString());
    s.defLearn = number("DefLearn", 0, 0, 1);
    s.randomOrder = ini.readBool(Section, QStringLiteral("RandomOrder"), true);
    // Only the lower end is limited: -5 becomes 0, and a large delay stays as stored.
    s.conversionDelayMs = std::max(ini.readInteger(Section, QStringLiteral("ActTTS_YS_Convert"), 50), 0);

    VoiceOutOptions& o = s.options;
    o.japaneseCount = number("LbSpeakCiShu", 1, 1, 99);
    o.chineseCount = number("ChiSpeakCiShu", 1, 1, 99);
    o.pauseSeconds = number("JGTime", 2, 1, 5);
    o.speakChinese = ini.readBool(Section, QStringLiteral("SpeakChinese"), true);
    o.writeLyrics = ini.readBool(Section, QStringLiteral("OutLrc"), true);
    // Clamping before the cast ensures one of the two enumerators: a stored 7 becomes 1,
    // ChineseFirst.
    o.order = ClipOrder(number("FirstSpeak", 0, 0, 1));
    o.lyricsEncoding = LyricsEncoding(number("LrcOutputFormat", 0, 0, 1));
    // The audio format is not read from the ini file; it starts from the default text each time.
    o.audio = parseAudioParameters(kDefaultAudioParameters);
    return s;
}

} // namespace lb
