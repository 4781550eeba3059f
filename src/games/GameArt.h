#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>

namespace lb {

// The games' icons and background pictures, from the resource database ("Resource_Data"): table "ICO"
// (Windows icons, field ICO) and table "PIC" (JPEG pictures, field PIC). Record n is found as the program
// always has: from the first record, n − 1 records on; a number past the end gives the last record. A
// missing database, table or record gives a null icon or picture, and the board shows none.
class GameArt {
public:
    // Icon record n; each record is read and decoded once for as long as this object lives.
    QIcon icon(int record);
    // Picture record n, decoded anew (a board shows one at a time).
    QImage picture(int record) const;

    // The blob of record n of a table of "Resource_Data"; empty when there is none.
    static QByteArray recordBlob(const QString& table, int record);

private:
    QHash<int, QIcon> m_icons;
};

} // namespace lb
