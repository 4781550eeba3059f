// The learner's own word and sentence libraries below the screen: the entry checks, the duplicate test,
// storing, and the unit and group operations with their rules, on a real user file.
#include "StorageFixture.h"

#include "storage/Catalogue.h"
#include "storage/Schema.h"
#include "storage/UserLibrary.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using lb::Database;
using lb::EditMode;
using lb::NameChange;
using lb::OpenMode;
using lb::UserLibrary;

Q_DECLARE_METATYPE(lb::EntryProblem)

namespace {

QStringList column(const Database& db, const QString& sql) {
    lb::Statement q = db.prepare(sql);
    QStringList values;
    while (q.next()) {
        values << (q.isNull(0) ? QStringLiteral("<null>") : q.text(0));
    }
    return values;
}

QStringList word(const QString& h, const QString& k, const QString& m, const QString& r = {},
                 const QString& x = {}) {
    return {h, k, r, x, m};
}

} // namespace

class UserLibraryTest : public lbtest::UserFileTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        createUserFile();
        QVERIFY(words().addUnit(QStringLiteral("动物"))->done());
        QVERIFY(sentences().addUnit(QStringLiteral("问候"))->done());
    }
    void cleanup() { m_db.close(); }

    void entryChecks_data() {
        QTest::addColumn<bool>("sentence");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<lb::EntryProblem>("problem");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("balloon");
        QTest::newRow("kanji and kana")
            << false << word("猫", "ねこ", "猫") << lb::EntryProblem::None << -1 << QString();
        QTest::newRow("kana only") << false << word("", "する", "做") << lb::EntryProblem::None << -1
                                   << QString();
        QTest::newRow("kanji only") << false << word("猫", "", "猫") << lb::EntryProblem::None << -1
                                    << QString();
        QTest::newRow("neither, with a meaning") << false << word("", "", "做") << lb::EntryProblem::NoKey
                                                 << 1 << QStringLiteral("单词最少要输入假名！");
        QTest::newRow("neither, only blanks") << false << word(" \t", "　", "做") << lb::EntryProblem::NoKey
                                              << 1 << QStringLiteral("单词最少要输入假名！");
        QTest::newRow("no meaning") << false << word("猫", "ねこ", "  ") << lb::EntryProblem::NoMeaning << 4
                                    << QStringLiteral("请输入单词的词意！");
        QTest::newRow("neither and no meaning: the kana comes first")
            << false << word("", "", "") << lb::EntryProblem::NoKey << 1
            << QStringLiteral("单词最少要输入假名！");
        QTest::newRow("sentence") << true << QStringList{"おはよう。", "早上好。"} << lb::EntryProblem::None
                                  << -1 << QString();
        QTest::newRow("sentence, no text: focus only")
            << true << QStringList{" ", "早上好。"} << lb::EntryProblem::NoKey << 0 << QString();
        QTest::newRow("sentence, no meaning: focus only")
            << true << QStringList{"おはよう。", ""} << lb::EntryProblem::NoMeaning << 1 << QString();
    }
    void entryChecks() {
        QFETCH(bool, sentence);
        QFETCH(QStringList, texts);
        const lb::UserLibraryLayout& layout = sentence ? lb::userSentenceLibrary() : lb::userWordLibrary();
        const lb::EntryCheck check = lb::checkEntry(layout, lb::trimmedEntry(texts));
        QTEST(check.problem, "problem");
        QTEST(check.focusField, "focus");
        QTEST(check.balloon, "balloon");
        // A failed check is the plan's answer too, and no question comes with it.
        lb::Outcome<lb::SavePlan> plan =
            (sentence ? sentences() : words()).planSave(EditMode::Adding, QStringLiteral("x"), texts);
        QVERIFY(plan.ok());
        QCOMPARE(plan->check.problem, check.problem);
        QVERIFY(!plan->askDuplicate);
    }

    // Adding: blanks go before storing and before the test; the key is the kanji, or the kana without one.
    void addingAsksAboutDuplicates() {
        const UserLibrary lib = words();
        const QString group = QStringLiteral("动物第1组");
        const QString unit = QStringLiteral("动物");
        QVERIFY(lib.addItem(unit, group, word("  猫 ", " ねこ", " 猫，猫咪 ", " neko ", "名")).ok());
        QVERIFY(lib.addItem(unit, group, word("", "する", "做")).ok());

        // The stored row: trimmed, the Japanese and Chinese texts enciphered, the kanji of a kana word NULL.
        const lb::TextCipher& c = lbtest::wordCipher();
        QCOMPARE(column(m_db, "SELECT HanZhi FROM TB_Word ORDER BY ID"),
                 QStringList({c.encipher("猫", lb::CodePage::Japanese932), "<null>"}));
        QCOMPARE(column(m_db, "SELECT CiYi FROM TB_Word ORDER BY ID").first(),
                 c.encipher("猫，猫咪", lb::CodePage::Chinese936));
        QCOMPARE(column(m_db,
                        "SELECT Roman || '/' || CiXing || '/' || Book || '/' || Unit || '/' || Lesson FROM "
                        "TB_Word ORDER BY ID")
                     .first(),
                 QStringLiteral("neko/名/用户词库/动物/动物第1组"));

        struct Case {
            QStringList texts;
            QString group;
            bool asks;
            QString question;
        };
        const Case cases[] = {
            {word(" 猫", "びょう", "猫"), group, true, "单词『猫』已经存在，是否还要增加到单词库中？"},
            {word("", " する ", "做"), group, true, "单词『する』已经存在，是否还要增加到单词库中？"},
            {word("犬", "する", "狗"), group, false, ""},       // the key is the kanji, which is new
            {word("猫", "ねこ", "猫"), "动物第2组", false, ""}, // another group
            {word("ねこ", "", "猫"), group, false, ""},         // the kana as kanji is another key
        };
        for (const Case& k : cases) {
            lb::Outcome<lb::SavePlan> plan = lib.planSave(EditMode::Adding, k.group, k.texts);
            QVERIFY(plan.ok());
            QVERIFY2(plan->check.passed(), qPrintable(k.texts.join(u'|')));
            QCOMPARE(plan->askDuplicate, k.asks);
            QCOMPARE(plan->question, k.question);
            QCOMPARE(plan->texts, lb::trimmedEntry(k.texts));
        }
    }

    // Editing remembers the row and its key: an unchanged key stores without a question (even when the
    // word was saved twice on purpose); a changed key is tested, never against the row itself.
    void editingTestsOnlyAChangedKey() {
        const UserLibrary lib = words();
        const QString unit = QStringLiteral("动物"), group = QStringLiteral("动物第1组");
        const qint64 cat = *lib.addItem(unit, group, word("猫", "ねこ", "猫"));
        const qint64 catAgain = *lib.addItem(unit, group, word("猫", "ねこ", "猫咪"));
        const qint64 dog = *lib.addItem(unit, group, word("犬", "いぬ", "狗"));
        const qint64 kanaOnly = *lib.addItem(unit, group, word("", "さくら", "樱花"));

        struct Case {
            qint64 id;
            QStringList texts;
            QString asksAbout; // empty: no question
        };
        const Case cases[] = {
            {cat, word("猫", "ねこ", "小猫"), ""},        // same key, another row has it too
            {cat, word(" 猫 ", "ネコ", "猫"), ""},        // the same after trimming
            {dog, word("猫", "いぬ", "狗"), "猫"},        // a real duplicate
            {dog, word("狼", "いぬ", "狗"), ""},          // a new key
            {kanaOnly, word("桜", "さくら", "樱花"), ""}, // the key moves from kana to kanji: tested, none
            {kanaOnly, word("", "ねこ", "樱花"), "ねこ"}, // the kana of a word with kanji counts too
            {catAgain, word("犬", "ねこ", "猫"), "犬"},
        };
        for (const Case& k : cases) {
            const lb::EditStart start = lib.beginEdit(*lib.item(k.id));
            lb::Outcome<lb::SavePlan> plan = lib.planSave(EditMode::Editing, group, k.texts, start);
            QVERIFY(plan.ok());
            QCOMPARE(plan->askDuplicate, !k.asksAbout.isEmpty());
            QCOMPARE(plan->question,
                     k.asksAbout.isEmpty()
                         ? QString()
                         : QStringLiteral("单词『%1』已经存在，是否将修改后的单词保存？").arg(k.asksAbout));
        }
        // The test leaves the edited row out, so a row never finds itself.
        const lb::DuplicateKey key{0, QStringLiteral("犬")};
        QCOMPARE(*lib.hasDuplicate(group, key), true);
        QCOMPARE(*lib.hasDuplicate(group, key, dog), false);

        // Storing an edit changes that row only.
        QVERIFY(lib.updateItem(dog, unit, group, word(" 狼 ", "おおかみ", "狼")).ok());
        QCOMPARE(lib.item(dog)->texts, word("狼", "おおかみ", "狼"));
        QCOMPARE(lib.item(cat)->texts, word("猫", "ねこ", "猫"));
        QVERIFY(lib.deleteItem(dog).ok());
        QVERIFY(!lib.updateItem(dog, unit, group, word("狼", "おおかみ", "狼"))
                     .ok()); // gone: a failure, not a no-op
    }

    void sentencesUseTheirOwnKeyAndQuestions() {
        const UserLibrary lib = sentences();
        const QString unit = QStringLiteral("问候"), group = QStringLiteral("问候第1组");
        const qint64 id = *lib.addItem(unit, group, {" おはよう。 ", "早上好。"});
        QCOMPARE(column(m_db, "SELECT JuZi FROM TB_Sentence"),
                 QStringList{lbtest::sentenceCipher().encipher("おはよう。", lb::CodePage::Japanese932)});
        QCOMPARE(column(m_db, "SELECT Book FROM TB_Sentence"), QStringList{"用户句子"});
        lb::Outcome<lb::SavePlan> add = lib.planSave(EditMode::Adding, group, {"おはよう。", "你早。"});
        QCOMPARE(add->question, QStringLiteral("句子『おはよう。』已经存在，是否还要增加到句子库中？"));
        // Editing with the Japanese unchanged stores without a question, though its own row has the text.
        const lb::EditStart start = lib.beginEdit(*lib.item(id));
        QVERIFY(!lib.planSave(EditMode::Editing, group, {"おはよう。", "你早。"}, start)->askDuplicate);
        QCOMPARE(lib.items(group)->front().texts, QStringList({"おはよう。", "早上好。"}));
    }

    void aTextTheCodePageLacksIsRefused() {
        const UserLibrary lib = words();
        const QString before = lbtest::dumpUserFile(m_db);
        lb::Outcome<qint64> added = lib.addItem("动物", "动物第1组", word("猫", "ねこ😺", "猫"));
        QVERIFY(!added.ok());
        QVERIFY2(added.problem().message.contains(QStringLiteral("“假名”中的字符“😺”")),
                 qPrintable(added.problem().message));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
    }

    void itemsComeDecipheredInOrder() {
        const UserLibrary lib = words();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(lib.addItem("动物", "动物第1组", word(QString(), QStringLiteral("かな%1").arg(i), "意思"))
                        .ok());
        }
        QVERIFY(lib.addItem("动物", "动物第2组", word("別", "べつ", "另外")).ok());
        // A value that does not decipher reads as empty.
        QVERIFY(m_db.exec("UPDATE TB_Word SET CiYi='NOT HEX' WHERE ID=3").ok());
        const std::vector<lb::UserItem> items = *lib.items("动物第1组");
        QCOMPARE(items.size(), size_t(5));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(items[size_t(i)].texts[1], QStringLiteral("かな%1").arg(i));
            QCOMPARE(items[size_t(i)].texts[4], i == 2 ? QString() : QStringLiteral("意思"));
        }
    }

    void unitsAndGroupsRefuseEmptyAndTakenNames() {
        const UserLibrary lib = words();
        QVERIFY(lib.addGroup("动物", "复习")->done());
        QVERIFY(lib.addUnit("植物")->done());
        QVERIFY(lib.addGroup("动物", "甲第1组")->done());
        using K = NameChange::Kind;
        struct Case {
            const char* what;
            lb::Outcome<NameChange> outcome;
            K kind;
            QString message;
        };
        const Case cases[] = {
            {"add unit, blank", lib.addUnit(" 　"), K::EmptyName, "单元名称不能为空！"},
            {"add unit, taken", lib.addUnit(" 动物 "), K::NameTaken, "『 动物 』已经存在，请重新输入！"},
            {"rename unit, blank", lib.renameUnit("动物", ""), K::EmptyName, "单元名称不能为空！"},
            {"rename unit, taken", lib.renameUnit("动物", "植物"), K::NameTaken,
             "『 植物 』已经存在，请重新输入！"},
            {"rename unit, same", lib.renameUnit("动物", "动物 "), K::Unchanged, ""},
            {"add group, blank", lib.addGroup("动物", ""), K::EmptyName, "组名称不能为空！"},
            {"add group, taken", lib.addGroup("动物", "复习"), K::NameTaken,
             "『 复习 』已经存在，请重新输入！"},
            {"rename group, blank", lib.renameGroup("动物", "动物复习", " "), K::EmptyName,
             "组名称不能为空！"},
            {"rename group, taken", lib.renameGroup("动物", "动物复习", "第1组"), K::NameTaken,
             "『 第1组 』已经存在，请重新输入！"},
            {"rename group, same", lib.renameGroup("动物", "动物复习", "复习"), K::Unchanged, ""},
            // Items are found by the group's name alone: unit "动" with group "物第1组" would share the words
            // of 动物第1组, so the name counts as taken.
            {"add group, another unit's name", lib.addGroup("动", "物第1组"), K::NameTaken,
             "『 物第1组 』已经存在，请重新输入！"},
            {"add unit whose first group is taken", lib.addUnit("动物甲"), K::NameTaken,
             "『 动物甲 』已经存在，请重新输入！"},
        };
        for (const Case& k : cases) {
            QVERIFY2(k.outcome.ok(), k.what);
            QVERIFY2(k.outcome->kind == k.kind, k.what);
            QCOMPARE(k.outcome->message, k.message);
            QCOMPARE(k.outcome->reprompt(), k.kind == K::NameTaken);
        }
        QCOMPARE(*lib.units(), QStringList({"动物", "植物"}));
        QCOMPARE(*lib.groups("动物"), QStringList({"动物第1组", "动物复习", "动物甲第1组"}));
        QCOMPARE(*lib.groups("植物"), QStringList({"植物第1组"})); // every new unit has one group
    }

    // Renaming unit A to B turns A第1组 and A复习 into B第1组 and B复习, in the groups and in every item row.
    void renamingAUnitRenamesItsGroupsAndItems() {
        const UserLibrary lib = words();
        QVERIFY(lib.addUnit("A")->done());
        QVERIFY(lib.addGroup("A", "复习")->done());
        QVERIFY(lib.addGroup("A", "BA")->done()); // "ABA": only the unit's own prefix is replaced
        QVERIFY(lib.addItem("A", "A第1组", word("一", "いち", "一")).ok());
        QVERIFY(lib.addItem("A", "A复习", word("二", "に", "二")).ok());
        QVERIFY(lib.addItem("A", "ABA", word("三", "さん", "三")).ok());
        QVERIFY(lib.addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());

        lb::Outcome<NameChange> renamed = lib.renameUnit("A", " B ");
        QVERIFY(renamed.ok());
        QCOMPARE(renamed->kind, NameChange::Kind::Done);
        QCOMPARE(renamed->name, QStringLiteral("B"));
        QCOMPARE(*lib.units(), QStringList({"动物", "B"}));
        QCOMPARE(*lib.groups("B"), QStringList({"B第1组", "B复习", "BBA"}));
        QVERIFY(lib.groups("A")->isEmpty());
        QCOMPARE(column(m_db, "SELECT Unit || ':' || Lesson FROM TB_Word ORDER BY ID"),
                 QStringList({"B:B第1组", "B:B复习", "B:BBA", "动物:动物第1组"}));
        QCOMPARE(lib.items("B复习")->front().texts[0], QStringLiteral("二"));

        // A rename that would give a group another unit's group name is refused.
        QVERIFY(lib.addUnit("C")->done());
        QVERIFY(lib.addGroup("C", "D第1组")->done()); // "CD第1组"
        QCOMPARE(lib.renameUnit("B", "CD")->kind, NameChange::Kind::NameTaken);
        QCOMPARE(*lib.groups("B"), QStringList({"B第1组", "B复习", "BBA"}));
    }

    // A write that fails in the middle (here a trigger raising an error on the second table, after the item
    // rows were already changed) leaves every row as it was, and says so.
    void aFailureInTheMiddleChangesNothing_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("operation");
        QTest::newRow("rename unit, lessons fail") << "BEFORE UPDATE ON TB_cLesson" << 0;
        QTest::newRow("rename unit, unit row fails") << "BEFORE UPDATE ON TB_cUnit" << 0;
        QTest::newRow("rename group, lesson row fails") << "BEFORE UPDATE ON TB_cLesson" << 1;
        QTest::newRow("delete unit, lessons fail") << "BEFORE DELETE ON TB_cLesson" << 2;
        QTest::newRow("delete group, lesson row fails") << "BEFORE DELETE ON TB_cLesson" << 3;
        QTest::newRow("add unit, group row fails") << "BEFORE INSERT ON TB_cLesson" << 4;
    }
    void aFailureInTheMiddleChangesNothing() {
        QFETCH(QString, trigger);
        QFETCH(int, operation);
        const UserLibrary lib = words();
        QVERIFY(lib.addUnit("A")->done());
        QVERIFY(lib.addGroup("A", "复习")->done());
        for (const char* g : {"A第1组", "A复习"}) {
            QVERIFY(lib.addItem("A", g, word("一", "いち", "一")).ok());
        }
        QVERIFY(
            m_db.exec(QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
                          .arg(trigger))
                .ok());
        const QString before = lbtest::dumpUserFile(m_db);
        lb::Outcome<NameChange> outcome = [&] {
            switch (operation) {
            case 0:
                return lib.renameUnit("A", "B");
            case 1:
                return lib.renameGroup("A", "A复习", "总复习");
            case 2:
                return lib.deleteUnit("A");
            case 3:
                return lib.deleteGroup("A", "A复习");
            default:
                return lib.addUnit("E");
            }
        }();
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.problem().message.contains(QStringLiteral("用户库保持原样")),
                 qPrintable(outcome.problem().message));
        QVERIFY2(outcome.problem().detail.contains(QStringLiteral("disk full")),
                 qPrintable(outcome.problem().detail));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
        QVERIFY(!m_db.inTransaction());
    }

    // The same with a file that cannot be written at all.
    void aReadOnlyFileIsReported() {
        QVERIFY(words().addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());
        const QString before = lbtest::dumpUserFile(m_db);
        m_db.close();
        QVERIFY(m_db.open(m_path, OpenMode::ReadOnly).ok());
        const UserLibrary lib = words();
        QVERIFY(!lib.addUnit("新单元").ok());
        QVERIFY(!lib.renameUnit("动物", "新单元").ok());
        QVERIFY(!lib.deleteGroup("动物", "动物第1组").ok());
        QVERIFY(!lib.addItem("动物", "动物第1组", word("犬", "いぬ", "狗")).ok());
        lb::Outcome<> deleted = lib.deleteItem(1);
        QVERIFY(!deleted.ok());
        QVERIFY(deleted.problem().detail.contains(QStringLiteral("readonly")));
        QCOMPARE(lbtest::dumpUserFile(m_db), before);
    }

    void deletingUnitsAndGroups() {
        const UserLibrary lib = words();
        const QString onlyUnitAnswer = lib.deleteUnit("动物")->message;
        QCOMPARE(lib.deleteUnit("动物")->kind, NameChange::Kind::LastUnit); // the book's last unit stays
        QVERIFY(!onlyUnitAnswer.isEmpty());
        QCOMPARE(*lib.units(), QStringList{"动物"});

        // The unit's only group keeps its place, emptied.
        QVERIFY(lib.addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());
        lb::Outcome<NameChange> only = lib.deleteGroup("动物", "动物第1组");
        QVERIFY(only->done());
        QVERIFY(only->groupKept);
        QCOMPARE(*lib.groups("动物"), QStringList{"动物第1组"});
        QVERIFY(lib.items("动物第1组")->empty());

        // With two groups the group goes.
        QVERIFY(lib.addGroup("动物", "复习")->done());
        QVERIFY(lib.addItem("动物", "动物复习", word("犬", "いぬ", "狗")).ok());
        lb::Outcome<NameChange> second = lib.deleteGroup("动物", "动物复习");
        QVERIFY(!second->groupKept);
        QCOMPARE(*lib.groups("动物"), QStringList{"动物第1组"});
        QCOMPARE(column(m_db, "SELECT count(*) FROM TB_Word"), QStringList{"0"});

        // Deleting a unit takes its groups and items; the other library is not touched.
        QVERIFY(lib.addUnit("植物")->done());
        QVERIFY(lib.addItem("植物", "植物第1组", word("花", "はな", "花")).ok());
        QVERIFY(lib.addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());
        QVERIFY(lib.deleteUnit("植物")->done());
        QCOMPARE(*lib.units(), QStringList{"动物"});
        QCOMPARE(column(m_db, "SELECT Lesson FROM TB_Word"), QStringList{"动物第1组"});
        QCOMPARE(column(m_db, "SELECT Lesson FROM TB_cLesson"), QStringList{"动物第1组"});
        QCOMPARE(*sentences().units(), QStringList{"问候"});
    }

    void groupRenameMovesItems() {
        const UserLibrary lib = words();
        QVERIFY(lib.addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());
        lb::Outcome<NameChange> renamed = lib.renameGroup("动物", "动物第1组", " 猫科 ");
        QCOMPARE(renamed->name, QStringLiteral("动物猫科"));
        QCOMPARE(*lib.groups("动物"), QStringList{"动物猫科"});
        QCOMPARE(lib.items("动物猫科")->size(), size_t(1));
        QVERIFY(lib.items("动物第1组")->empty());
    }

    // Quotes, semicolons, percent signs and "--" are ordinary characters of a name.
    void namesWithSqlCharactersRoundTrip_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("quote") << "O'Neil"
                               << "it's"
                               << "O''Neil";
        QTest::newRow("semicolon") << "a;b"
                                   << "c; DROP TABLE TB_Word"
                                   << "x;y";
        QTest::newRow("percent") << "100%"
                                 << "%_%"
                                 << "50%";
        QTest::newRow("comment") << "x -- y"
                                 << "--"
                                 << "'); DELETE FROM TB_cUnit; --";
    }
    void namesWithSqlCharactersRoundTrip() {
        QFETCH(QString, unit);
        QFETCH(QString, group);
        QFETCH(QString, renamed);
        const UserLibrary lib = words();
        QVERIFY(lib.addUnit(unit)->done());
        QCOMPARE(lib.addGroup(unit, group)->name, unit + group);
        QVERIFY(lib.addItem(unit, unit + group, word(group, "かな", unit)).ok());
        QVERIFY(lib.renameUnit(unit, renamed)->done());
        QCOMPARE(*lib.units(), QStringList({"动物", renamed}));
        QCOMPARE(*lib.groups(renamed), QStringList({renamed + "第1组", renamed + group}));
        const std::vector<lb::UserItem> items = *lib.items(renamed + group);
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items.front().texts, word(group, "かな", unit));
        // The groups of other units are untouched by names that look like patterns.
        QCOMPARE(*lib.groups("动物"), QStringList{"动物第1组"});
        QVERIFY(lib.deleteUnit(renamed)->done());
        QCOMPARE(*lib.units(), QStringList{"动物"});
    }

    // The user word menu's duplicate check and the library agree on the stored form.
    void theSaveWordCheckFindsLibraryWords() {
        QVERIFY(words().addItem("动物", "动物第1组", word("猫", "ねこ", "猫")).ok());
        const QString stored = lbtest::wordCipher().encipher("猫", lb::CodePage::Japanese932);
        QCOMPARE(*lb::UserWordExists(m_db, "动物", "动物第1组", "HanZhi", stored), true);
        const lb::Result<std::vector<lb::LessonRow>> lessons =
            lb::readLessons(m_db, lb::Library::Word, QStringLiteral("动物"));
        QCOMPARE(lessons->size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(UserLibraryTest)
#include "test_storage_userlibrary.moc"
