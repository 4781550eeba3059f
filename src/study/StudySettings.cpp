/*
 * Reads and writes study settings through an IniFile that the key classes hold by reference, so
 * the file object has to outlive them. Each accessor goes to the file when it is called and keeps
 * no copy. Lesson and loop keys sit in the section given to the constructor, program settings in
 * "SystemSet". Loop numbers are clamped when they are read, not when they are written. The answer
 * sound first asks its switch and then the effects player.
 */
#include "study/StudySettings.h"

#include "audio/SoundEffects.h"
#include "base/IniFile.h"
#include "base/Settings.h"

#include <algorithm>

namespace lb {

namespace {

// Keys of the lesson choice (behind the frame's prefix).
const QString BookIdx = QStringLiteral("BookIdx");
const QString BookName = QStringLiteral("BookName");
const QString UnitIdx = QStringLiteral("UnitIdx");
const QString UnitName = QStringLiteral("UnitName");
const QString LessonIdx = QStringLiteral("LessonIdx");
const QString LessonName = QStringLiteral("LessonName");

// Keys of a play loop.
const QString ForeignPlays = QStringLiteral("LbSpeakCiShu");
const QString ChinesePlays = QStringLiteral("ChiSpeakCiShu");
const QString Pause = QStringLiteral("JGTime");
const QString SpeakChinese = QStringLiteral("SpeakChinese");
const QString RandomOrder = QStringLiteral("RandomOrder");
const QString Mute = QStringLiteral("Mute");
const QString LoopSpeak = QStringLiteral("LoopSpeak");

// Section "SystemSet".
const QString SystemSet = QStringLiteral("SystemSet");
const QString Tempo = QStringLiteral("Tempo");
// Separate from Tempo: tempo() reads the other key, so a moved slider does not change what the
// next load finds.
const QString SliderTempo = QStringLiteral("LbTTSSpeed_A");
const QString SkinColor = QStringLiteral("SkinColor");
const QString MyFormState = QStringLiteral("MyFormState");
const QString FirstPageTS = QStringLiteral("FirstPageTS");
const QString HintTS = QStringLiteral("Hint_TS");
const QString FirstRun = QStringLiteral("FirstRun");

// Not tied to "SystemSet": answerSoundsOn looks it up in either of two sections.
const QString SoundTS = QStringLiteral("Sound_TS");

} // namespace

// The prefix goes straight in front of each key: with "c" the book's name is under "cBookName",
// with an empty prefix under "BookName".
LessonKeys::LessonKeys(IniFile& file, QString section, QString prefix)
    : m_file(file), m_section(std::move(section)), m_prefix(std::move(prefix)) {}

// Three separate lookups, so a section that holds only a book name gives that book with the
// default unit and lesson. Nothing here checks that a stored name still exists.
StoredLesson LessonKeys::read(const StoredLesson& defaults) const {
    return {m_file.readString(m_section, m_prefix + BookName, defaults.book),
            m_file.readString(m_section, m_prefix + UnitName, defaults.unit),
            m_file.readString(m_section, m_prefix + LessonName, defaults.lesson)};
}

// read() ignores the positions, so a menu whose order has changed cannot make it return another
// lesson.
void LessonKeys::write(const LessonChoice& choice) const {
    m_file.writeInteger(m_section, m_prefix + BookIdx, choice.bookIdx);
    m_file.writeString(m_section, m_prefix + BookName, choice.book);
    m_file.writeInteger(m_section, m_prefix + UnitIdx, choice.unitIdx);
    m_file.writeString(m_section, m_prefix + UnitName, choice.unit);
    m_file.writeInteger(m_section, m_prefix + LessonIdx, choice.lessonIdx);
    m_file.writeString(m_section, m_prefix + LessonName, choice.lesson);
}

LoopKeys::LoopKeys(IniFile& file, QString section) : m_file(file), m_section(std::move(section)) {}

// The clamp comes after the lookup and covers the fallback too: a stored -3 reads as 1, 5000 as
// 999, and a fallback of 0 as 1.
int LoopKeys::foreignPlays(int fallback) const {
    return std::clamp(m_file.readInteger(m_section, ForeignPlays, fallback), MinPlays, MaxPlays);
}

int LoopKeys::chinesePlays(int fallback) const {
    return std::clamp(m_file.readInteger(m_section, ChinesePlays, fallback), MinPlays, MaxPlays);
}

// Zero is allowed here, unlike in the play counts: -5 gives 0 and 4000 gives 3600. Even as
// milliseconds the upper end, 3,600,000, fits an int.
int LoopKeys::pauseSeconds(int fallback) const {
    return std::clamp(m_file.readInteger(m_section, Pause, fallback), MinPauseSeconds, MaxPauseSeconds);
}

bool LoopKeys::speakChinese() const {
    return m_file.readBool(m_section, SpeakChinese, true);
}

bool LoopKeys::randomOrder() const {
    return m_file.readBool(m_section, RandomOrder, true);
}

bool LoopKeys::muted(bool fallback) const {
    return m_file.readBool(m_section, Mute, fallback);
}

bool LoopKeys::loopAtEnd() const {
    return m_file.readBool(m_section, LoopSpeak, false);
}

// Tells a stored count from a default, which foreignPlays() cannot, as it returns a plain number
// in both cases. A key with a value out of range counts as present.
bool LoopKeys::hasForeignPlays() const {
    return m_file.hasKey(m_section, ForeignPlays);
}

bool LoopKeys::hasChinesePlays() const {
    return m_file.hasKey(m_section, ChinesePlays);
}

bool LoopKeys::hasPauseSeconds() const {
    return m_file.hasKey(m_section, Pause);
}

// Stored as given: 1500 goes into the file as 1500 and comes back from foreignPlays() as 999.
void LoopKeys::setForeignPlays(int plays) const {
    m_file.writeInteger(m_section, ForeignPlays, plays);
}

void LoopKeys::setChinesePlays(int plays) const {
    m_file.writeInteger(m_section, ChinesePlays, plays);
}

void LoopKeys::setPauseSeconds(int seconds) const {
    m_file.writeInteger(m_section, Pause, seconds);
}

void LoopKeys::setSpeakChinese(bool on) const {
    m_file.writeBool(m_section, SpeakChinese, on);
}

void LoopKeys::setRandomOrder(bool on) const {
    m_file.writeBool(m_section, RandomOrder, on);
}

void LoopKeys::setMuted(bool on) const {
    m_file.writeBool(m_section, Mute, on);
}

SystemSetKeys::SystemSetKeys(IniFile& file) : m_file(file) {}

// Returned without a range check; tempo::loadFromSettings passes it through tempo::set, which
// clamps it.
int SystemSetKeys::tempo() const {
    return m_file.readInteger(SystemSet, Tempo, 0);
}

void SystemSetKeys::storeSliderTempo(int position) const {
    m_file.writeInteger(SystemSet, SliderTempo, position);
}

int SystemSetKeys::skinColour() const {
    return m_file.readInteger(SystemSet, SkinColor, 0);
}

void SystemSetKeys::setSkinColour(int colour) const {
    m_file.writeInteger(SystemSet, SkinColor, colour);
}

int SystemSetKeys::windowState() const {
    return m_file.readInteger(SystemSet, MyFormState, 0);
}

void SystemSetKeys::setWindowState(int state) const {
    m_file.writeInteger(SystemSet, MyFormState, state);
}

// Reading does not use up a run; a lower count has to be stored with setFirstPageTipRuns().
int SystemSetKeys::firstPageTipRuns() const {
    return m_file.readInteger(SystemSet, FirstPageTS, 0);
}

void SystemSetKeys::setFirstPageTipRuns(int runs) const {
    m_file.writeInteger(SystemSet, FirstPageTS, runs);
}

int SystemSetKeys::hintRuns() const {
    return m_file.readInteger(SystemSet, HintTS, 0);
}

void SystemSetKeys::setHintRuns(int runs) const {
    m_file.writeInteger(SystemSet, HintTS, runs);
}

bool SystemSetKeys::firstRun() const {
    return m_file.readBool(SystemSet, FirstRun, true);
}

void SystemSetKeys::setFirstRun(bool first) const {
    m_file.writeBool(SystemSet, FirstRun, first);
}

// The two sections are independent: with the key off in "System" and absent from "SystemSet", the
// first gives false and the second true.
bool answerSoundsOn(const IniFile& file, AnswerSoundSection section) {
    return file.readBool(section == AnswerSoundSection::SystemSet ? SystemSet : QStringLiteral("System"), SoundTS,
                         true);
}

// The && leaves the player alone when the switch is off, so false can mean sounds switched off or
// a sound that did not start.
bool playAnswerSound(bool right, AnswerSoundSection section) {
    return answerSoundsOn(settings(), section) && effects::playAnswer(right);
}

} // namespace lb
