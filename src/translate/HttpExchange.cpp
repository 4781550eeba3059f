/*
 * Sends one hand-written HTTP request over a fresh socket and gathers the answer as it arrives.
 * start() resets the state and connects; incoming bytes are added to a buffer that parse()
 * consumes step by step, keeping its progress in members between calls. Each outcome, good or bad,
 * goes through end(), which drops the socket before it reports. A null m_socket means that nothing
 * is running, and the socket handlers check it first.
 */
#include "translate/HttpExchange.h"

#include <QSslSocket>

namespace lb {

HttpExchange::HttpExchange(QObject* parent) : QObject(parent) {}

// Detaches the socket before the QObject base class deletes its children, so no signal reaches a
// half-destroyed object.
HttpExchange::~HttpExchange() {
    abort();
}

// A request still running is dropped without a finished(). The parsing state is then reset in
// full, because parse() would otherwise go on from where the previous answer stopped.
void HttpExchange::start(const QUrl& server, const QByteArray& method, const QByteArray& target,
                         const Headers& headers, const QByteArray& body) {
    abort();
    m_buffer.clear();
    m_body.clear();
    m_headersDone = false;
    m_status = 0;
    m_contentLength = -1;
    m_chunked = false;
    m_failure.clear();
    m_method = method;

    const bool tls = server.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int port = server.port(tls ? 443 : 80);
    QByteArray host = server.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) {
        host = '[' + host + ']'; // an IPv6 address
    }
    // The port is named only when it is not the scheme's default: http on port 5000 gives
    // "localhost:5000", on port 80 just "localhost". For IPv6 the brackets added above keep the
    // port apart from the address, as in "[::1]:5000".
    if (port != (tls ? 443 : 80)) {
        host += ':' + QByteArray::number(port);
    }
    m_request = method + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                "\r\nConnection: close\r\nUser-Agent: Lingobird\r\n";
    for (const auto& [name, value] : headers) {
        m_request += name + ": " + value + "\r\n";
    }
    // A POST states its length even when the body is empty ("Content-Length: 0"), so the server
    // does not wait for one.
    if (!body.isEmpty() || method == "POST") {
        m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    m_request += "\r\n" + body;

    auto* socket = new QSslSocket(this);
    m_socket = socket;
    connect(socket, &QSslSocket::readyRead, this, &HttpExchange::onReadyRead);
    connect(socket, &QSslSocket::disconnected, this, &HttpExchange::onClosed);
    connect(socket, &QSslSocket::errorOccurred, this, &HttpExchange::onError);
    if (tls) {
        if (!QSslSocket::supportsSsl()) {
            // Queued so that finished() comes after start() has returned, as it does for network
            // failures; a caller may still have its own state to set after the call.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    end({0, {}, QStringLiteral("no TLS support for https")});
                },
                Qt::QueuedConnection);
            return;
        }
        // The request waits in m_request until the handshake is done. Plain http, below, writes it
        // as soon as the connection stands.
        connect(socket, &QSslSocket::encrypted, socket, [socket, this] { socket->write(m_request); });
        socket->connectToHostEncrypted(server.host(), quint16(port));
    } else {
        connect(socket, &QSslSocket::connected, socket, [socket, this] { socket->write(m_request); });
        socket->connectToHost(server.host(), quint16(port));
    }
}

// Does nothing when no socket is held. The member is cleared and the signals are cut first,
// because aborting the socket can emit disconnected(), which would lead back into onClosed().
// deleteLater() is needed since this often runs inside a slot called by that very socket.
void HttpExchange::abort() {
    if (QSslSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

// The exchange is already idle when finished() is sent, so a receiver may call start() again from
// its slot.
void HttpExchange::end(HttpResponse response) {
    abort();
    Q_EMIT finished(response);
}

void HttpExchange::onReadyRead() {
    if (m_socket) {
        m_buffer += m_socket->readAll();
        if (parse()) {
            complete();
        }
    }
}

// parse() also returns true for an answer it cannot read; m_failure tells that case apart and
// turns it into status 0.
void HttpExchange::complete() {
    if (m_failure.isEmpty()) {
        end({m_status, m_body, QString()});
    } else {
        end({0, {}, m_failure});
    }
}

// True when the answer is complete.
bool HttpExchange::parse() {
    // Loops because interim answers have a header block of their own. Each block is cut from the
    // buffer once found; an incomplete one stays there until more bytes arrive.
    while (!m_headersDone) {
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        m_buffer.remove(0, headerEnd + 4);
        // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. "HTTP/1.1 200 OK"
        // gives "HTTP/1.1" and "200"; value() yields an empty string for a missing part, so a
        // short line fails the test below.
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        bool ok = false;
        const int status = statusLine.value(1).toInt(&ok);
        if (!statusLine.value(0).startsWith("HTTP/") || !ok) {
            m_failure = QStringLiteral("the server's answer is not HTTP");
            return true;
        }
        if (status >= 100 && status < 200) {
            continue; // an interim answer; the real one follows
        }
        m_status = status;
        m_headersDone = true;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") {
                m_contentLength = value.toLongLong(&ok);
                if (!ok) {
                    // An unreadable length counts as none given, so the body then runs until the
                    // connection closes.
                    m_contentLength = -1;
                }
            } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                m_chunked = true;
            }
        }
        // These answers have no body whatever their headers say; waiting for a announced length
        // would never end.
        if (m_method == "HEAD" || m_status == 204 || m_status == 304) {
            return true;
        }
    }
    if (m_chunked) {
        for (;;) {
            const qsizetype lineEnd = m_buffer.indexOf("\r\n");
            if (lineEnd < 0) {
                return false;
            }
            bool ok = false;
            // The size is hexadecimal and may be followed by extensions after ';': "1a;x=y" means
            // 26 bytes.
            const qint64 size = m_buffer.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                m_failure = QStringLiteral("the server's answer is broken");
                return true;
            }
            if (size == 0) {
                return true;
            }
            // Waits for the whole chunk with its closing line break, so the next round starts
            // exactly at a size line. For "5\r\nhello\r\n" lineEnd is 1 and 1+2+5+2 = 10 bytes are
            // needed; the data starts at offset 3.
            if (m_buffer.size() < lineEnd + 2 + size + 2) {
                return false;
            }
            m_body += m_buffer.mid(lineEnd + 2, size);
            m_buffer.remove(0, lineEnd + 2 + size + 2);
        }
    }
    m_body += m_buffer;
    m_buffer.clear();
    // With a length of 0 this is true at once. Without a length it stays false, and onClosed()
    // decides when the body is complete.
    return m_contentLength >= 0 && m_body.size() >= m_contentLength;
}

// Bytes may still wait in the socket, so they are read and parsed before judging. A close counts
// as the regular end only if the headers are done and neither chunks nor a length promised more.
void HttpExchange::onClosed() {
    if (!m_socket) {
        return;
    }
    m_buffer += m_socket->readAll();
    if (parse()) {
        complete();
    } else if (m_headersDone && !m_chunked && m_contentLength < 0) {
        end({m_status, m_body, QString()}); // the answer ran to the end of the connection
    } else {
        end({0, {}, QStringLiteral("the connection closed before the answer was complete")});
    }
}

void HttpExchange::onError() {
    if (!m_socket) {
        return;
    }
    // The server closing the connection is reported as an error too, yet it may be the normal end
    // of an answer. Once onClosed() has handled it, the socket is detached, so the later
    // disconnected() cannot report a second time.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    end({0, {}, m_socket->errorString()});
}

} // namespace lb
