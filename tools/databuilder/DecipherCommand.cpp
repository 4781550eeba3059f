#include "CipherOptions.h"
#include "Command.h"

namespace lb::databuilder {

namespace {

// A bad value is named in the report, not echoed whole: a damaged field can hold megabytes.
QString shown(const QString& value) {
    constexpr qsizetype kShown = 40;
    if (value.size() <= kShown) {
        return value;
    }
    return value.left(kShown) + QStringLiteral("... (%1 characters)").arg(value.size());
}

int decipher(const QStringList& arguments, CommandIo& io) {
    int exitCode = Success;
    std::optional<CipherOptions> options = parseCipherOptions(arguments, io, &exitCode);
    if (!options) {
        return exitCode;
    }
    int line = 0;
    for (const QString& value : valuesOrInput(options->values, io.in)) {
        ++line;
        const QString hex = value.trimmed();
        const auto bytes = options->cipher.decipherBytes(hex.toLatin1().toStdString());
        const QString text = options->cipher.decipher(hex, options->page);
        // The program reads a value it cannot decipher as empty text; here it is also reported.
        if (!bytes || (text.isEmpty() && !bytes->isEmpty()) || hex.isEmpty()) {
            io.err << "lingobird-data: value " << line << " cannot be deciphered: " << shown(value) << '\n';
            exitCode = Failure;
        }
        io.out << text << '\n';
    }
    return exitCode;
}

} // namespace

Command decipherCommand() {
    return {QStringLiteral("decipher"), QStringLiteral("decipher stored texts"),
            QStringLiteral(
                "Usage: lingobird-data decipher (--word | --sentence | --key TEXT) [--cp 932|936] "
                "[--settings FILE] [HEX...]\n"
                "Prints each stored value deciphered, one per line; a value that cannot be deciphered\n"
                "prints as an empty line and is reported.\n") +
                QLatin1String(kCipherOptionsHelp),
            decipher};
}

} // namespace lb::databuilder
