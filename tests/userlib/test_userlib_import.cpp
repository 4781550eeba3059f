// The four import dialogs through their controls: the file and the sheet, the grid with "记录数:", the
// mapping lists, "去掉首行", the checks in their order with their balloons and messages, the import on a
// worker with its progress panel, the finish message and the library frame's reload, "取 消" rolling back,
// and files that are no workbook.
#include "UserlibFixture.h"

#include "userlib/ImportDialog.h"
#include "workbook/ImportJob.h"
#include "workbook/Workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>

using lb::Library;
using lb::import::ImportStatus;

namespace {

// Japanese header texts, which the Japanese fields' code page holds (unlike the simplified 汉字).
QList<QStringList> numberedWords(int n) {
    QList<QStringList> rows{{"漢字", "仮名", "ローマ字", "品詞", "词意"}};
    for (int i = 1; i <= n; ++i) {
        rows << QStringList{QStringLiteral("語%1").arg(i), QStringLiteral("ご%1").arg(i),
                            QStringLiteral("go%1").arg(i), "名", QStringLiteral("词%1").arg(i)};
    }
    return rows;
}

} // namespace

class TestUserlibImport : public lbtest::UserlibTest {
    Q_OBJECT

    lb::ImportDialog* m_dialog = nullptr;

    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Opens the library frame on unit U and presses the list's "导入" (unit list, or group list on `group`).
    lb::ImportDialog* openDialog(Library library, bool intoGroup, const QString& group = {}) {
        addUnit(library, "U", {QStringLiteral("复习")});
        openFrame(library);
        if (!group.isEmpty()) {
            choose("sListBox2", listNames("sListBox2").indexOf(group));
        }
        click(intoGroup ? "sSpeedButton13" : "sSpeedButton12");
        m_dialog = m_frame->findChild<lb::ImportDialog*>();
        return m_dialog;
    }
    template <typename T = QWidget> T* dialogControl(const QString& name) const {
        T* found = m_dialog ? m_dialog->findChild<T*>(name) : nullptr;
        if (found == nullptr) {
            qWarning("no control %s in the dialog", qPrintable(name));
        }
        return found;
    }
    // "选择..." with the file chosen in the picker; waits for the sheet.
    void chooseFile(const QString& path) {
        QSignalSpy shown(m_dialog, &lb::ImportDialog::sheetShown);
        m_dialogs->queueText(path);
        dialogControl<QAbstractButton>("sBitBtn1")->click();
        QVERIFY(shown.wait(30000));
    }
    void chooseSheet(int index) {
        QSignalSpy shown(m_dialog, &lb::ImportDialog::sheetShown);
        auto* sheets = dialogControl<QComboBox>("sComboBox1");
        sheets->setCurrentIndex(index);
        Q_EMIT sheets->activated(index);
        QVERIFY(shown.wait(30000));
    }
    // Maps the fields, in order, to sheet columns A1.. (0: the empty entry).
    void mapFields(const QList<int>& columns) {
        for (int f = 0; f < columns.size(); ++f) {
            dialogControl<QComboBox>(QStringLiteral("sComboBox%1").arg(f + 2))->setCurrentIndex(columns[f]);
        }
    }
    QStringList mappings() const {
        QStringList out;
        for (int f = 2;; ++f) {
            auto* combo = m_dialog->findChild<QComboBox*>(QStringLiteral("sComboBox%1").arg(f));
            if (combo == nullptr) {
                return out;
            }
            out << combo->currentText();
        }
    }
    // "导 入"; waits for the import to end when one started. The status, or nothing.
    std::optional<ImportStatus> pressImport() {
        QSignalSpy ended(m_dialog, &lb::ImportDialog::importEnded);
        dialogControl<QAbstractButton>("sBitBtn2")->click();
        if (!m_dialog->isImporting()) {
            return std::nullopt;
        }
        if (!ended.wait(60000)) {
            return std::nullopt;
        }
        return ended.first().first().value<ImportStatus>();
    }
    QStringList gridHeaders() const {
        QStringList out;
        const QAbstractItemModel* model = dialogControl<QTableView>("sDBGrid1")->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            out << model->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    }
    QList<int> groupSizes(Library library, const QString& unit) const {
        QList<int> sizes;
        for (const QString& g : store(library).groups(unit).value()) {
            sizes << int(store(library).items(g)->size());
        }
        return sizes;
    }

private Q_SLOTS:
    void init() { setUpWorld(); }
    void cleanup() {
        m_dialog = nullptr;
        tearDownWorld();
    }

