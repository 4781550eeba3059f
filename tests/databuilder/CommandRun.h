#pragma once

// Runs a lingobird-data subcommand in the test's process and keeps what it printed.

#include "Command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace lbtest {

struct CommandRun {
    int code = -1;
    QString out;
    QString err;
};

// "lingobird-data <arguments...>" with `input` as its standard input.
inline CommandRun runCommand(const QStringList& arguments, const QString& input = {}) {
    CommandRun r;
    QString in = input;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    QTextStream inStream(&in);
    lb::databuilder::CommandIo io{out, err, inStream};
    r.code = lb::databuilder::runCommandLine(arguments, io);
    out.flush();
    err.flush();
    return r;
}

} // namespace lbtest
