#include "games/GameArt.h"

#include "storage/DatabaseSet.h"
#include "storage/DeliveredSchema.h"
#include "storage/Schema.h"
#include "storage/Statement.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace lb {

QByteArray GameArt::recordBlob(const QString& table, int record) {
    Database* resource = databases().connect(schema::ResourceData);
    if (resource == nullptr) {
        return {};
    }
    // The table name is one of the two fixed names, never outside input.
    Statement at =
        resource->prepare(QStringLiteral("SELECT %1 FROM %1 ORDER BY ID LIMIT 1 OFFSET :skip").arg(table));
    at.bind(":skip", std::max(record - 1, 0));
    if (at.next()) {
        return at.blob(0);
    }
    Statement last =
        resource->prepare(QStringLiteral("SELECT %1 FROM %1 ORDER BY ID DESC LIMIT 1").arg(table));
    return last.next() ? last.blob(0) : QByteArray();
}

QIcon GameArt::icon(int record) {
    if (const auto found = m_icons.constFind(record); found != m_icons.cend()) {
        return *found;
    }
    QByteArray bytes = recordBlob(QString(schema::ICO), record);
    QIcon icon;
    if (!bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "ico");
        // Every size the icon holds, so each view picks the one that fits it.
        const int count = std::max(reader.imageCount(), 1);
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !reader.jumpToImage(i)) {
                break;
            }
            const QImage image = reader.read();
            if (!image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
    }
    m_icons.insert(record, icon);
    return icon;
}

QImage GameArt::picture(int record) const {
    const QByteArray bytes = recordBlob(QString(schema::PIC), record);
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes, "JPG");
}

} // namespace lb
