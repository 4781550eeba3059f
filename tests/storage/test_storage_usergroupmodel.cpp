// The grid model of a user library group: rows read when shown, texts deciphered, the filter.
#include "StorageFixture.h"

#include "storage/UserGroupModel.h"
#include "storage/UserLibrary.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::OpenMode;
using lb::UserGroupModel;
using lb::UserLibrary;

namespace {

// The four arrays run in parallel: the same index gives the kanji, kana, romaji and meaning of one
// word, so an entry has to be added or moved in all of them together.
const char* const kKanji[] = {"学生", "先生", "図書館", "勉強", "日本語"};
const char* const kKana[] = {"がくせい", "せんせい", "としょかん", "べんきょう", "にほんご"};
const char* const kRoman[] = {"gakusei", "sensei", "toshokan", "benkyou", "nihongo"};
const char* const kMeaning[] = {"学生", "老师", "图书馆", "学习", "日语"};

// Reads through data() over rowCount(), so the list holds what the view shows: filtered rows are
// missing from it, and kana-only words give an empty string in column 0.
QStringList column(const UserGroupModel& model, int c) {
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r) {
        values << model.data(model.index(r, c)).toString();
    }
    return values;
}

} // namespace

// initTestCase fills one database that all the tests share, while each test builds its own model
// on it. The expected 301 rows hold only as long as no test adds to or deletes from m_group; the
// test that edits rows therefore works on 别的第1组.
class UserGroupModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, before the temporary folder that holds its
    // file is removed.
    Database m_db{QStringLiteral("User_Data")};
    const QString m_group = QStringLiteral("大组第1组");

    UserLibrary words() const { return lbtest::userWords(m_db); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_db.open(QDir(m_dir.path()).filePath("u.dat"), OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createCourseTables(m_db, lb::CourseFile::UserFile).ok());
        const UserLibrary lib = words();
        // A new unit comes with a first group, here 大组第1组, which is m_group; that is why no
        // addGroup call is needed.
        QVERIFY(lib.addUnit(QStringLiteral("大组"))->done());
        QVERIFY(lib.addUnit(QStringLiteral("别的"))->done());
        // Groups the 302 inserts into one commit.
        lb::Transaction tx(m_db);
        // 300 words; every fifth is kana-only, and in katakana.
        for (int i = 0; i < 300; ++i) {
            // Each of the five words comes up 60 times, which is where the 60s in the filter table
            // come from.
            const int k = i % 5;
            const QString kana = QString::fromUtf8(kKana[k]);
            // Only the kanji and the meaning carry the number: i = 131 stores 先生131, せんせい, SENSEI,
            // 名词, 老师131. Numbered filters can thus pick out single rows, while a kana filter
            // matches all 60.
            QVERIFY(lib.addItem(QStringLiteral("大组"), m_group,
                                {k == 4 ? QString() : QString::fromUtf8(kKanji[k]) + QString::number(i),
                                 k == 4 ? QStringLiteral("ニホンゴ") : kana,
                                 QString::fromUtf8(kRoman[k]).toUpper(), QStringLiteral("名词"),
                                 QString::fromUtf8(kMeaning[k]) + QString::number(i)})
                        .ok());
        }
        // Rows of another group in between, so IDs of the group are not contiguous.
        QVERIFY(lib.addItem(QStringLiteral("别的"), QStringLiteral("别的第1组"),
                            {"外", "そと", "soto", "名", "外面"})
                    .ok());
        QVERIFY(lib.addItem(QStringLiteral("大组"), m_group, {"最後", "さいご", "saigo", "名", "最后"}).ok());
        QVERIFY(tx.commit().ok());
    }

    void opensWithoutReadingRows() {
        UserGroupModel model(m_db, lb::userWordLibrary(), lbtest::wordCipher());
        QVERIFY(model.setGroup(m_group).ok());
        QCOMPARE(model.rowCount(), 301);
        QCOMPARE(model.totalCount(), 301);
        QCOMPARE(model.columnCount(), 5);
        // The counts are known before any row is read.
        QCOMPARE(model.rowsRead(), 0);

        // Asking for one row reads its block of 64, deciphered.
        QCOMPARE(model.data(model.index(130, 0)).toString(), QStringLiteral("学生130"));
        QCOMPARE(model.data(model.index(130, 4)).toString(), QStringLiteral("学生130"));
        QCOMPARE(model.data(model.index(131, 1)).toString(), QStringLiteral("せんせい"));
        // Row 130 lies in the block of rows 128 to 191, and so does 131, so the three reads cost
        // one block.
        QCOMPARE(model.rowsRead(), 64);
        // The last row sits after another group's row.
        QCOMPARE(model.data(model.index(300, 0)).toString(), QStringLiteral("最後"));
        QCOMPARE(model.itemAt(300).texts, QStringList({"最後", "さいご", "saigo", "名", "最后"}));
        // Row 300 falls in the last block, which starts at 256 and holds only 45 rows. itemAt()
        // finds the row already read and adds nothing.
        QCOMPARE(model.rowsRead(), 64 + 45);
        // Reading all of it in the grid's order reads every row once.
        for (int r = 0; r < model.rowCount(); ++r) {
            QVERIFY(!model.data(model.index(r, 1)).toString().isEmpty());
        }
        // The loop adds just the three blocks not read yet: 109 + 3 * 64 = 301. A block dropped
        // and read again would push the count higher.
        QCOMPARE(model.rowsRead(), 301);

        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("汉字"));
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("词意"));
        // Row headers count from 1.
        QCOMPARE(model.headerData(9, Qt::Vertical).toInt(), 10);
        QCOMPARE(model.data(model.index(4, 0)).toString(), QString()); // a kana-only word has no kanji
    }

    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstKana");
        QTest::newRow("kanji") << "図書館" << 60 << "としょかん";
        QTest::newRow("kanji with a number") << "図書館12" << 3 << "としょかん"; // 12, 122, 127
        QTest::newRow("kana") << "べんきょう" << 60 << "べんきょう";
        // The match is with the words at i % 5 == 4, whose kana is stored as ニホンゴ; data() still
        // returns the stored katakana, not the folded form.
        QTest::newRow("hiragana finds katakana") << "にほん" << 60 << "ニホンゴ";
        QTest::newRow("katakana finds hiragana") << "ガクセイ" << 60 << "がくせい";
        QTest::newRow("romaji, any case") << "Sensei" << 60 << "せんせい";
        QTest::newRow("meaning") << "老师2" << 22 << "せんせい"; // 21, 26, 201 .. 296
        // All 300 numbered words have 名词 as their part of speech, so a search of that column would
        // give 300 rows instead of 0.
        QTest::newRow("part of speech is not searched") << "名词" << 0 << "";
        QTest::newRow("blanks around") << "  saigo " << 1 << "さいご";
        QTest::newRow("nothing") << "zzz" << 0 << "";
    }
    void filters() {
        QFETCH(QString, filter);
        QFETCH(int, rows);
        QFETCH(QString, firstKana);
        UserGroupModel model(m_db, lb::userWordLibrary(), lbtest::wordCipher());
        QVERIFY(model.setGroup(m_group).ok());
        // Created after setGroup(), so that only the reset from setFilter() is counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setFilter(filter);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.totalCount(), 301);
        // Without a match there is no row 0 to read, and rows - 1 would be -1.
        if (rows > 0) {
            QCOMPARE(model.data(model.index(0, 1)).toString(), firstKana);
            const QStringList kana = column(model, 1);
            QVERIFY(std::all_of(kana.begin(), kana.end(), [&](const QString& k) { return k == firstKana; }));
            // IDs and rows map both ways under the filter.
            const qint64 id = model.idAt(rows - 1);
            QCOMPARE(model.rowOfId(id), rows - 1);
        }
        model.setFilter(QString());
        QCOMPARE(model.rowCount(), 301);
    }

    void followsChangesOfTheGroup() {
        const UserLibrary lib = words();
        UserGroupModel model(m_db, lb::userWordLibrary(), lbtest::wordCipher());
        QVERIFY(model.setGroup(QStringLiteral("别的第1组")).ok());
        QCOMPARE(model.rowCount(), 1);
        const qint64 id = model.idAt(0);
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("外面"));

        QVERIFY(lib.updateItem(id, "别的", "别的第1组", {"外", "そと", "soto", "名", "外边"}).ok());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The model does not notice the library's write by itself here; refreshRow() takes the ID,
        // not the row number, and reports one dataChanged for a row that stays visible.
        model.refreshRow(id);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("外边"));

        // With a filter, an edited row that no longer matches leaves the view.
        model.setFilter(QStringLiteral("外边"));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(lib.updateItem(id, "别的", "别的第1组", {"外", "そと", "soto", "名", "外头"}).ok());
        model.refreshRow(id);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.rowOfId(id), -1);
        // The filter has to go before the next step: neither 外头 nor 里面 contains 外边, so both rows
        // would stay hidden and the count of 2 would fail.
        model.setFilter(QString());

        const qint64 added = *lib.addItem("别的", "别的第1组", {"内", "うち", "uchi", "名", "里面"});
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 2);
        // The new word has the higher ID and comes after the existing one.
        QCOMPARE(model.rowOfId(added), 1);
        QVERIFY(lib.deleteItem(added).ok());
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 1);

        // An empty group name is no error; it leaves the model without rows.
        QVERIFY(model.setGroup(QString()).ok());
        QCOMPARE(model.rowCount(), 0);
    }

    void sentencesHaveTwoColumns() {
        const UserLibrary lib(m_db, lb::userSentenceLibrary(), lbtest::sentenceCipher());
        QVERIFY(lib.addUnit("句")->done());
        QVERIFY(lib.addItem("句", "句第1组", {"カタカナの文です。", "这是片假名的句子。"}).ok());
        UserGroupModel model(m_db, lb::userSentenceLibrary(), lbtest::sentenceCipher());
        QVERIFY(model.setGroup("句第1组").ok());
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("句子"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("句意"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("カタカナの文です。"));
        // Hiragana finds the katakana of the sentence itself, and the next filter matches only in
        // the Chinese meaning, so both columns are searched.
        model.setFilter(QStringLiteral("かたかな"));
        QCOMPARE(model.rowCount(), 1);
        model.setFilter(QStringLiteral("片假名"));
        QCOMPARE(model.rowCount(), 1);
    }

    void foldingForSearch() {
        QCOMPARE(lb::foldedForSearch(QStringLiteral("ガッコウ ABC")), QStringLiteral("がっこう abc"));
        // ヴ has a hiragana counterpart, but the middle dot and the long vowel mark must stay.
        // Katakana letters lie 0x60 above their hiragana; shifting these two signs as well would
        // turn them into the voicing marks U+309B and U+309C.
        QCOMPARE(lb::foldedForSearch(QStringLiteral("ヴ・ー")), QStringLiteral("ゔ・ー"));
    }
};

// The model is tested without any view, so an application object without a GUI is enough and no
// display is needed.
QTEST_GUILESS_MAIN(UserGroupModelTest)
#include "test_storage_usergroupmodel.moc"
