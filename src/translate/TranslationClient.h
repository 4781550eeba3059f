#pragma once

#include "translate/HttpExchange.h"
#include "translate/TranslationConfig.h"
#include "translate/TranslationProtocol.h"

#include <QObject>

namespace lb {

class Timer;

// Translates one text at a time through the configured service, without blocking the caller:
//
//     TranslationClient client(config);
//     connect(&client, &TranslationClient::finished, this, [](const TranslationResult& r) { ... });
//     client.translate(text, language::Japanese, language::ChineseSimplified);
//
// finished() comes exactly once for every translate() that returned true: with the translation, or with
// a message for the learner and an empty text when the server cannot be reached, answers with an HTTP
// error, answers in a shape that is not the protocol's, or gives no answer within kTimeoutMs on the
// program's clock. While a request runs, translate() refuses another one (returns false, sends nothing).
class TranslationClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;

    explicit TranslationClient(TranslationConfig config, QObject* parent = nullptr);
    ~TranslationClient() override;

    const TranslationConfig& config() const { return m_config; }

    // The codes are the program's (language::Japanese, ...); the settings map them to the service's.
    bool translate(const QString& text, const QString& from, const QString& to);
    bool isBusy() const { return m_busy; }
    // Drops the running request without a finished() (the window is closing).
    void cancel();

    // Asks whether the service's address answers at all (any HTTP answer counts, within kTimeoutMs);
    // reachable() follows.
    void checkConnection();

Q_SIGNALS:
    void finished(const lb::TranslationResult& result);
    void reachable(bool yes);

private:
    void onAnswer(const HttpResponse& response);
    void onTimeout();
    QString address() const;

    TranslationConfig m_config;
    HttpExchange* m_exchange;
    Timer* m_timeout;
    bool m_busy = false;
    HttpExchange* m_probe;
    Timer* m_probeTimeout;
};

} // namespace lb
