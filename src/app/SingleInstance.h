#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace lb {

// One running program per program folder and user. The first start listens on a local socket named after
// the folder, in the user's private runtime folder; a second start finds it, asks it to come to the front and ends, so two programs never write
// the same settings and libraries over each other.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another program of this folder runs; it was asked to come to the front.
    bool anotherIsRunning() const { return m_another; }

    static QString socketName(const QString& programFolder);

Q_SIGNALS:
    // A second start asked this program to come to the front.
    void activationRequested();

private:
    bool askRunningProgram();

    QString m_name;
    QLocalServer* m_server = nullptr;
    bool m_another = false;
};

} // namespace lb
