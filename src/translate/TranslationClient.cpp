/*
 * Runs translations over one HTTP exchange and reachability checks over another, each with its own
 * timer. translate() builds the request for the configured provider, and either onAnswer() or
 * onTimeout() turns the outcome into a single finished(). m_busy is the shared guard: it is set
 * before sending and cleared before the signal, so a receiver may start the next translation from
 * its slot.
 */
#include "translate/TranslationClient.h"

#include "base/Clock.h"

namespace lb {

// The probe has an exchange of its own because HttpExchange::start() drops whatever runs on the
// same object; a check would otherwise kill a translation.
TranslationClient::TranslationClient(TranslationConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_exchange(new HttpExchange(this)),
      m_timeout(new Timer(kTimeoutMs, this)), m_probe(new HttpExchange(this)),
      m_probeTimeout(new Timer(kTimeoutMs, this)) {
    // Registration lets the result type travel through queued connections.
    qRegisterMetaType<lb::TranslationResult>();
    connect(m_exchange, &HttpExchange::finished, this, &TranslationClient::onAnswer);
    connect(m_timeout, &Timer::timeout, this, &TranslationClient::onTimeout);
    connect(m_probe, &HttpExchange::finished, this, [this](const HttpResponse& response) {
        // Any status counts, even 404 or 500: it proves that a server answered. Only status 0
        // means unreachable.
        m_probeTimeout->stop();
        Q_EMIT reachable(response.status > 0);
    });
    connect(m_probeTimeout, &Timer::timeout, this, [this] {
        // Aborting emits no finished(), so the handler above does not send a second reachable().
        m_probe->abort();
        Q_EMIT reachable(false);
    });
}

TranslationClient::~TranslationClient() {
    cancel();
    m_probe->abort();
}

// A user name or password written into the address is left out, since this text goes into the
// message about a failed connection.
QString TranslationClient::address() const {
    return m_config.base.toString(QUrl::RemoveUserInfo);
}

bool TranslationClient::translate(const QString& text, const QString& from, const QString& to) {
    if (m_busy) {
        return false;
    }
    m_busy = true;
    if (m_config.provider == TranslationProvider::V2) {
        m_exchange->start(m_config.base, "GET", v2RequestTarget(m_config, text, from, to));
    } else {
        m_exchange->start(m_config.base, "POST", libreTranslateTarget(m_config),
                          {{"Content-Type", "application/json"}, {"Accept", "application/json"}},
                          libreTranslateBody(m_config, text, from, to));
    }
    // The limit covers the whole exchange from connecting to the last byte; data arriving in
    // between does not extend it.
    m_timeout->start(kTimeoutMs);
    return true;
}

void TranslationClient::cancel() {
    m_timeout->stop();
    m_exchange->abort();
    m_busy = false;
}

void TranslationClient::onTimeout() {
    if (!m_busy) {
        return;
    }
    // Stops the exchange first, so a late answer cannot produce a second finished().
    cancel();
    Q_EMIT finished(TranslationResult::failure(translation::noAnswerInTime(kTimeoutMs / 1000)));
}

void TranslationClient::onAnswer(const HttpResponse& response) {
    if (!m_busy) {
        return;
    }
    m_timeout->stop();
    m_busy = false;
    if (response.status <= 0) {
        // No HTTP answer at all: refused, unknown host, broken connection, TLS failure.
        Q_EMIT finished(TranslationResult::failure(translation::cannotConnect(address(), response.error)));
        return;
    }
    const bool libre = m_config.provider == TranslationProvider::LibreTranslate;
    // Redirects such as 301 land here as errors too; they are not followed. Only the
    // LibreTranslate branch takes a message from the body.
    if (response.status < 200 || response.status > 299) {
        Q_EMIT finished(TranslationResult::failure(
            translation::httpError(response.status, libre ? libreTranslateError(response.body) : QString())));
        return;
    }
    Q_EMIT finished(libre ? parseLibreTranslateAnswer(response.body) : parseV2Answer(response.body));
}

// HEAD is enough because only the status matters. A base without a path is asked for "/", since a
// request line needs a target. A second call drops the first probe, so the two together yield one
// reachable().
void TranslationClient::checkConnection() {
    const QByteArray path = m_config.base.path(QUrl::FullyEncoded).toLatin1();
    m_probe->start(m_config.base, "HEAD", path.isEmpty() ? QByteArray("/") : path);
    m_probeTimeout->start(kTimeoutMs);
}

} // namespace lb
