#pragma once

#include "translate/TranslationConfig.h"

#include <QByteArray>
#include <QString>

namespace lb {

// What a translation ends in: the translated text, or a message for the learner (the text then empty).
struct TranslationResult {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }

    static TranslationResult failure(QString message) { return {QString(), std::move(message)}; }
};

// Every UTF-8 byte of the text as "%" and two lower-case hexadecimal digits, letters, digits and spaces
// included: "a b" gives "%61%20%62", a Chinese character three escapes.
QByteArray percentEncodeEveryByte(const QString& text);

// The V2 request line's target: <base
// path>/V2/http.svc/Translate?appId=<id>&text=<text>&from=<code>&to=<code>, the parameters in this order, the
// text encoded byte by byte. The application ID and the codes come from settings and are percent-encoded
// where they hold anything but unreserved characters.
QByteArray v2RequestTarget(const TranslationConfig& config, const QString& text, const QString& from,
                           const QString& to);
// The answer: an XML document whose root element's text is the translation.
TranslationResult parseV2Answer(const QByteArray& body);

// The LibreTranslate request: POST <base>/translate with the JSON object {q, source, target, format
// "text"} and api_key when the settings have one.
QByteArray libreTranslateTarget(const TranslationConfig& config);
QByteArray libreTranslateBody(const TranslationConfig& config, const QString& text, const QString& from,
                              const QString& to);
// The answer: a JSON object whose "translatedText" is the translation.
TranslationResult parseLibreTranslateAnswer(const QByteArray& body);
// The message of a JSON error answer ({"error": "..."}), empty when the body holds none.
QString libreTranslateError(const QByteArray& body);

namespace translation {
// The messages of the failures.
QString unrecognisedAnswer();
QString cannotConnect(const QString& address, const QString& detail);
QString httpError(int status, const QString& serverMessage);
QString noAnswerInTime(int seconds);
} // namespace translation

} // namespace lb
