#pragma once

#include <QString>

#include <vector>

namespace lb {

class IniFile;

// The format of a made MP3.
struct AudioParameters {
    int bitrateKbps = 128;
    int sampleRate = 44100;
    int channels = 2;
    bool operator==(const AudioParameters&) const = default;
};

// The audio-parameter text of the MP3 maker ("128kBPS, 44kHz, Stereo"): split at spaces, commas ignored;
// the first word is the bit rate ("320kBPS" .. "16kBPS"), the second the sample rate ("96kHz" 96000,
// "88kHz" 88200, "44kHz" 44100, "22kHz" 22050, "11kHz" 11025, ...), the third the channels ("Stereo",
// "Mono"). A word that names nothing leaves that value as in the default "128kBPS, 44kHz, Stereo".
AudioParameters parseAudioParameters(const QString& text);
inline const QString kDefaultAudioParameters = QStringLiteral("128kBPS, 44kHz, Stereo");

// Which recording is written: the Japanese (`Sound_Lb`) or the Chinese one (`Sound_Chi`).
enum class ClipKind { Japanese, Chinese };
// "日语→汉语" (0) or "汉语→日语" (1).
enum class ClipOrder { JapaneseFirst = 0, ChineseFirst = 1 };
// "Unicode格式编码" (0): UTF-8 with a byte-order mark; "ANSI格式编码" (1): code page 932.
enum class LyricsEncoding { Utf8Bom = 0, Ansi932 = 1 };

// How a lesson is made into one MP3 and its lyrics.
struct VoiceOutOptions {
    int japaneseCount = 1; // 1..99
    int chineseCount = 1;  // 1..99
    int pauseSeconds = 2;  // 1..5: the silence after every clip
    ClipOrder order = ClipOrder::JapaneseFirst;
    bool speakChinese = true; // with order JapaneseFirst: write the Chinese clips at all
    bool writeLyrics = true;
    LyricsEncoding lyricsEncoding = LyricsEncoding::Utf8Bom;
    AudioParameters audio;
};

// The clips written for one item, in order: J Japanese clips then C Chinese ones (none when speakChinese
// is off), or with ChineseFirst C Chinese clips then J Japanese ones. Every clip is followed by the pause.
std::vector<ClipKind> clipSequence(const VoiceOutOptions& options);

// The silence file of the pause after each clip: "MuteData\N.MP3" with N the pause in seconds for 1..4,
// and 5 for any other value.
QString pauseFileName(int pauseSeconds);
// The silence the made file starts with.
inline const QString kLeadSilenceFileName = QStringLiteral("MuteData\\1.MP3");

// The MP3 maker's settings, section "VoiceOut" of "Config.ini", each with its default.
namespace voiceout {
inline const QString Section = QStringLiteral("VoiceOut");
inline const QString OutPath = QStringLiteral("OutPath");

struct Settings {
    QString cBookName = QStringLiteral("大学日语");
    QString cUnitName = QStringLiteral("大学日语第1册");
    QString cLessonName = QStringLiteral("大学日语第1册第1课");
    QString jBookName = QStringLiteral("常用日语");
    QString jUnitName = QStringLiteral("常用日语1");
    QString jLessonName = QStringLiteral("道歉与应答");
    int defLearn = 0; // 0 words, 1 sentences
    bool randomOrder = true;
    QString outPath; // as stored; see OutputFolder.h for the folder it names
    int conversionDelayMs = 50;
    VoiceOutOptions options;
};

// Reads every key; numbers out of range are brought into it (a count of 0 would write nothing).
Settings read(const IniFile& ini);
} // namespace voiceout

} // namespace lb