    // The real sample (made by a spreadsheet program): 40 words after a header, "去掉首行" ticked, 15 per
    // group: U第1组 gets 15 besides its own word, U第2组 and U第3组 are made with 15 and 10; the finish
    // message, the dialog closes, the frame reads the groups again.
    void wordsIntoAUnit_data() {
        QTest::addColumn<QString>("sample");
        QTest::newRow("xlsx") << "lingobird-import-sample.xlsx";
        QTest::newRow("xls") << "lingobird-import-sample.xls";
        QTest::newRow("ods") << "lingobird-import-sample.ods";
    }
    void wordsIntoAUnit() {
        QFETCH(QString, sample);
        QVERIFY(openDialog(Library::Word, false));
        addItem(Library::Word, "U", "U第1组", {"前", "まえ", "", "", "前"});
        QCOMPARE(dialogControl<QLabel>("sLabel4")->text(), QStringLiteral("U"));
        QVERIFY(!dialogControl<QCheckBox>("sCheckBox1")->isChecked());
        QCOMPARE(dialogControl<QSpinBox>("sDecimalSpinEdit1")->value(), 15);
        QCOMPARE(dialogControl<QSpinBox>("sDecimalSpinEdit1")->minimum(), 15);
        QVERIFY(dialogControl<QFrame>("sPanel6")->isHidden());

        chooseFile(lbtest::fixturePath(sample));
        QCOMPARE(dialogControl<QLineEdit>("sEdit1")->text(), lbtest::fixturePath(sample));
        QCOMPARE(m_dialogs->shown().first().file.filter, lb::workbook::fileDialogFilter());
        QCOMPARE(dialogControl<QComboBox>("sComboBox1")->count(), 3);
        QCOMPARE(dialogControl<QComboBox>("sComboBox1")->currentText(), QStringLiteral("单词"));
        QCOMPARE(gridHeaders().mid(0, 5), QStringList({"A1", "A2", "A3", "A4", "A5"}));
        QCOMPARE(dialogControl<QLabel>("RecordCountFooter")->text(), QStringLiteral("记录数:40"));
        QCOMPARE(dialogControl<QComboBox>("sComboBox2")->itemText(0), QString());
        QCOMPARE(dialogControl<QComboBox>("sComboBox2")->itemText(1), QStringLiteral("A1"));

        dialogControl<QCheckBox>("sCheckBox1")->setChecked(true);
        mapFields({1, 2, 3, 4, 5});
        QSignalSpy imported(m_dialog, &lb::ImportDialog::imported);
        QSignalSpy progress(m_dialog->findChild<QProgressBar*>("sProgressBar1"), &QProgressBar::valueChanged);
        QPointer<lb::ImportDialog> dialog = m_dialog;
        QCOMPARE(pressImport(), ImportStatus::Done);
        QCOMPARE(messages(), QStringList({"单词批量已导入完成!"}));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Information);
        QCOMPARE(imported.count(), 1);
        QVERIFY(progress.count() >= 1);
        QCOMPARE(groupSizes(Library::Word, "U"), QList<int>({16, 0, 15, 10}));
        QCOMPARE(store(Library::Word).groups("U").value(),
                 QStringList({"U第1组", "U复习", "U第2组", "U第3组"}));
        QCOMPARE(itemsOf(Library::Word, "U第1组").at(1), QStringLiteral("行く|いく|iku|动1|去"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull()); // closed and gone

        // The frame reads the unit's groups again and shows the first.
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox2"), QStringList({"U第1组", "U复习", "U第2组", "U第3组"}));
        QCOMPARE(gridRows().size(), 16);
    }

