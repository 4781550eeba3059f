#pragma once

#include <QString>

namespace lb {

// The keys of a game's own section ("Game01", "Game02"); the lesson keys are the shell's.
struct GameSettings {
    static inline const QString SpeakKey = QStringLiteral("SpeakForeignlanguage");
    static inline const QString SoundKey = QStringLiteral("SoundTS");
    static inline const QString IconsKey = QStringLiteral("ICOTS");
    static inline const QString GameTimeKey = QStringLiteral("GameTime");
    static inline const QString RandomOrderKey = QStringLiteral("RandomOrder");
    static constexpr int DefaultGameTime = 60;

    bool speak = true;       // "朗读发音"
    bool sound = true;       // "声音提示"
    bool icons = true;       // "图标提示"
    bool randomOrder = true; // the matching game only; read, never written
    int gameSeconds = DefaultGameTime;

    static GameSettings read(const QString& section);
    // "GameTime", read again by every load step and win step (never written).
    static int readGameSeconds(const QString& section);
};

} // namespace lb
