#pragma once

#include "storage/Outcome.h"
#include "storage/UserLibrary.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace lb {

// The grid of one group of a user library, for groups of any size: one row per item in ID order, one column
// per field of the library, deciphered; the vertical header gives the record number.
//
// Opening a group reads only its row IDs; the texts of a row are read (64 rows around it at a time) and
// deciphered when the grid first asks for them, and kept. A filter keeps the rows whose kanji, kana, romaji
// or meaning (a sentence's text or meaning) contains the typed text, ignoring case and the difference
// between hiragana and katakana; filtering reads and deciphers the whole group once.
//
// The model reads through the connection it is given (the user-interface thread's); after the frame
// changes the group through UserLibrary it calls reload() (or refreshRow() after an edit).
class UserGroupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    UserGroupModel(const Database& user, const UserLibraryLayout& layout, const TextCipher& cipher,
                   QObject* parent = nullptr);

    // Shows the group's items (an empty name shows nothing). The filter stays.
    Outcome<> setGroup(const QString& group);
    const QString& group() const { return m_group; }
    // Reads the group again, keeping the filter.
    Outcome<> reload();
    // Reads one row's texts again (after it was edited).
    void refreshRow(qint64 id);

    void setFilter(const QString& text);
    const QString& filter() const { return m_filter; }

    // Items of the group, whatever the filter shows.
    int totalCount() const { return int(m_ids.size()); }
    qint64 idAt(int row) const;
    int rowOfId(qint64 id) const; // -1 when the row is not shown
    UserItem itemAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many rows have been read from the file so far (for the tests and the benchmark).
    int rowsRead() const { return m_rowsRead; }

private:
    static constexpr int kBlock = 64;

    Outcome<> readIds();
    int sourceRow(int row) const;
    const QStringList* texts(int sourceRow) const;
    void readBlock(int firstSourceRow) const;
    void readAll() const;
    void applyFilter();
    bool matches(const QStringList& texts) const;

    const Database& m_db;
    UserLibrary m_library;
    QString m_group;
    QString m_filter;
    QString m_foldedFilter;
    std::vector<qint64> m_ids;                // the group's rows in ID order
    std::vector<int> m_visible;               // source rows shown while a filter is set
    mutable std::vector<QStringList> m_cache; // per source row; empty list: not read yet
    mutable int m_rowsRead = 0;
};

// The text with katakana turned into hiragana and letters into lower case, for matching typed text.
QString foldedForSearch(const QString& text);

} // namespace lb