    // Unticked, the header row is a word; an empty 汉字 cell gives a kana-only word, an empty 词意 an empty
    // meaning; a boolean cell reads "True" or "False"; the group dialog puts every row into its group.
    void cellsAndTheHeaderIntoAGroup() {
        QVERIFY(openDialog(Library::Word, true, "U复习"));
        QCOMPARE(dialogControl<QLabel>("sLabel5")->text(), QStringLiteral("U复习"));
        lbtest::Xlsx x;
        x.sheets = {{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>漢字</t></is></c>"
                               "<c r=\"B1\" t=\"inlineStr\"><is><t>仮名</t></is></c><c r=\"C1\" "
                               "t=\"inlineStr\"><is><t>意味</t></is></c></row>"
                               "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>する</t></is></c>"
                               "<c r=\"C2\" t=\"inlineStr\"><is><t>做</t></is></c></row>"
                               "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>男</t></is></c>"
                               "<c r=\"B3\" t=\"inlineStr\"><is><t>おとこ</t></is></c></row>"
                               "<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c><c r=\"B4\" t=\"b\"><v>0</v></c>"
                               "<c r=\"C4\" t=\"inlineStr\"><is><t>真假</t></is></c></row>"}};
        lbtest::writeXlsx(file("cells.xlsx"), x);
        chooseFile(file("cells.xlsx"));
        QCOMPARE(dialogControl<QLabel>("RecordCountFooter")->text(), QStringLiteral("记录数:3"));
        QCOMPARE(dialogControl<QTableView>("sDBGrid1")->model()->index(3, 0).data().toString(),
                 QStringLiteral("True"));
        mapFields({1, 2, 0, 0, 3});
        QCOMPARE(pressImport(), ImportStatus::Done);
        QCOMPARE(itemsOf(Library::Word, "U复习"),
                 QStringList({"漢字|仮名|||意味", "|する|||做", "男|おとこ|||", "True|False|||真假"}));
        lb::Statement nulls = m_db.prepare("select count(*) from TB_Word where HanZhi is null");
        QVERIFY(nulls.next());
        QCOMPARE(nulls.integer(0), 1);
        nulls.reset();
        QCOMPARE(itemsOf(Library::Word, "U第1组"), QStringList());
    }

    // Another sheet reloads the grid and resets every mapping to the empty entry.
    void anotherSheetResetsTheMappings() {
        QVERIFY(openDialog(Library::Word, false));
        chooseFile(lbtest::fixturePath("lingobird-import-sample.xlsx"));
        mapFields({1, 2, 3, 4, 5});
        QCOMPARE(mappings(), QStringList({"A1", "A2", "A3", "A4", "A5"}));
        chooseSheet(1);
        QCOMPARE(dialogControl<QComboBox>("sComboBox1")->currentText(), QStringLiteral("句子"));
        QCOMPARE(mappings(), QStringList({"", "", "", "", ""}));
        QCOMPARE(dialogControl<QLabel>("RecordCountFooter")->text(), QStringLiteral("记录数:31"));
        QCOMPARE(dialogControl<QTableView>("sDBGrid1")->model()->index(1, 0).data().toString(),
                 QStringLiteral("すみません。"));
        QCOMPARE(dialogControl<QComboBox>("sComboBox2")->count(), 1 + gridHeaders().size());
        chooseSheet(2); // "空表"
        QCOMPARE(dialogControl<QLabel>("RecordCountFooter")->text(), QStringLiteral("记录数:0"));
    }

