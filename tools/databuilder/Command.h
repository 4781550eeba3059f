#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace lb::databuilder {

// Where a subcommand reads and writes: the process's streams in the program, buffers in the tests.
struct CommandIo {
    QTextStream& out;
    QTextStream& err;
    QTextStream& in;
};

// Exit codes of every subcommand.
enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// One subcommand of lingobird-data. Each lives in its own file and is listed once in Commands.cpp.
struct Command {
    QString name;
    QString summary; // one line for the command list
    QString usage;   // the full help text
    std::function<int(const QStringList& arguments, CommandIo& io)> run;
};

const std::vector<Command>& commands();

// Runs "lingobird-data <command> [arguments...]" (the arguments after the program name).
int runCommandLine(const QStringList& arguments, CommandIo& io);

// The subcommands.
Command encipherCommand();
Command decipherCommand();
Command dumpCommand();
Command buildCommand();
Command verifyCommand();
Command mp3Command();
Command importCommand();
Command speechTextCommand();

} // namespace lb::databuilder
