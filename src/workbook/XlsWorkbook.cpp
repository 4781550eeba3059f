// .xls workbooks (Excel 97-2003, BIFF in an OLE compound file), read by FreeXL.
//
// FreeXL gives text, numbers, and dates and times where the cell's format is one of Excel's own date
// formats. It reports a boolean cell as the number 1 or 0, so booleans of .xls files read as "1" and "0".
#include "workbook/CellText.h"
#include "workbook/Workbook.h"

#include <QFile>
#include <QtEndian>

#include <freexl.h>

#include <vector>

namespace lb::workbook {

namespace {

using Opened = Outcome<std::unique_ptr<Workbook>>;

QString freexlError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("out of memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("the compound-file header is invalid");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("the file ends early");
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
        return QStringLiteral("the compound file's allocation table is damaged");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the compound file holds no workbook stream");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("the workbook stream is damaged");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("the workbook's text encoding is not supported");
    default:
        return QStringLiteral("FreeXL error %1").arg(code);
    }
}

// FreeXL 1.0.6 converts the name of each entry of the compound file's directory with the length the entry
// states, up to 65535 bytes, out of a 64-byte buffer on its stack: a crafted file makes it read far past that
// buffer (and crash where the stack ends). The format allows 64 bytes at the most, so a longer name is
// damage; this walks the directory's chain of sectors as FreeXL will and finds such a name before FreeXL
// sees the file. False when one is found; a file whose structure is broken otherwise is left to FreeXL's
// own checks.
bool directoryNamesFit(QFile& file) {
    constexpr qint64 kHeaderSize = 512;
    constexpr quint32 kLastRegular = 0xFFFFFFFA; // larger ids mark the end of a chain, free or special sectors
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize) {
        return true;
    }
    const auto u16 = [](const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [](const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    const quint16 shift = u16(header, 0x1E);
    if (shift != 9 && shift != 12) {
        return true;
    }
    const qint64 sectorSize = qint64(1) << shift;
    // Sector n starts at (n + 1) * sector size: the header takes the first sector (of 512 or 4096 bytes).
    const qint64 sectors = (file.size() + sectorSize - 1) / sectorSize - 1;
    const auto readSector = [&](quint32 id, QByteArray* out) {
        if (id > kLastRegular || qint64(id) >= sectors || !file.seek((qint64(id) + 1) * sectorSize)) {
            return false;
        }
        *out = file.read(sectorSize);
        return out->size() == sectorSize;
    };

    // The sectors of the allocation table: 109 listed in the header, the rest in a chain of extension sectors.
    std::vector<quint32> fatSectors;
    for (qsizetype at = 0x4C; at < kHeaderSize; at += 4) {
        fatSectors.push_back(u32(header, at));
    }
    QByteArray sector;
    quint32 extension = u32(header, 0x44);
    for (qint64 hops = 0; extension <= kLastRegular && hops < sectors && readSector(extension, &sector); ++hops) {
        for (qsizetype at = 0; at + 4 < sectorSize; at += 4) {
            fatSectors.push_back(u32(sector, at));
        }
        extension = u32(sector, sectorSize - 4);
    }
    const qint64 idsPerSector = sectorSize / 4;
    const auto next = [&](quint32 id) -> quint32 {
        const quint64 index = quint64(id) / quint64(idsPerSector);
        QByteArray fat;
        if (index >= fatSectors.size() || !readSector(fatSectors[index], &fat)) {
            return 0xFFFFFFFE; // the end: FreeXL's own checks judge the chain
        }
        return u32(fat, qsizetype(id % quint32(idsPerSector)) * 4);
    };

    constexpr qsizetype kEntrySize = 128;
    constexpr quint16 kLongestName = 64;
    quint32 id = u32(header, 0x30);
    for (qint64 hops = 0; id <= kLastRegular && hops < sectors && readSector(id, &sector); ++hops) {
        for (qsizetype at = 0; at + kEntrySize <= sectorSize; at += kEntrySize) {
            if (u16(sector, at + 64) > kLongestName) {
                return false;
            }
        }
        id = next(id);
    }
    return true;
}

// FreeXL's own date forms ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "HH:MM:SS") in the program's.
QString freexlDateText(int type, const char* text) {
    const QString value = QString::fromUtf8(text);
    if (type == FREEXL_CELL_TIME) {
        const QStringList parts = value.split(u':');
        if (parts.size() == 3) {
            return timeOfDayText(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        }
        return value;
    }
    return isoDateText(value);
}

class XlsWorkbook : public Workbook {
public:
    explicit XlsWorkbook(const QString& path) : Workbook(Format::Xls, path) {}
    ~XlsWorkbook() override {
        if (m_handle) {
            freexl_close(m_handle);
        }
    }

    Outcome<> open();
    Outcome<Sheet> sheet(int index) const override;

private:
    Problem damaged(const QString& detail) const { return {messages::damaged(m_path), detail}; }
    const void* m_handle = nullptr;
};

Outcome<> XlsWorkbook::open() {
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && !directoryNamesFit(file)) {
            return damaged(QStringLiteral("a name in the compound file's directory is longer than 64 bytes"));
        }
    }
    const int rc = freexl_open(QFile::encodeName(m_path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        return damaged(freexlError(rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        return Problem{messages::passwordProtected(m_path), QStringLiteral("the workbook is encrypted")};
    }
    unsigned int sheets = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        return damaged(QStringLiteral("cannot count the sheets"));
    }
    for (unsigned int i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            return damaged(QStringLiteral("cannot read the name of sheet %1").arg(i));
        }
        m_sheetNames << QString::fromUtf8(name ? name : "");
    }
    return {};
}

Outcome<Sheet> XlsWorkbook::sheet(int index) const {
    if (index < 0 || index >= m_sheetNames.size()) {
        return badSheet(index);
    }
    if (int rc = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
        rc != FREEXL_OK) {
        return damaged(freexlError(rc));
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (int rc = freexl_worksheet_dimensions(m_handle, &rows, &columns); rc != FREEXL_OK) {
        return damaged(freexlError(rc));
    }
    SheetBuilder builder(m_sheetNames[index]);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (int rc = freexl_get_cell_value(m_handle, r, c, &cell); rc != FREEXL_OK) {
                return damaged(freexlError(rc));
            }
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = freexlDateText(cell.type, cell.value.text_value);
                break;
            default:
                break;
            }
            if (!builder.set(int(r), int(c), text)) {
                return Problem{messages::tooLarge(m_path), QStringLiteral("cell beyond the largest sheet")};
            }
        }
    }
    return std::move(builder).finish();
}

} // namespace

Opened openXls(const QString& path) {
    auto workbook = std::make_unique<XlsWorkbook>(path);
    if (Outcome<> opened = workbook->open(); !opened) {
        return opened.problem();
    }
    return std::unique_ptr<Workbook>(std::move(workbook));
}

} // namespace lb::workbook