    // 31 sentences, 15 per group: 15, 15, 1.
    void sentencesIntoAUnit() {
        QVERIFY(openDialog(Library::Sentence, false));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("句子批量导入(单元)"));
        chooseFile(lbtest::fixturePath("lingobird-import-sample.ods"));
        chooseSheet(1);
        dialogControl<QCheckBox>("sCheckBox1")->setChecked(true);
        mapFields({1, 2});
        QCOMPARE(pressImport(), ImportStatus::Done);
        QCOMPARE(messages(), QStringList({"句子批量已导入完成!"}));
        QCOMPARE(groupSizes(Library::Sentence, "U"), QList<int>({15, 0, 15, 1}));
        QCOMPARE(itemsOf(Library::Sentence, "U第1组").at(5), QStringLiteral("毎朝七時に起きます。|"));
    }

    // The checks in their order; each stops the import with its balloon or message.
    void checksInOrder_data() {
        QTest::addColumn<int>("library");
        QTest::addColumn<bool>("intoGroup");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("skipFirst");
        QTest::addColumn<QList<int>>("mapping");
        QTest::addColumn<QString>("balloonAt"); // empty: a message box
        QTest::addColumn<QString>("text");
        const QList<int> none{0, 0, 0, 0, 0};
        QTest::newRow("word unit: no file")
            << int(Library::Word) << false << false << false << none << "sBitBtn1"
            << "请点击这里，选择Execl词库文件!";
        QTest::newRow("word group: no file")
            << int(Library::Word) << true << false << false << none << "sBitBtn1"
            << "请选择Execl词库文件!";
        QTest::newRow("word: only a header, skipped")
            << int(Library::Word) << false << true << true << none << ""
            << "没有可用的单词进行导入！";
        QTest::newRow("word: 汉字 not mapped")
            << int(Library::Word) << false << true << false << none << "sComboBox2"
            << "请选择要导入的“汉字”字段!";
        QTest::newRow("word: 假名 not mapped")
            << int(Library::Word) << false << true << false << QList<int>{1, 0, 3, 4, 5} << "sComboBox3"
            << "请选择要导入的“假名”字段!";
        QTest::newRow("word: 词意 not mapped")
            << int(Library::Word) << true << true << false << QList<int>{1, 2, 0, 0, 0} << "sComboBox6"
            << "请选择要导入的“词意”字段!";
        QTest::newRow("sentence: no file")
            << int(Library::Sentence) << true << false << false << none << "sBitBtn1"
            << "请选择Execl句子文件!";
        QTest::newRow("sentence: only a header")
            << int(Library::Sentence) << false << true << true << none << ""
            << "没有可用的句子进行导入！";
        QTest::newRow("sentence: 句子 not mapped")
            << int(Library::Sentence) << false << true << false << QList<int>{0, 2} << "sComboBox2"
            << "请选择要导入句子的字段!";
        QTest::newRow("sentence: 句意 not mapped")
            << int(Library::Sentence) << true << true << false << QList<int>{1, 0} << "sComboBox3"
            << "请选择要导入句意的字段!";
    }
    void checksInOrder() {
        QFETCH(int, library);
        QFETCH(bool, intoGroup);
        QFETCH(bool, withFile);
        QFETCH(bool, skipFirst);
        QFETCH(QList<int>, mapping);
        QFETCH(QString, balloonAt);
        QFETCH(QString, text);
        QVERIFY(openDialog(Library(library), intoGroup));
        if (withFile) {
            lbtest::writeTextXlsx(file("one.xlsx"), "Sheet1", {{"漢字", "仮名", "ローマ字", "品詞", "词意"}});
            chooseFile(file("one.xlsx"));
        }
        dialogControl<QCheckBox>("sCheckBox1")->setChecked(skipFirst);
        mapFields(mapping.mid(0, library == int(Library::Word) ? 5 : 2));
        const QString before = lbtest::dumpUserFile(m_db);
        m_dialogs->clear();
        QCOMPARE(pressImport(), std::nullopt);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        const lb::BalloonHint& hint = lb::BalloonHint::shared();
        if (balloonAt.isEmpty()) {
            QCOMPARE(messages(), QStringList({text}));
            QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Information);
            QVERIFY(!hint.isVisible());
            return;
        }
        QCOMPARE(messages(), QStringList());
        QVERIFY(hint.isVisible());
        QCOMPARE(hint.title(), QStringLiteral("提示："));
        QCOMPARE(hint.text(), text);
        // Up and to the left, unless the screen's edge turns it to the right.
        QVERIFY(hint.direction() == lb::BalloonHint::Direction::UpLeft ||
                hint.direction() == lb::BalloonHint::Direction::UpRight);
        const QWidget* at = dialogControl(balloonAt);
        const bool down = library == int(Library::Word) && !intoGroup && balloonAt == "sBitBtn1";
        QCOMPARE(hint.anchor(), at->mapToGlobal(QPoint(at->width() / 3, down ? at->height() / 2 : 0)));
    }

    // A file that is no readable workbook: its message, an empty grid, and "导 入" then finds nothing.
    void unreadableFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: written by the test
        QTest::addColumn<QString>("message");
        namespace msg = lb::workbook::messages;
        QTest::newRow("0 bytes") << "empty.xlsx" << QByteArray() << msg::empty(file("empty.xlsx"));
        QTest::newRow("damaged zip") << "cut.xlsx" << QByteArray("PK\x03\x04garbage", 12)
                                     << msg::damaged(file("cut.xlsx"));
        QTest::newRow("missing shared strings")
            << "nosst.xlsx" << QByteArray("nosst") << msg::damaged(file("nosst.xlsx"));
        QTest::newRow("stray quote") << "stray.csv" << QByteArray("汉字,假名\n\"猫\"x,ねこ\n")
                                     << msg::strayQuote(file("stray.csv"), 2);
    }
    void unreadableFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        if (bytes == "nosst") {
            lbtest::Xlsx x;
            x.sheets = {{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}};
            x.sharedStringsPart = false;
            lbtest::writeXlsx(file(name), x);
        } else {
            lbtest::writeBytes(file(name), bytes);
        }
        QVERIFY(openDialog(Library::Word, false));
        const QString before = lbtest::dumpUserFile(m_db);
        chooseFile(file(name));
        QCOMPARE(messages(), QStringList({message}));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Warning);
        QCOMPARE(dialogControl<QTableView>("sDBGrid1")->model()->rowCount(), 0);
        QCOMPARE(mappings(), QStringList({"", "", "", "", ""}));
        m_dialogs->clear();
        QCOMPARE(pressImport(), std::nullopt);
        QCOMPARE(messages(), QStringList({"没有可用的单词进行导入！"}));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
    }

    // "取 消" while the import runs, after a hundred rows were written: the worker stops and rolls back, the
    // learner is told, the library is as it was, and the dialog closes. (The test holds the worker at the
    // 100th row until "取 消" has been pressed.)
    void cancelInTheMiddle() {
        QVERIFY(openDialog(Library::Word, false));
        lbtest::writeTextXlsx(file("many.xlsx"), "Sheet1", numberedWords(400));
        chooseFile(file("many.xlsx"));
        dialogControl<QCheckBox>("sCheckBox1")->setChecked(true);
        mapFields({1, 2, 3, 4, 5});
        const QString before = lbtest::dumpUserFile(m_db);
        QSemaphore reached, goOn;
        int heldAt = 0;
        connect(m_dialog, &lb::ImportDialog::importStarted, this, [&] {
            connect(
                m_dialog->job(), &lb::import::ImportJob::progress, m_dialog->job(),
                [&](int done, int) {
                    if (heldAt == 0 && done >= 100) { // on the worker
                        heldAt = done;
                        reached.release();
                        goOn.acquire();
                    }
                },
                Qt::DirectConnection);
        });
        QSignalSpy ended(m_dialog, &lb::ImportDialog::importEnded);
        QPointer<lb::ImportDialog> dialog = m_dialog;
        m_dialogs->clear();
        dialogControl<QAbstractButton>("sBitBtn2")->click();
        QVERIFY(m_dialog->isImporting());
        QVERIFY(dialogControl<QFrame>("sPanel6")->isVisible());
        QVERIFY(!dialogControl<QWidget>("sBitBtn2")->isEnabled());
        QVERIFY(reached.tryAcquire(1, 60000));
        dialogControl<QAbstractButton>("sBitBtn3")->click();
        goOn.release();
        QVERIFY(m_dialog->isVisible()); // until the worker has rolled back
        QVERIFY(ended.wait(60000));
        QCOMPARE(heldAt, 100);
        QCOMPARE(ended.first().first().value<ImportStatus>(), ImportStatus::Cancelled);
        QCOMPARE(messages(), QStringList({"已取消导入，用户库没有改变。"}));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }

    // A failing import (a character the code page lacks, in row 1 of the header) keeps nothing and the
    // dialog stays open for another try.
    void failureKeepsNothing() {
        QVERIFY(openDialog(Library::Word, false));
        chooseFile(lbtest::fixturePath("lingobird-import-sample.xlsx"));
        mapFields({1, 2, 3, 4, 5});
        const QString before = lbtest::dumpUserFile(m_db);
        m_dialogs->clear();
        QCOMPARE(pressImport(), ImportStatus::Failed);
        QVERIFY(messages().value(0).startsWith(QStringLiteral("第 1 行“汉字”中的字符“汉”不能保存到用户库")));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(dialogControl<QFrame>("sPanel6")->isHidden());
        QVERIFY(dialogControl<QWidget>("sBitBtn2")->isEnabled());
        dialogControl<QCheckBox>("sCheckBox1")->setChecked(true);
        QCOMPARE(pressImport(), ImportStatus::Done);
    }
};

QTEST_MAIN(TestUserlibImport)
#include "test_userlib_import.moc"
