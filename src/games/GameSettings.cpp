/*
 * Reads a game's options from its section of the settings file, giving a default for each missing
 * key. The allowed time has its own reader because it is also fetched apart from the rest.
 */
#include "games/GameSettings.h"

#include "base/Settings.h"

namespace lb {

GameSettings GameSettings::read(const QString& section) {
    const IniFile& ini = settings();
    GameSettings s;
    s.speak = ini.readBool(section, SpeakKey, true);
    s.icons = ini.readBool(section, IconsKey, true);
    s.sound = ini.readBool(section, SoundKey, true);
    s.randomOrder = ini.readBool(section, RandomOrderKey, true);
    s.gameSeconds = readGameSeconds(section);
    return s;
}

int GameSettings::readGameSeconds(const QString& section) {
    return settings().readInteger(section, GameTimeKey, DefaultGameTime);
}

} // namespace lb
