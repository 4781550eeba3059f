#include "SourceFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lb::databuilder {

QString SourceProblem::toString() const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(file, message);
}

QStringList SourceProblems::lines() const {
    QStringList out;
    for (const SourceProblem& p : m_list) {
        out << p.toString();
    }
    return out;
}

std::optional<QString> readSourceText(const QString& path, SourceProblems& problems) {
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        problems.add(path, QStringLiteral("missing"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problems.add(path, QStringLiteral("cannot be read: %1").arg(file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        problems.add(path, 1, QStringLiteral("starts with a byte order mark"));
        bytes.remove(0, 3);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        problems.add(path, QStringLiteral("is not UTF-8 text"));
        return std::nullopt;
    }
    return text;
}

std::optional<std::vector<TsvRow>> readTsv(const QString& path, const QStringList& header,
                                           SourceProblems& problems, const QStringList& optional) {
    const std::optional<QString> text = readSourceText(path, problems);
    if (!text) {
        return std::nullopt;
    }
    const QStringList all = header + optional;
    QStringList columns; // the file's own
    std::vector<TsvRow> rows;
    bool seenHeader = false;
    const QStringList lines = text->split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (!seenHeader) {
            seenHeader = true;
            if (fields.size() < header.size() || fields.size() > all.size() ||
                fields != all.mid(0, fields.size())) {
                QString expected = QStringLiteral("\"%1\"").arg(header.join(QLatin1String(" | ")));
                if (!optional.isEmpty()) {
                    expected += QStringLiteral(" with the optional \"%1\" after it")
                                    .arg(optional.join(QLatin1String(" | ")));
                }
                problems.add(path, number,
                             QStringLiteral("the header is \"%1\", expected %2")
                                 .arg(fields.join(QLatin1String(" | ")), expected));
                return std::nullopt;
            }
            columns = fields;
            continue;
        }
        if (fields.size() < header.size() || fields.size() > columns.size()) {
            problems.add(path, number,
                         header.size() == columns.size()
                             ? QStringLiteral("%1 fields, expected %2").arg(fields.size()).arg(columns.size())
                             : QStringLiteral("%1 fields, expected %2 to %3")
                                   .arg(fields.size())
                                   .arg(header.size())
                                   .arg(columns.size()));
            continue;
        }
        TsvRow row{number, {}};
        for (qsizetype c = 0; c < all.size(); ++c) {
            const QString value = fields.value(c);
            if (value != value.trimmed()) {
                problems.add(path, number,
                             QStringLiteral("%1 has leading or trailing blanks").arg(all.at(c)));
            }
            row.fields << value.trimmed();
        }
        rows.push_back(row);
    }
    if (!seenHeader) {
        problems.add(path, QStringLiteral("has no header line"));
        return std::nullopt;
    }
    return rows;
}

} // namespace lb::databuilder
