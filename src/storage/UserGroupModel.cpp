/*
 * Backs a table view of one group's items, fetching texts when they are needed and hiding rows
 * that fail a filter. m_ids and m_cache run in parallel, indexed by source row, while m_visible
 * lists the source rows that pass the filter. A view row goes through sourceRow() and then
 * texts(), which calls readBlock() on a cache miss. The IDs must be read before the filter is
 * applied, because m_visible holds positions in m_ids. Both lists stay ascending, which the binary
 * searches need.
 */
#include "storage/UserGroupModel.h"

#include <algorithm>

namespace lb {

QString foldedForSearch(const QString& text) {
    QString folded = text.toCaseFolded();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        // Katakana ァ (U+30A1) .. ヶ (U+30F6) sit 0x60 above their hiragana; ヵ ヶ have none and stay.
        if (u >= 0x30A1 && u <= 0x30F4) {
            // For example カ (U+30AB) becomes か (U+304B), while the long-vowel mark ー (U+30FC) lies
            // outside the range and is kept.
            c = QChar(char16_t(u - 0x60));
        }
    }
    return folded;
}

UserGroupModel::UserGroupModel(const Database& user, const UserLibraryLayout& layout, const TextCipher& cipher,
                               QObject* parent)
    : QAbstractTableModel(parent), m_db(user), m_library(user, layout, cipher) {}

Outcome<> UserGroupModel::setGroup(const QString& group) {
    m_group = group;
    return reload();
}

// The reset is closed on failure too: the model is then empty and the error goes to the caller.
Outcome<> UserGroupModel::reload() {
    beginResetModel();
    Outcome<> read = readIds();
    applyFilter();
    endResetModel();
    return read;
}

Outcome<> UserGroupModel::readIds() {
    m_ids.clear();
    m_cache.clear();
    m_visible.clear();
    if (m_group.isEmpty()) {
        return {};
    }
    Statement q = m_db.prepare(
        QStringLiteral("select ID From %1 Where Lesson=:dept1 Order by ID").arg(m_library.layout().itemTable));
    q.bind(":dept1", m_group);
    while (q.next()) {
        m_ids.push_back(q.integer(0));
    }
    // A group without rows ends the loop just as an error does, so the statement's state tells
    // them apart. IDs gathered before a failure are dropped, to match the emptied m_cache.
    if (q.failed() || !q.isValid()) {
        m_ids.clear();
        return Outcome<>::failure(QStringLiteral("无法读取用户库。"), q.error());
    }
    m_cache.resize(m_ids.size());
    return {};
}

// The ID list is not read again, so an ID outside it is ignored. If the item cannot be read, its
// cache entry becomes empty and the next access tries again.
void UserGroupModel::refreshRow(qint64 id) {
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id) {
        return;
    }
    const int source = int(it - m_ids.begin());
    Outcome<UserItem> item = m_library.item(id);
    m_cache[size_t(source)] = item ? item->texts : QStringList();
    if (!m_filter.isEmpty()) {
        // The edited texts may no longer match, or match now.
        beginResetModel();
        applyFilter();
        endResetModel();
        return;
    }
    Q_EMIT dataChanged(index(source, 0), index(source, columnCount() - 1));
}

// The comparison comes after trimming, so a trailing space causes no reset, and blanks alone count
// as no filter.
void UserGroupModel::setFilter(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = trimmed;
    m_foldedFilter = foldedForSearch(trimmed);
    applyFilter();
    endResetModel();
}

void UserGroupModel::applyFilter() {
    m_visible.clear();
    if (m_filter.isEmpty()) {
        return;
    }
    readAll();
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (matches(m_cache[i])) {
            m_visible.push_back(int(i));
        }
    }
}

// Fields are tested one by one, so a hit cannot span two of them.
bool UserGroupModel::matches(const QStringList& texts) const {
    const std::vector<LibraryField>& fields = m_library.layout().fields;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].searchable && foldedForSearch(texts.value(qsizetype(f))).contains(m_foldedFilter)) {
            return true;
        }
    }
    return false;
}

int UserGroupModel::sourceRow(int row) const {
    if (m_filter.isEmpty()) {
        return row >= 0 && row < int(m_ids.size()) ? row : -1;
    }
    return row >= 0 && row < int(m_visible.size()) ? m_visible[size_t(row)] : -1;
}

