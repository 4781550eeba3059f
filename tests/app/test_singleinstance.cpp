// One running program per program folder: a second start finds the first, asks it to come forward, and ends.
#include "SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartAsksTheFirstToComeForward() {
        QTemporaryDir program;
        lb::SingleInstance first(program.path());
        QVERIFY(!first.anotherIsRunning());
        QSignalSpy asked(&first, &lb::SingleInstance::activationRequested);

        lb::SingleInstance second(program.path());
        QVERIFY(second.anotherIsRunning());
        QVERIFY(asked.wait()); // delivered through the event loop, no waiting on time
        QCOMPARE(asked.size(), 1);
    }

    // Another program folder is another program: both run.
    void anotherFolderIsAnotherProgram() {
        QTemporaryDir one;
        QTemporaryDir two;
        lb::SingleInstance first(one.path());
        lb::SingleInstance second(two.path());
        QVERIFY(!first.anotherIsRunning());
        QVERIFY(!second.anotherIsRunning());
        QVERIFY(lb::SingleInstance::socketName(one.path()) != lb::SingleInstance::socketName(two.path()));
    }

    // A socket a killed run left behind does not stop the next start; once that start ends, the next is first.
    void aLeftOverSocketIsTakenOver() {
        QTemporaryDir program;
        const QString name = lb::SingleInstance::socketName(program.path());
        {
            // What a killed run leaves: the socket file, with nobody listening on it.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(name);
            QVERIFY(path.size() < qsizetype(sizeof address.sun_path));
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
            QVERIFY(QFile::exists(name));
        }
        {
            lb::SingleInstance started(program.path());
            QVERIFY(!started.anotherIsRunning());
        }
        lb::SingleInstance again(program.path());
        QVERIFY(!again.anotherIsRunning());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"
