// The learner's library frames ("用户单词", "用户句子") through their controls: the load chain, the grid of
// deciphered texts, the entry and browse states, the checks and their balloons or focus moves, the
// duplicate questions, units and groups with their prompts and messages, the search box.
#include "UserlibFixture.h"

#include "storage/Schema.h"
#include "userlib/ImportDialog.h"

#include <QComboBox>
#include <QLabel>

using lb::Library;

namespace {
const QString W = QStringLiteral("动物");
const QString G1 = QStringLiteral("动物第1组");
} // namespace

class TestUserlibFrame : public lbtest::UserlibTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpWorld(); }
    void cleanup() { tearDownWorld(); }

    // Units, then the first unit's groups, then the first group's words, each in ID order; the grid and the
    // edits show deciphered texts although the file holds cipher text.
    void loadChainShowsDecipheredTexts() {
        addUnit(Library::Word, W, {QStringLiteral("复习")});
        addUnit(Library::Word, QStringLiteral("植物"));
        addItem(Library::Word, W, G1, {"猫", "ねこ", "neko", "名", "猫；猫咪"});
        addItem(Library::Word, W, G1, {"", "りんご", "ringo", "", "苹果"});
        openFrame(Library::Word);

        QCOMPARE(listNames("sListBox1"), QStringList({W, QStringLiteral("植物")}));
        QCOMPARE(chosenName("sListBox1"), W);
        QCOMPARE(listNames("sListBox2"), QStringList({G1, QStringLiteral("动物复习")}));
        QCOMPARE(chosenName("sListBox2"), G1);
        QCOMPARE(gridRows(), QStringList({"猫|ねこ|neko|名|猫；猫咪", "|りんご|ringo||苹果"}));
        QCOMPARE(entryTexts(), QStringList({"猫", "ねこ", "neko", "名", "猫；猫咪"}));
        lb::Statement stored =
            m_db.prepare("select HanZhi from TB_Word where JiaMing is not null order by ID");
        QVERIFY(stored.next());
        QCOMPARE(stored.text(0), lbtest::wordCipher().encipher("猫", lb::CodePage::Japanese932));
        stored.reset();

        // Browse state: the edits are read-only; moving in the grid shows the row.
        QVERIFY(control<QLineEdit>("sEdit1")->isReadOnly());
        QVERIFY(!enabled("sBitBtn4") && !enabled("sBitBtn5"));
        QVERIFY(enabled("sSpeedButton3")); // two units
        control<QTableView>("DBGridEh1")->setCurrentIndex(m_frame->groupModel().index(1, 0));
        QCOMPARE(entryTexts(), QStringList({"", "りんご", "ringo", "", "苹果"}));

        // Another group: its words; an empty one: empty edits, nothing to edit or delete.
        choose("sListBox2", 1);
        QCOMPARE(gridRows(), QStringList());
        QCOMPARE(entryTexts(), QStringList({"", "", "", "", ""}));
        QVERIFY(!enabled("sBitBtn2") && !enabled("sBitBtn3"));
        QVERIFY(enabled("sBitBtn1"));
        // Another unit: its groups and their words.
        choose("sListBox1", 1);
        QCOMPARE(listNames("sListBox2"), QStringList({QStringLiteral("植物第1组")}));

        // A unit without any group (a file written elsewhere) shows no group, not the groups of the unit
        // chosen before it, and offers nothing to add a word to.
        QVERIFY(m_db.exec("INSERT INTO TB_cUnit(Book,Unit) VALUES('用户词库','空')").ok());
        m_frame->Timer1.start();
        m_clock->advance(10);
        choose("sListBox1", 2);
        QCOMPARE(chosenName("sListBox1"), QStringLiteral("空"));
        QCOMPARE(listNames("sListBox2"), QStringList());
        QCOMPARE(gridRows(), QStringList());
        QVERIFY(!enabled("sBitBtn1") && !enabled("sSpeedButton13") && enabled("sSpeedButton4"));
        QCOMPARE(m_dialogs->unexpected(), 0);
    }

    // The entry checks in their order, on trimmed texts, each keeping the entry state with what was typed.
    void wordEntryChecks_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("balloon"); // empty: stored
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("stored");
        QTest::newRow("kanji and kana") << QStringList{"犬", "いぬ", "inu", "名", "狗"} << ""
                                        << "sBitBtn1"
                                        << "犬|いぬ|inu|名|狗";
        QTest::newRow("kana only") << QStringList{"", "いぬ", "", "", "狗"} << ""
                                   << "sBitBtn1"
                                   << "|いぬ|||狗";
        QTest::newRow("blanks trimmed") << QStringList{"  犬 ", "\tいぬ ", " inu", "名 ", "　狗　"} << ""
                                        << "sBitBtn1"
                                        << "犬|いぬ|inu|名|狗";
        QTest::newRow("neither kanji nor kana, with a meaning")
            << QStringList{"", "", "inu", "名", "狗"} << "单词最少要输入假名！"
            << "sEdit2"
            << "";
        QTest::newRow("only blanks for kanji and kana")
            << QStringList{"  ", "　", "", "", "狗"} << "单词最少要输入假名！"
            << "sEdit2"
            << "";
        QTest::newRow("no meaning") << QStringList{"犬", "いぬ", "", "", " "} << "请输入单词的词意！"
                                    << "sEdit5"
                                    << "";
        QTest::newRow("nothing at all, kana first")
            << QStringList{"", "", "", "", ""} << "单词最少要输入假名！"
            << "sEdit2"
            << "";
    }
    void wordEntryChecks() {
        QFETCH(QStringList, typed);
        QFETCH(QString, balloon);
        QFETCH(QString, focus);
        QFETCH(QString, stored);
        addUnit(Library::Word, W);
        openFrame(Library::Word);
        click("sBitBtn1");
        QVERIFY(m_frame->inEntryState());
        QVERIFY(!control<QLineEdit>("sEdit1")->isReadOnly());
        QVERIFY(!enabled("DBGridEh1") && !enabled("sListBox1") && !enabled("sSpeedButton4"));
        QCOMPARE(focusedName(), QStringLiteral("sEdit1"));
        typeEntry(typed);
        click("sBitBtn4");

        QCOMPARE(focusedName(), focus);
        QCOMPARE(messages(), QStringList());
        if (balloon.isEmpty()) {
            QCOMPARE(itemsOf(Library::Word, G1), QStringList({stored}));
            QVERIFY(!m_frame->inEntryState());
            QCOMPARE(gridRows(), QStringList({stored}));
            QCOMPARE(entryTexts(), stored.split(u'|'));
            QVERIFY(control<QLineEdit>("sEdit1")->isReadOnly());
            QVERIFY(enabled("DBGridEh1") && enabled("sBitBtn2") && !enabled("sBitBtn4"));
        } else {
            const lb::BalloonHint& hint = lb::BalloonHint::shared();
            QVERIFY(hint.isVisible());
            QCOMPARE(hint.title(), QStringLiteral("提示："));
            QCOMPARE(hint.text(), balloon);
            QCOMPARE(hint.direction(), lb::BalloonHint::Direction::UpRight);
            const QWidget* box = control<QWidget>(focus);
            QCOMPARE(hint.anchor(), box->mapToGlobal(QPoint(box->width() / 3, box->height() / 2)));
            QVERIFY(m_frame->inEntryState());
            QCOMPARE(entryTexts(), typed);
            QCOMPARE(itemsOf(Library::Word, G1), QStringList());
            // Five seconds on the program's clock, or a click into the box, hide it.
            QTest::mouseClick(control<QWidget>(focus), Qt::LeftButton);
            QVERIFY(!hint.isVisible());
        }
    }

    // The duplicate test looks for the key (the kanji, or the kana of a word without kanji) in the same
    // group; No keeps the entry state with the typed values, Yes stores.
    void duplicateOnAdd_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::newRow("same kanji") << QStringList{"猫", "ねこ", "", "", "猫"} << G1
                                    << QStringList{"猫", "びょう", "", "", "猫科"}
                                    << "单词『猫』已经存在，是否还要增加到单词库中？";
        QTest::newRow("same kanji with blanks")
            << QStringList{"猫", "ねこ", "", "", "猫"} << G1 << QStringList{" 猫　", "ねこ", "", "", "猫"}
            << "单词『猫』已经存在，是否还要增加到单词库中？";
        QTest::newRow("kana only, same kana")
            << QStringList{"", "ねこ", "", "", "猫"} << G1 << QStringList{"", "ねこ", "", "", "猫"}
            << "单词『ねこ』已经存在，是否还要增加到单词库中？";
        QTest::newRow("same kana, another kanji") << QStringList{"猫", "ねこ", "", "", "猫"} << G1
                                                  << QStringList{"寝子", "ねこ", "", "", "睡觉的孩子"} << "";
        QTest::newRow("same kanji in another group")
            << QStringList{"猫", "ねこ", "", "", "猫"} << QStringLiteral("动物复习")
            << QStringList{"猫", "ねこ", "", "", "猫"} << "";
    }
    void duplicateOnAdd() {
        QFETCH(QStringList, existing);
        QFETCH(QString, group);
        QFETCH(QStringList, typed);
        QFETCH(QString, question);
        addUnit(Library::Word, W, {QStringLiteral("复习")});
        addItem(Library::Word, W, group, existing);
        openFrame(Library::Word);
        click("sBitBtn1");
        typeEntry(typed);
        const QStringList before = itemsOf(Library::Word, G1);
        if (!question.isEmpty()) {
            m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
            click("sBitBtn4");
            QCOMPARE(messages(), QStringList({question}));
            QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Question);
            QCOMPARE(m_dialogs->last().buttons, lb::Dialogs::Buttons::YesNo);
            QVERIFY(m_frame->inEntryState());
            QCOMPARE(entryTexts(), typed);
            QCOMPARE(itemsOf(Library::Word, G1), before);
            m_dialogs->clear();
            m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        }
        click("sBitBtn4");
        QCOMPARE(messages(), question.isEmpty() ? QStringList() : QStringList({question}));
        QVERIFY(!m_frame->inEntryState());
        QCOMPARE(itemsOf(Library::Word, G1).size(), before.size() + 1);
        QCOMPARE(m_dialogs->unexpected(), 0);
    }

    // Editing remembers the row and its key: an unchanged key is never a duplicate of the row itself, a
    // changed key that another row of the group has asks the edit question.
    void duplicateOnEdit_data() {
        QTest::addColumn<int>("library");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("question");
        QTest::newRow("word, meaning changed")
            << int(Library::Word) << QStringList{"猫", "ねこ", "neko", "名", "小猫"} << "";
        QTest::newRow("word, kanji taken by another row")
            << int(Library::Word) << QStringList{"犬", "ねこ", "", "", "猫"}
            << "单词『犬』已经存在，是否将修改后的单词保存？";
        QTest::newRow("word, new kanji")
            << int(Library::Word) << QStringList{"子猫", "こねこ", "", "", "小猫"} << "";
        QTest::newRow("word, kanji removed, kana taken")
            << int(Library::Word) << QStringList{"", "いぬ", "", "", "猫"}
            << "单词『いぬ』已经存在，是否将修改后的单词保存？";
        QTest::newRow("sentence, Japanese unchanged")
            << int(Library::Sentence) << QStringList{"猫がいる。", "有一只猫。"} << "";
        QTest::newRow("sentence, Japanese taken")
            << int(Library::Sentence) << QStringList{"犬がいる。", "有猫。"}
            << "句子『犬がいる。』已经存在，是否将修改后的句子保存？";
    }
    void duplicateOnEdit() {
        QFETCH(int, library);
        QFETCH(QStringList, typed);
        QFETCH(QString, question);
        const auto lib = Library(library);
        addUnit(lib, W);
        if (lib == Library::Word) {
            addItem(lib, W, G1, {"猫", "ねこ", "neko", "名", "猫"});
            addItem(lib, W, G1, {"犬", "いぬ", "inu", "名", "狗"});
            addItem(lib, W, G1, {"", "いぬ", "", "", "狗（假名）"});
        } else {
            addItem(lib, W, G1, {"猫がいる。", "有猫。"});
            addItem(lib, W, G1, {"犬がいる。", "有狗。"});
        }
        openFrame(lib);
        QCOMPARE(gridCurrentRow(), 0);
        click("sBitBtn2");
        QCOMPARE(m_frame->editMode(), lb::EditMode::Editing);
        // "修改" focuses a word's kanji, a sentence's meaning.
        QCOMPARE(focusedName(), lib == Library::Word ? QStringLiteral("sEdit1") : QStringLiteral("sMemo2"));
        typeEntry(typed);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        click("sBitBtn4");
        QCOMPARE(messages(), question.isEmpty() ? QStringList() : QStringList({question}));
        QVERIFY(!m_frame->inEntryState());
        const QStringList items = itemsOf(lib, G1);
        QCOMPARE(items.first(), typed.join(u'|'));
        QCOMPARE(items.size(), lib == Library::Word ? 3 : 2);
    }

    // Enter walks a word's edits and ends on "保存"; in a sentence, Enter adds no line break: in 句子 the
    // focus stays, in 句意 it goes to "保存". An empty 句意 only moves the focus, with no message.
    void enterAndFocusMoves() {
        addUnit(Library::Word, W);
        openFrame(Library::Word);
        click("sBitBtn1");
        QStringList walked;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(m_frame->focusWidget(), Qt::Key_Return);
            walked << focusedName();
        }
        QCOMPARE(walked, QStringList({"sEdit2", "sEdit3", "sEdit4", "sEdit5", "sBitBtn4"}));
        click("sBitBtn5");
        m_frame.reset();

        addUnit(Library::Sentence, W);
        openFrame(Library::Sentence);
        click("sBitBtn1");
        QCOMPARE(focusedName(), QStringLiteral("sMemo1"));
        lbtest::typeText(entryBox(0), QStringLiteral("猫がいる"));
        QTest::keyClick(entryBox(0), Qt::Key_Return);
        QTest::keyClick(entryBox(0), Qt::Key_Enter);
        lbtest::typeText(entryBox(0), QStringLiteral("。"));
        QCOMPARE(focusedName(), QStringLiteral("sMemo1"));
        QCOMPARE(entryTexts().first(), QStringLiteral("猫がいる。"));
        click("sBitBtn4");
        QCOMPARE(focusedName(), QStringLiteral("sMemo2"));
        QCOMPARE(messages(), QStringList());
        QVERIFY(!lb::BalloonHint::shared().isVisible());
        QVERIFY(m_frame->inEntryState());
        entryBox(1)->setFocus();
        lbtest::typeText(entryBox(1), QStringLiteral("有一只猫。"));
        QTest::keyClick(entryBox(1), Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("sBitBtn4"));
        click("sBitBtn4");
        QCOMPARE(itemsOf(Library::Sentence, G1), QStringList({"猫がいる。|有一只猫。"}));
        QCOMPARE(focusedName(), QStringLiteral("sBitBtn1"));

        // An empty sentence: the focus goes to 句子, nothing is said.
        click("sBitBtn1");
        typeEntry({"  ", "有狗。"});
        click("sBitBtn4");
        QCOMPARE(focusedName(), QStringLiteral("sMemo1"));
        QCOMPARE(messages(), QStringList());
    }

    // "放弃" drops the entry, shows the group's last row and goes back to browsing; "删除" asks first.
    void cancelAndDelete() {
        addUnit(Library::Word, W);
        for (const char* k : {"いち", "に", "さん"}) {
            addItem(Library::Word, W, G1, {"", k, "", "", QStringLiteral("数")});
        }
        openFrame(Library::Word);
        click("sBitBtn1");
        typeEntry({"四", "よん", "", "", "四"});
        click("sBitBtn5");
        QVERIFY(!m_frame->inEntryState());
        QCOMPARE(itemsOf(Library::Word, G1).size(), 3);
        QCOMPARE(gridCurrentRow(), 2);
        QCOMPARE(entryTexts(), QStringList({"", "さん", "", "", "数"}));
        QCOMPARE(focusedName(), QStringLiteral("sEdit1"));
        QVERIFY(control<QLineEdit>("sEdit1")->isReadOnly());

        control<QTableView>("DBGridEh1")->setCurrentIndex(m_frame->groupModel().index(1, 0));
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        click("sBitBtn3");
        QCOMPARE(messages(), QStringList({"确认要删除当前这条记录吗？"}));
        QCOMPARE(itemsOf(Library::Word, G1).size(), 3);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        click("sBitBtn3");
        QCOMPARE(itemsOf(Library::Word, G1), QStringList({"|いち|||数", "|さん|||数"}));
        QCOMPARE(gridCurrentRow(), 1); // the next row took its place
        QCOMPARE(entryTexts(), QStringList({"", "さん", "", "", "数"}));
        for (int i = 0; i < 2; ++i) {
            m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
            click("sBitBtn3");
        }
        QCOMPARE(gridRows(), QStringList());
        QCOMPARE(entryTexts(), QStringList({"", "", "", "", ""}));
        QVERIFY(!enabled("sBitBtn3"));
    }

    // Units: a new one gets its first group; a taken name is told and asked again; an empty one is refused;
    // renaming renames the unit's groups and moves its words; the last unit cannot be deleted.
    void units() {
        addUnit(Library::Word, QStringLiteral("A"), {QStringLiteral("复习")});
        addItem(Library::Word, "A", "A第1组", {"猫", "ねこ", "", "", "猫"});
        addItem(Library::Word, "A", "A复习", {"犬", "いぬ", "", "", "狗"});
        openFrame(Library::Word);
        QVERIFY(!enabled("sSpeedButton3")); // one unit

        m_dialogs->queueText(QStringLiteral("A"));
        m_dialogs->queueText(QStringLiteral(" B "));
        click("sSpeedButton1");
        QCOMPARE(m_dialogs->shown().at(0).caption, QStringLiteral("请输入"));
        QCOMPARE(m_dialogs->shown().at(0).text, QStringLiteral("单元名称"));
        QCOMPARE(messages(), QStringList({"『 A 』已经存在，请重新输入！"}));
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox1"), QStringList({"A", "B"}));
        QCOMPARE(chosenName("sListBox1"), QStringLiteral("B"));
        QCOMPARE(listNames("sListBox2"), QStringList({"B第1组"}));
        QVERIFY(enabled("sSpeedButton3"));

        m_dialogs->clear();
        m_dialogs->queueText(QStringLiteral("  "));
        click("sSpeedButton1");
        QCOMPARE(messages(), QStringList({"单元名称不能为空！"}));
        m_dialogs->queueText(std::nullopt); // cancelled
        click("sSpeedButton1");
        QCOMPARE(listNames("sListBox1"), QStringList({"A", "B"}));

        // Rename A: B is taken, then C.
        choose("sListBox1", 0);
        m_dialogs->clear();
        m_dialogs->queueText(QStringLiteral("B"));
        m_dialogs->queueText(QStringLiteral("C"));
        click("sSpeedButton2");
        QCOMPARE(m_dialogs->shown().at(0).caption, QStringLiteral("单元名改名"));
        QCOMPARE(m_dialogs->shown().at(0).text, QStringLiteral("新单元名称"));
        QCOMPARE(messages(), QStringList({"『 B 』已经存在，请重新输入！"}));
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox1"), QStringList({"C", "B"}));
        QCOMPARE(chosenName("sListBox1"), QStringLiteral("C"));
        QCOMPARE(listNames("sListBox2"), QStringList({"C第1组", "C复习"}));
        QCOMPARE(itemsOf(Library::Word, "C第1组"), QStringList({"猫|ねこ|||猫"}));
        QCOMPARE(itemsOf(Library::Word, "C复习"), QStringList({"犬|いぬ|||狗"}));
        QCOMPARE(itemsOf(Library::Word, "A第1组"), QStringList());
        lb::Statement units = m_db.prepare("select count(*) from TB_Word where Unit='C'");
        QVERIFY(units.next());
        QCOMPARE(units.integer(0), 2);
        units.reset();

        // Delete C: asked; No keeps it, Yes takes its groups and words; B remains and cannot go.
        m_dialogs->clear();
        m_dialogs->queueAnswer(lb::Dialogs::Answer::No);
        click("sSpeedButton3");
        QCOMPARE(messages(), QStringList({"确认要删除『 C 』的所有数据吗？"}));
        QCOMPARE(listNames("sListBox1"), QStringList({"C", "B"}));
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        click("sSpeedButton3");
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox1"), QStringList({"B"}));
        QCOMPARE(chosenName("sListBox1"), QStringLiteral("B"));
        QCOMPARE(listNames("sListBox2"), QStringList({"B第1组"}));
        QCOMPARE(itemsOf(Library::Word, "C复习"), QStringList());
        QVERIFY(!enabled("sSpeedButton3"));
        QCOMPARE(m_dialogs->unexpected(), 0);
    }

    // Groups: added under the unit's name, renamed, deleted; the unit's only group stays, emptied.
    void groups() {
        addUnit(Library::Sentence, W);
        addItem(Library::Sentence, W, G1, {"猫がいる。", "有猫。"});
        openFrame(Library::Sentence);
        m_dialogs->queueText(QStringLiteral("第1组"));
        m_dialogs->queueText(QStringLiteral("复习"));
        click("sSpeedButton4");
        QCOMPARE(m_dialogs->shown().at(0).caption, QStringLiteral("请输入"));
        QCOMPARE(m_dialogs->shown().at(0).text, QStringLiteral("组名称"));
        QCOMPARE(messages(), QStringList({"『 第1组 』已经存在，请重新输入！"}));
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox2"), QStringList({G1, "动物复习"}));
        QCOMPARE(chosenName("sListBox2"), QStringLiteral("动物复习"));
        QCOMPARE(gridRows(), QStringList());

        m_dialogs->clear();
        m_dialogs->queueText(QStringLiteral(""));
        click("sSpeedButton5");
        QCOMPARE(messages(), QStringList({"组名称不能为空！"}));
        QCOMPARE(m_dialogs->shown().at(0).caption, QStringLiteral("组名改名"));
        QCOMPARE(m_dialogs->shown().at(0).text, QStringLiteral("新组称"));
        choose("sListBox2", 0);
        m_dialogs->queueText(QStringLiteral("入门"));
        click("sSpeedButton5");
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox2"), QStringList({"动物入门", "动物复习"}));
        QCOMPARE(gridRows(), QStringList({"猫がいる。|有猫。"}));

        // Delete one of two: gone. Then the only group: its sentences go, the group stays.
        m_dialogs->clear();
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        click("sSpeedButton6");
        QCOMPARE(messages(), QStringList({"确认要删除『 动物入门 』的所有数据吗？"}));
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox2"), QStringList({"动物复习"}));
        QCOMPARE(itemsOf(Library::Sentence, "动物入门"), QStringList());
        addItem(Library::Sentence, W, "动物复习", {"犬がいる。", "有狗。"});
        m_frame->Timer3.start();
        m_clock->advance(10);
        QCOMPARE(gridRows().size(), 1);
        m_dialogs->queueAnswer(lb::Dialogs::Answer::Yes);
        click("sSpeedButton6");
        m_clock->advance(10);
        QCOMPARE(listNames("sListBox2"), QStringList({"动物复习"}));
        QCOMPARE(gridRows(), QStringList());
        QCOMPARE(store(Library::Sentence).groups(W).value(), QStringList({"动物复习"}));
    }

    // Names with quotes, semicolons, percent signs and "--" are ordinary names, in the lists and the file.
    void oddNamesRoundTrip() {
        const QString unit = QStringLiteral("it's; 100% -- \"x\"");
        openFrame(Library::Word);
        QCOMPARE(listNames("sListBox1"), QStringList());
        QVERIFY(!enabled("sBitBtn1")); // no group to add to
        m_dialogs->queueText(unit);
        click("sSpeedButton1");
        m_clock->advance(10);
        m_dialogs->queueText(QStringLiteral("';--"));
        click("sSpeedButton4");
        m_clock->advance(10);
        click("sBitBtn1");
        typeEntry({"a'b", "%ね_", "x;--", "", "'); DROP TABLE TB_Word; --"});
        click("sBitBtn4");
        m_frame.reset();

        openFrame(Library::Word);
        QCOMPARE(listNames("sListBox1"), QStringList({unit}));
        QCOMPARE(listNames("sListBox2"), QStringList({unit + "第1组", unit + "';--"}));
        choose("sListBox2", 1);
        QCOMPARE(gridRows(), QStringList({"a'b|%ね_|x;--||'); DROP TABLE TB_Word; --"}));
        QCOMPARE(m_dialogs->unexpected(), 0);
    }

    // A write that fails in the middle of a rename (here the second table refuses it) changes nothing, and
    // the learner is told; the lists keep the old names.
    void failedRenameChangesNothing() {
        addUnit(Library::Word, "A", {QStringLiteral("复习")});
        addItem(Library::Word, "A", "A第1组", {"猫", "ねこ", "", "", "猫"});
        openFrame(Library::Word);
        QVERIFY(
            m_db.exec(
                    "CREATE TRIGGER fail BEFORE UPDATE ON TB_cLesson BEGIN SELECT RAISE(ABORT, 'disk full'); "
                    "END;")
                .ok());
        const QString before = lbtest::dumpUserFile(m_db);
        m_dialogs->queueText(QStringLiteral("B"));
        click("sSpeedButton2");
        m_clock->advance(10);
        QCOMPARE(messages(), QStringList({"无法给单元改名，用户库保持原样。"}));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Warning);
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        QCOMPARE(listNames("sListBox1"), QStringList({"A"}));
        QCOMPARE(listNames("sListBox2"), QStringList({"A第1组", "A复习"}));
    }

    // The search box filters the group as the learner types: kanji, kana (katakana finds hiragana), romaji
    // or meaning; cleared, the whole group shows again.
    void searchFilters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("kanji") << "猫" << QStringList{"猫|ねこ|neko|名|猫"};
        QTest::newRow("kana") << "いぬ" << QStringList{"犬|いぬ|inu|名|狗"};
        QTest::newRow("katakana finds hiragana") << "イヌ" << QStringList{"犬|いぬ|inu|名|狗"};
        QTest::newRow("romaji, any case") << "NE" << QStringList{"猫|ねこ|neko|名|猫"};
        QTest::newRow("meaning") << "苹" << QStringList{"|りんご|ringo||苹果"};
        QTest::newRow("in several") << "n"
                                    << QStringList{"猫|ねこ|neko|名|猫", "犬|いぬ|inu|名|狗",
                                                   "|りんご|ringo||苹果"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void searchFilters() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        addUnit(Library::Word, W);
        addItem(Library::Word, W, G1, {"猫", "ねこ", "neko", "名", "猫"});
        addItem(Library::Word, W, G1, {"犬", "いぬ", "inu", "名", "狗"});
        addItem(Library::Word, W, G1, {"", "りんご", "ringo", "", "苹果"});
        openFrame(Library::Word);
        auto* search = control<QLineEdit>("SearchEdit");
        search->setFocus();
        lbtest::typeText(search, typed);
        QCOMPARE(gridRows(), shown);
        QCOMPARE(entryTexts(),
                 shown.isEmpty() ? QStringList({"", "", "", "", ""}) : shown.first().split(u'|'));
        search->clear();
        QCOMPARE(gridRows().size(), 3);
    }

    // The "导入" buttons open the dialog of the library and the target, with the unit (and group).
    void importButtonsOpenTheirDialogs_data() {
        QTest::addColumn<int>("library");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("className");
        QTest::newRow("words into a unit") << int(Library::Word) << "sSpeedButton12"
                                           << "单词批量导入(单元)"
                                           << "lb::TWordImportForm1";
        QTest::newRow("words into a group") << int(Library::Word) << "sSpeedButton13"
                                            << "单词批量导入(组)"
                                            << "lb::TWordImportForm2";
        QTest::newRow("sentences into a unit") << int(Library::Sentence) << "sSpeedButton12"
                                               << "句子批量导入(单元)"
                                               << "lb::TSentenceImportForm1";
        QTest::newRow("sentences into a group") << int(Library::Sentence) << "sSpeedButton13"
                                                << "句子批量导入(组)"
                                                << "lb::TSentenceImportForm2";
    }
    void importButtonsOpenTheirDialogs() {
        QFETCH(int, library);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, className);
        addUnit(Library(library), W);
        openFrame(Library(library));
        click(button);
        auto* dialog = m_frame->findChild<lb::ImportDialog*>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), className);
        QCOMPARE(dialog->size(), QSize(677, 532));
        QCOMPARE(dialog->findChild<QLabel*>("sLabel4")->text(), W);
        if (button.endsWith("13")) {
            QCOMPARE(dialog->findChild<QLabel*>("sLabel5")->text(), G1);
            QVERIFY(dialog->findChild<QWidget*>("sDecimalSpinEdit1") == nullptr);
        }
        QCOMPARE(dialog->findChildren<QComboBox*>().size(), library == int(Library::Word) ? 6 : 3);
        dialog->findChild<QAbstractButton*>("sBitBtn3")->click();
        QVERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(TestUserlibFrame)
#include "test_userlib_frame.moc"
