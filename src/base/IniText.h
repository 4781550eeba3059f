#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace lb {

// The text of a settings file, kept as the bytes it was read from, line by line.
//
// Each line is read as UTF-8 when it is valid UTF-8 and as the Chinese Windows code page (936, GBK)
// otherwise, so a file written by an older Windows program still reads right. A change rewrites only the
// line it changes (or adds one); every other line keeps its bytes exactly, line end included, so a line in
// another encoding survives an unrelated change. New lines are UTF-8 and end in CR LF.
//
// Section and key names compare without regard to case; the first section of a name counts, as with the
// Windows profile routines.
class IniText {
public:
    static IniText parse(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;

    // False (and nothing changed) for a name or value that would break the file: an empty or "["-led
    // section, an empty key, a key with "=", a line break anywhere.
    bool set(const QString& section, const QString& key, const QString& value);
    // Removes the key; a missing key is no change.
    void remove(const QString& section, const QString& key);

    QByteArray bytes() const;

    static bool isValidName(const QString& section, const QString& key);
    static bool isValidValue(const QString& value);

private:
    struct Line {
        QByteArray raw;  // the line's bytes without its end
        QByteArray end;  // "\r\n", "\n" or nothing (the last line of a file without a final line end)
        QString text;    // the line read as text
    };
    struct Location {
        int sectionLine = -1; // line of "[section]", -1 when the section is missing
        int keyLine = -1;     // line of "key=value", -1 when the key is missing
        int insertLine = -1;  // where a new key of the section goes
    };
    Location locate(const QString& section, const QString& key) const;
    void insertLine(int at, const QString& text);

    QByteArray m_bom;
    std::vector<Line> m_lines;
};

} // namespace lb
