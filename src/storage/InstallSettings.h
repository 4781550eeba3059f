#pragma once

#include "storage/TextCipher.h"

#include <QString>

namespace lb {

// The installation settings delivered beside the databases in "data\Lingobird.ini" (UTF-8, INI form):
//
//     [Cipher]       WordKey, SentenceKey      the key texts of the stored texts (single-byte characters)
//     [Translation]  Host, AppId               the online translation service
//                    Provider, ApiKey,         optional: the protocol ("v2" when missing), the key of a
//                    CodeJa, CodeZhCHS,        service that wants one, the service's codes of the three
//                    CodeZhCHT                 languages (the client's defaults when missing)
//     [Maker]        HomePage, SupportMail
//
// The program never carries these values in its code. A key value must be printable ASCII.
struct InstallSettings {
    QString wordKey;
    QString sentenceKey;
    QString translationHost;
    QString translationAppId;
    QString translationProvider;
    QString translationApiKey;
    QString translationCodeJa;
    QString translationCodeZhChs;
    QString translationCodeZhCht;
    QString homePage;
    QString supportMail;

    TextCipher wordCipher() const { return TextCipher(wordKey.toLatin1()); }
    TextCipher sentenceCipher() const { return TextCipher(sentenceKey.toLatin1()); }
};

struct InstallSettingsResult {
    InstallSettings values; // what could be read, even when incomplete
    QString error;          // empty when the file was read and complete; otherwise a message naming the file
    bool ok() const { return error.isEmpty(); }
};

// Reads "data\Lingobird.ini" in the program folder.
InstallSettingsResult readInstallSettings();
// Reads the given file.
InstallSettingsResult readInstallSettings(const QString& path);

} // namespace lb
