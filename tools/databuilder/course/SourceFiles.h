#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lb::databuilder {

// A fault of the course sources, where it is: "file:line: message", or "file: message" for a whole file.
struct SourceProblem {
    QString file;
    int line = 0; // 0: the whole file
    QString message;
    QString toString() const;
};

class SourceProblems {
public:
    void add(const QString& file, int line, const QString& message) {
        m_list.push_back({file, line, message});
    }
    void add(const QString& file, const QString& message) { add(file, 0, message); }
    bool isEmpty() const { return m_list.empty(); }
    int size() const { return int(m_list.size()); }
    const std::vector<SourceProblem>& list() const { return m_list; }
    QStringList lines() const;

private:
    std::vector<SourceProblem> m_list;
};

// One data row of a TSV source: its line number and its fields.
struct TsvRow {
    int line = 0;
    QStringList fields;
    const QString& at(int column) const { return fields.at(column); }
};

// Reads a TSV source (UTF-8, a header line, tab-separated, blank lines and lines starting with "#" ignored).
// Reports a missing or unreadable file, text that is not UTF-8, a byte order mark, a wrong header, a wrong
// number of fields, fields with leading or trailing blanks. Rows with the wrong number of fields are left
// out. nullopt when the file cannot be used at all.
// A file may also have the optional columns after the header's (all of them or the first few, in order); a
// row may leave out the optional fields at its end. Every row comes with a field for each column of the
// header and the optional columns, empty where the file has none.
std::optional<std::vector<TsvRow>> readTsv(const QString& path, const QStringList& header,
                                           SourceProblems& problems, const QStringList& optional = {});

// The whole text of a UTF-8 source file, or nullopt (reported) when it is missing or not UTF-8.
std::optional<QString> readSourceText(const QString& path, SourceProblems& problems);

} // namespace lb::databuilder
