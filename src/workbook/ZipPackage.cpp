/*
 * Opens a zip archive and gives out its parts as byte arrays, finding them without regard to case.
 * open() lists the entries once into m_names, from the lower-case name to the one in the archive;
 * contains() and read() look parts up there. read() moves the current entry of the one shared
 * m_zip, so calls on a package must not overlap. resolvePartName() stands apart and turns a
 * relative target into a full part name.
 */
#include "workbook/ZipPackage.h"

#include "workbook/Workbook.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QStringList>

#include <algorithm>

namespace lb::workbook {

ZipPackage::ZipPackage(QString path) : m_path(std::move(path)) {}
// m_zip is set by open() after the constructor has run, hence the test.
ZipPackage::~ZipPackage() {
    if (m_zip) {
        m_zip->close();
    }
}

Outcome<std::shared_ptr<ZipPackage>> ZipPackage::open(const QString& path) {
    std::shared_ptr<ZipPackage> package(new ZipPackage(path));
    package->m_zip = std::make_unique<QuaZip>(path);
    if (!package->m_zip->open(QuaZip::mdUnzip)) {
        return Outcome<std::shared_ptr<ZipPackage>>::failure(
            messages::damaged(path),
            QStringLiteral("not a readable zip archive (zip error %1)").arg(package->m_zip->getZipError()));
    }
    const QStringList names = package->m_zip->getFileNameList();
    // Asked separately, because a failed listing could otherwise pass for an archive with few or
    // no entries.
    if (package->m_zip->getZipError() != UNZ_OK) {
        return Outcome<std::shared_ptr<ZipPackage>>::failure(
            messages::damaged(path),
            QStringLiteral("cannot list the zip archive (zip error %1)").arg(package->m_zip->getZipError()));
    }
    for (const QString& name : names) {
        package->m_names.insert(name.toLower(), name);
    }
    return package;
}

bool ZipPackage::contains(const QString& part) const {
    return m_names.contains(part.toLower());
}

Outcome<QByteArray> ZipPackage::read(const QString& part) const {
    const auto damaged = [&](const QString& why) {
        return Outcome<QByteArray>::failure(messages::damaged(m_path),
                                            QStringLiteral("%1: %2").arg(part, why));
    };
    const auto name = m_names.constFind(part.toLower());
    if (name == m_names.constEnd()) {
        return damaged(QStringLiteral("the part is missing"));
    }
    // The exact name from the archive is used here, so the lower-case key serves only for the
    // lookup.
    if (!m_zip->setCurrentFile(*name, QuaZip::csSensitive)) {
        return damaged(QStringLiteral("cannot find the entry (zip error %1)").arg(m_zip->getZipError()));
    }
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly)) {
        return damaged(QStringLiteral("cannot open the entry (zip error %1)").arg(file.getZipError()));
    }
    // Read in one go when the entry says how large it is (at most 1 GiB on its word; a larger entry grows as
    // it unpacks), rather than in growing steps.
    QByteArray bytes;
    const qint64 expected = file.usize();
    if (expected > 0 && expected <= (qint64(1) << 30)) {
        bytes.resize(qsizetype(expected));
        const qint64 got = file.read(bytes.data(), expected);
        // read() may give fewer bytes than the entry states, or -1 on an error; the array is cut
        // to what really came, or to nothing.
        bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
    }
    // Takes whatever is left: everything when the size was unknown, zero or above the limit, and
    // any bytes beyond the stated size. It also brings the entry to its end, which the CRC check
    // needs.
    bytes += file.readAll();
    // Kept before close(), which may set an error of its own; the earlier one is reported first.
    const int readError = file.getZipError();
    file.close();
    // close() checks the CRC of an entry read to its end.
    if (readError != UNZ_OK || file.getZipError() != UNZ_OK) {
        return damaged(QStringLiteral("the entry does not unpack (zip error %1)")
                           .arg(readError != UNZ_OK ? readError : file.getZipError()));
    }
    return bytes;
}

// "xl/worksheets" with "../styles.xml" gives xl, worksheets, then drops worksheets and adds
// styles.xml: "xl/styles.xml". A target that starts with '/' counts from the root, and the result
// has no leading slash.
QString resolvePartName(const QString& sourceFolder, const QString& target) {
    QString joined = target.startsWith(u'/')
                         ? target.mid(1)
                         : (sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
    QStringList parts;
    for (const QString& p : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            // A ".." at the root is ignored, so the name cannot lead out of the package.
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
        } else if (p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(u'/');
}

} // namespace lb::workbook
