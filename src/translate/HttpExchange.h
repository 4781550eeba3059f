#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslSocket>
#include <QString>
#include <QUrl>

namespace lb {

// What came back: the status and the body, or no answer at all (status 0) and why.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    QString error; // when status is 0: the connection's error, as the network layer words it
};

// One HTTP/1.1 request over a connection of its own (TLS for "https"), with its request line written
// byte for byte as given. Qt's URL class rewrites percent escapes (it decodes "%61" to "a" and writes hex
// digits in capitals); the translation service's request is defined with its own escapes, so the request
// line is not left to it. The answer may come with a length, in chunks, or up to the end of the
// connection. finished() comes once per start(), unless abort() comes first.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit HttpExchange(QObject* parent = nullptr);
    ~HttpExchange() override;

    // server: scheme ("http" or "https"), host and port; target: the path and query as sent.
    void start(const QUrl& server, const QByteArray& method, const QByteArray& target,
               const Headers& headers = {}, const QByteArray& body = {});
    void abort();
    bool isRunning() const { return m_socket != nullptr; }

Q_SIGNALS:
    void finished(const lb::HttpResponse& response);

private:
    void onReadyRead();
    void onClosed();
    void onError();
    bool parse();
    void complete();
    void end(HttpResponse response);

    QPointer<QSslSocket> m_socket;
    QByteArray m_request;
    QByteArray m_method;
    QByteArray m_buffer;
    bool m_headersDone = false;
    int m_status = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    QByteArray m_body;
    QString m_failure; // set by parse() when the answer cannot be read
};

} // namespace lb
