#pragma once

#include "storage/Outcome.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QuaZip;

namespace lb::workbook {

// The parts of a zip package (.xlsx, .ods), read whole. Part names are found without regard to case, as the
// package formats ask. A part that does not unpack (a damaged entry, a wrong checksum) is a failure.
class ZipPackage {
public:
    // Fails when the file is not a zip archive that can be listed.
    static Outcome<std::shared_ptr<ZipPackage>> open(const QString& path);
    ~ZipPackage();

    const QString& path() const { return m_path; }
    bool contains(const QString& part) const;
    // The part's bytes; nullopt-like failure (detail says why) when it is missing or damaged.
    Outcome<QByteArray> read(const QString& part) const;

private:
    explicit ZipPackage(QString path);
    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
    QHash<QString, QString> m_names; // lower case -> the name in the archive
};

// "dir/../x.xml" -> "x.xml"; a target of a relationship resolved against the folder of its source part.
QString resolvePartName(const QString& sourceFolder, const QString& target);

} // namespace lb::workbook