qint64 UserGroupModel::idAt(int row) const {
    const int source = sourceRow(row);
    return source < 0 ? 0 : m_ids[size_t(source)];
}

int UserGroupModel::rowOfId(qint64 id) const {
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id) {
        return -1;
    }
    const int source = int(it - m_ids.begin());
    if (m_filter.isEmpty()) {
        return source;
    }
    // With source rows 2, 5 and 9 visible, source 5 gives row 1 and source 6 gives -1.
    const auto v = std::lower_bound(m_visible.begin(), m_visible.end(), source);
    return v != m_visible.end() && *v == source ? int(v - m_visible.begin()) : -1;
}

UserItem UserGroupModel::itemAt(int row) const {
    const int source = sourceRow(row);
    if (source < 0) {
        return {};
    }
    const QStringList* t = texts(source);
    return {m_ids[size_t(source)], t ? *t : QStringList()};
}

// The pointer leads into m_cache, so it must not be kept across a reload or a new read of the row.
// With 64 rows a block, source row 130 loads the block starting at 130 - 2 = 128.
const QStringList* UserGroupModel::texts(int source) const {
    if (source < 0 || source >= int(m_cache.size())) {
        return nullptr;
    }
    if (m_cache[size_t(source)].isEmpty()) {
        // Read the block the row falls in, so scrolling reads a query per 64 rows, not per row.
        readBlock(source - source % kBlock);
    }
    const QStringList& cached = m_cache[size_t(source)];
    return cached.isEmpty() ? nullptr : &cached;
}

void UserGroupModel::readBlock(int first) const {
    const UserLibraryLayout& layout = m_library.layout();
    const int last = std::min(first + kBlock, int(m_ids.size())) - 1;
    if (first > last) {
        return;
    }
    // The ID range may hold rows inserted since the IDs were read, so the loop walks both lists in
    // step. With cached IDs 5, 7, 9 and result rows 5, 8, 9, row 8 moves past 7, stops at 9 and is
    // skipped; row 9 then matches.
    Statement q =
        m_db.prepare(QStringLiteral("select ID,%1 From %2 Where Lesson=:dept1 and ID between :first and "
                                    ":last Order by ID")
                         .arg(layout.columnList(), layout.itemTable));
    q.bind(":dept1", m_group).bind(":first", m_ids[size_t(first)]).bind(":last", m_ids[size_t(last)]);
    int source = first;
    while (q.next()) {
        const qint64 id = q.integer(0);
        while (source <= last && m_ids[size_t(source)] < id) {
            ++source; // a row deleted since the IDs were read stays empty
        }
        if (source > last || m_ids[size_t(source)] != id) {
            continue;
        }
        QStringList row;
        row.reserve(qsizetype(layout.fields.size()));
        for (size_t f = 0; f < layout.fields.size(); ++f) {
            row << m_library.readableValue(int(f), q.text(int(f) + 1));
        }
        m_cache[size_t(source)] = std::move(row);
        ++m_rowsRead;
        ++source;
    }
}

// One unread row makes its whole block be read again, cached neighbours included.
void UserGroupModel::readAll() const {
    for (int first = 0; first < int(m_ids.size()); first += kBlock) {
        bool complete = true;
        for (int i = first; i < std::min(first + kBlock, int(m_ids.size())) && complete; ++i) {
            complete = !m_cache[size_t(i)].isEmpty();
        }
        if (!complete) {
            readBlock(first);
        }
    }
}

int UserGroupModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return m_filter.isEmpty() ? int(m_ids.size()) : int(m_visible.size());
}

int UserGroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_library.layout().fields.size());
}

QVariant UserGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const QStringList* t = texts(sourceRow(index.row()));
    return t ? QVariant(t->value(index.column())) : QVariant();
}

QVariant UserGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Numbers the shown rows from 1, so under a filter these are positions in the filtered list,
    // not in the group.
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    const std::vector<LibraryField>& fields = m_library.layout().fields;
    return section >= 0 && section < int(fields.size()) ? QVariant(fields[size_t(section)].caption)
                                                        : QVariant();
}

} // namespace lb
