/*
 * Plays the translation service inside the test's own process and thread, so it only makes
 * progress while the test runs its event loop. Bytes are gathered per connection until a request
 * is whole; the request is then recorded and treated according to the answer set at that moment.
 * One connection carries one request, and every answer that is sent ends by closing it. Held
 * connections stay open until release() answers them, which lets a test decide when a slow service
 * speaks.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the translation tests: it records every request and answers
// each with the answer set beforehand, or holds it until told (a slow service), or closes the connection
// without a word (a broken one).

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace lbtest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// The kind decides which fields count: Answer uses all of them, Raw sends only the body, and Hold
// and Close use none.
struct HttpAnswer {
    enum class Kind { Answer, Hold, Close, Raw } kind = Kind::Answer;
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;

    static HttpAnswer xml(const QByteArray& body) {
        return {Kind::Answer, 200, "application/xml; charset=utf-8", body};
    }
    static HttpAnswer json(const QByteArray& body, int status = 200) {
        return {Kind::Answer, status, "application/json", body};
    }
    static HttpAnswer hold() { return {Kind::Hold, 0, {}, {}}; }
    static HttpAnswer close() { return {Kind::Close, 0, {}, {}}; }
    // These bytes as they are, then the connection closes (chunked answers, answers without a length).
    static HttpAnswer raw(const QByteArray& bytes) { return {Kind::Raw, 0, {}, bytes}; }
};

class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        // Port 0 lets the system pick a free port, so tests do not collide. The number is known
        // only after this call, through port().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so they are
            // taken until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_buffers.insert(socket, {});
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Applies to requests that become complete after this call; those already held wait for
    // release().
    void setAnswer(const HttpAnswer& answer) { m_answer = answer; }
    const QList<HttpRequest>& requests() const { return m_requests; }

    // Answers the held requests with this answer.
    void release(const HttpAnswer& answer) {
        // The list is emptied before the replies go out, so a second release() does not answer the
        // same connections again.
        for (const QPointer<QTcpSocket>& socket : std::exchange(m_held, {})) {
            // A client that has gone away had its socket deleted after disconnecting, and the
            // QPointer is then null.
            if (socket) {
                reply(socket, answer);
            }
        }
    }

private:
    void onData(QTcpSocket* socket) {
        // TCP may deliver a request in pieces, so each piece is added to what this socket sent
        // before and the whole is examined again.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
        }
        // No Content-Length counts as 0, so a GET or HEAD is complete as soon as its headers are.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers. With headerEnd at 100 and a body of 20
        // bytes, 124 bytes must have arrived.
        if (buffer.size() < headerEnd + 4 + length) {
            return; // the body is still coming
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // The body has been copied out by now; the buffer reference must not be used after this
        // line.
        m_buffers.remove(socket);
        m_requests << request;
        switch (m_answer.kind) {
        case HttpAnswer::Kind::Hold:
            m_held << socket;
            break;
        case HttpAnswer::Kind::Close:
            socket->disconnectFromHost();
            break;
        case HttpAnswer::Kind::Raw:
            socket->write(m_answer.body);
            // disconnectFromHost() waits until the written bytes are sent, so the answer is not
            // cut short.
            socket->disconnectFromHost();
            break;
        case HttpAnswer::Kind::Answer:
            reply(socket, m_answer);
            break;
        }
    }

    static void reply(QTcpSocket* socket, const HttpAnswer& answer) {
        if (answer.kind == HttpAnswer::Kind::Raw) {
            socket->write(answer.body);
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) +
                         " Status\r\nContent-Type: " + answer.contentType +
                         "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                         "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    HttpAnswer m_answer;
    QList<HttpRequest> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace lbtest
