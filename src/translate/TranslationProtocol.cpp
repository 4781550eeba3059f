#include "translate/TranslationProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QXmlStreamReader>

namespace lb {

QByteArray percentEncodeEveryByte(const QString& text) {
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

namespace {

QByteArray withPath(const TranslationConfig& config, const char* path) {
    return config.base.path(QUrl::FullyEncoded).toLatin1() + path;
}

} // namespace

QByteArray v2RequestTarget(const TranslationConfig& config, const QString& text, const QString& from,
                           const QString& to) {
    return withPath(config, "/V2/http.svc/Translate") + "?appId=" + QUrl::toPercentEncoding(config.appId) +
           "&text=" + percentEncodeEveryByte(text) +
           "&from=" + QUrl::toPercentEncoding(config.serviceCode(from)) +
           "&to=" + QUrl::toPercentEncoding(config.serviceCode(to));
}

TranslationResult parseV2Answer(const QByteArray& body) {
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement()) {
        return TranslationResult::failure(translation::unrecognisedAnswer());
    }
    QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    // The rest must be a well-formed end of the document, not a second root or an HTML page.
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            return TranslationResult::failure(translation::unrecognisedAnswer());
        }
    }
    if (xml.hasError()) {
        return TranslationResult::failure(translation::unrecognisedAnswer());
    }
    return {std::move(text), QString()};
}

QByteArray libreTranslateTarget(const TranslationConfig& config) {
    return withPath(config, "/translate");
}

QByteArray libreTranslateBody(const TranslationConfig& config, const QString& text, const QString& from,
                              const QString& to) {
    QJsonObject request{
        {QStringLiteral("q"), text},
        {QStringLiteral("source"), config.serviceCode(from)},
        {QStringLiteral("target"), config.serviceCode(to)},
        {QStringLiteral("format"), QStringLiteral("text")},
    };
    if (!config.apiKey.isEmpty()) {
        request.insert(QStringLiteral("api_key"), config.apiKey);
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

TranslationResult parseLibreTranslateAnswer(const QByteArray& body) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const QJsonValue translated = doc.object().value(QStringLiteral("translatedText"));
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !translated.isString()) {
        return TranslationResult::failure(translation::unrecognisedAnswer());
    }
    return {translated.toString(), QString()};
}

QString libreTranslateError(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.object().value(QStringLiteral("error")).toString();
}

QString translation::unrecognisedAnswer() {
    return QStringLiteral("翻译服务器的回答无法识别，未能取得译文。");
}

QString translation::cannotConnect(const QString& address, const QString& detail) {
    return QStringLiteral("无法连接翻译服务器 %1，请检查网络连接和翻译设置。（%2）").arg(address, detail);
}

QString translation::httpError(int status, const QString& serverMessage) {
    const QString message = QStringLiteral("翻译服务器返回错误（HTTP %1），未能取得译文。").arg(status);
    return serverMessage.isEmpty() ? message : message + QStringLiteral("（%1）").arg(serverMessage);
}

QString translation::noAnswerInTime(int seconds) {
    return QStringLiteral("翻译服务器在 %1 秒内没有回答，请稍后再试。").arg(seconds);
}

} // namespace lb
