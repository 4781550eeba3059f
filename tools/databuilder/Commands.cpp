#include "Command.h"

namespace lb::databuilder {

namespace {

void printCommandList(QTextStream& stream) {
    stream << "Usage: lingobird-data <command> [options]\n\nCommands:\n";
    for (const Command& c : commands()) {
        stream << "  " << c.name.leftJustified(12) << c.summary << '\n';
    }
    stream << "  " << QStringLiteral("help").leftJustified(12) << "show the help of a command\n";
}

const Command* find(const QString& name) {
    for (const Command& c : commands()) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<Command>& commands() {
    // A new subcommand: one file with its function, one line here.
    static const std::vector<Command> list = {
        encipherCommand(),
        decipherCommand(),
        dumpCommand(),
        buildCommand(),
        verifyCommand(),
        mp3Command(),
        importCommand(),
        speechTextCommand(),
    };
    return list;
}

int runCommandLine(const QStringList& arguments, CommandIo& io) {
    if (arguments.isEmpty()) {
        printCommandList(io.err);
        return UsageError;
    }
    const QString name = arguments.front();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        if (arguments.size() < 2) {
            printCommandList(io.out);
            return Success;
        }
        // "help <command>" also tells scripts whether this build has the command (exit code 2 when not).
        if (const Command* c = find(arguments.at(1))) {
            io.out << c->usage;
            return Success;
        }
        io.err << "lingobird-data: no command \"" << arguments.at(1) << "\"\n";
        return UsageError;
    }
    const Command* command = find(name);
    if (!command) {
        io.err << "lingobird-data: no command \"" << name << "\"\n\n";
        printCommandList(io.err);
        return UsageError;
    }
    const QStringList rest = arguments.mid(1);
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        io.out << command->usage;
        return Success;
    }
    return command->run(rest, io);
}

} // namespace lb::databuilder
