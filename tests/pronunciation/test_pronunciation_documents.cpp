// The document frames' body: the tree of titles from the fixture database, the levels that open a document
// and those that do not, a title found as data (bound, quotes and all), "收起目录", "展开目录", "隐藏" and
// the hot spot, the tree pictures, and Japanese passages in the Japanese face.

#include "PronunciationFixture.h"

#include "pronunciation/DocumentLibrary.h"
#include "pronunciation/DocumentText.h"
#include "pronunciation/DocumentView.h"
#include "ui/Fonts.h"

#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using Node = pronunciationtest::Fixture::Node;

namespace {

// Both trees as the delivered data has them, smaller: the pronunciation root is a heading and everything
// below it a document; the grammar root and its chapters are headings and the sections documents. One
// title of each tree has no document, and one holds quotes.
const QList<Node> kPronunciation = {
    {"1", "", "日语语音入门", ""},
    {"2", "1", "五十音图概述", "<p>五十音图的文档</p>"},
    {"3", "1", "声调", "<p>声调的文档</p>"},
    {"4", "3", "平板型", "<p>平板型的文档 <span lang=\"ja\">さくら</span></p>"},
    {"5", "4", "平板型的例词", "<p>例词的文档</p>"},
    {"6", "1", "没有文档的标题", ""},
    {"7", "1", "O'Brien's \"quote\"; DROP TABLE Introduction_TV; --", "<p>引号标题的文档</p>"},
};
const QList<Node> kGrammar = {
    {"1", "", "日语语法", ""},
    {"2", "1", "助词", ""},
    {"3", "2", "は与が的区别", "<p>は与が的文档</p>"},
    {"4", "2", "を的用法", "<p>を的文档</p>"},
    {"5", "1", "动词", ""},
    {"6", "5", "て形", "<p>て形的文档</p>"},
};

} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<pronunciationtest::Fixture> m_world;
    std::unique_ptr<lb::DocumentView> m_view;

    void open(const lb::documents::Library& library) {
        m_view = std::make_unique<lb::DocumentView>(library, *m_world->context);
        m_view->resize(804, 600);
        m_view->show();
        m_view->start();
    }
    lb::DocumentView& view() { return *m_view; }
    QString shown() const { return m_view->viewer()->toPlainText(); }
    void choose(const QString& title) {
        QTreeWidgetItem* item = view().itemByTitle(title);
        QVERIFY2(item != nullptr, qPrintable(title));
        view().tree()->setCurrentItem(item);
        view().chooseItem(item);
    }
    QStringList visibleTitles() const {
        QStringList out;
        QTreeWidgetItemIterator it(m_view->tree());
        for (; *it != nullptr; ++it) {
            bool visible = true;
            for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) {
                visible = visible && p->isExpanded();
            }
            if (visible) {
                out << (*it)->text(0);
            }
        }
        return out;
    }

private Q_SLOTS:
    void init() {
        m_world = std::make_unique<pronunciationtest::Fixture>();
        m_world->makeGrammar(kPronunciation, kGrammar);
    }
    void cleanup() {
        m_view.reset();
        m_world.reset();
    }

    // Which titles open a document: every level below the root for pronunciation, the sections (level 2
    // and deeper) for grammar. A title that opens none leaves the document shown before.
    void theLevelsThatOpenADocument_data() {
        QTest::addColumn<bool>("grammar");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected"); // "-" keeps the document before
        QTest::newRow("pronunciation root") << false << "日语语音入门"
                                            << "-";
        QTest::newRow("pronunciation level 1") << false << "五十音图概述"
                                               << "五十音图的文档";
        QTest::newRow("pronunciation level 1 with children") << false << "声调"
                                                             << "声调的文档";
        QTest::newRow("pronunciation level 2") << false << "平板型"
                                               << "平板型的文档 さくら";
        QTest::newRow("pronunciation level 3") << false << "平板型的例词"
                                               << "例词的文档";
        QTest::newRow("grammar root") << true << "日语语法"
                                      << "-";
        QTest::newRow("grammar chapter") << true << "助词"
                                         << "-";
        QTest::newRow("grammar section") << true << "を的用法"
                                         << "を的文档";
        QTest::newRow("grammar section of another chapter") << true << "て形"
                                                            << "て形的文档";
    }
    void theLevelsThatOpenADocument() {
        QFETCH(bool, grammar);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        open(grammar ? lb::documents::grammar() : lb::documents::pronunciation());
        const QString before = grammar ? QStringLiteral("は与が的区别") : QStringLiteral("五十音图概述");
        choose(before);
        const QString previous = shown();
        QVERIFY(!previous.isEmpty());
        choose(title);
        QCOMPARE(shown(), expected == "-" ? previous : expected);
    }

    // A title without a document empties the viewer; a title with quotes is found as it is, and the
    // tables are still there afterwards.
    void aTitleIsDataNotSql_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no document") << "没有文档的标题"
                                     << "";
        QTest::newRow("quotes and SQL") << kPronunciation[6].title << "引号标题的文档";
    }
    void aTitleIsDataNotSql() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        open(lb::documents::pronunciation());
        choose("五十音图概述");
        choose(title);
        QCOMPARE(shown(), expected);
        const auto tree = lb::documents::readTree(m_world->grammar, lb::documents::pronunciation());
        QVERIFY(tree.ok());
        QCOMPARE(tree->size(), kPronunciation.size());
        QVERIFY(lb::documents::readDocument(m_world->grammar, lb::documents::pronunciation(), "' OR '1'='1")
                    ->isEmpty());
    }

    // The tree opens with its first title chosen and only its children shown.
    void theTreeOpensCollapsedAtItsFirstTitle() {
        open(lb::documents::pronunciation());
        QCOMPARE(view().tree()->currentItem()->text(0), QStringLiteral("日语语音入门"));
        QCOMPARE(visibleTitles(), QStringList({"日语语音入门", "五十音图概述", "声调", "没有文档的标题",
                                               kPronunciation[6].title}));
        QCOMPARE(shown(), QString());
    }

    // "收起目录" with a deep title chosen shows the way down to it and its children only; "展开目录" shows
    // everything; both leave the focus on the tree.
    void collapseAndExpand() {
        open(lb::documents::pronunciation());
        view().findChild<QPushButton*>("ExpandButton")->click();
        QCOMPARE(visibleTitles().size(), kPronunciation.size());
        QVERIFY(view().tree()->hasFocus() || !view().isActiveWindow());
        choose("平板型");
        view().tree()->collapseAll();
        view().findChild<QPushButton*>("CollapseButton")->click();
        QCOMPARE(visibleTitles(), QStringList({"日语语音入门", "五十音图概述", "声调", "平板型",
                                               "平板型的例词", "没有文档的标题", kPronunciation[6].title}));
        choose("五十音图概述");
        view().findChild<QPushButton*>("CollapseButton")->click();
        QVERIFY(!view().itemByTitle("声调")->isExpanded());
        QVERIFY(view().itemByTitle("日语语音入门")->isExpanded());
    }

    // "隐藏" closes the panel and leaves the hot spot, which opens it again.
    void hideAndReopenThePanel() {
        open(lb::documents::grammar());
        QVERIFY(view().treePanel()->isVisible());
        QVERIFY(!view().hotSpot()->isVisible());
        view().findChild<QPushButton*>("HideButton")->click();
        QVERIFY(!view().treePanel()->isVisible());
        QVERIFY(view().hotSpot()->isVisible());
        QVERIFY(view().viewer()->isVisible());
        view().hotSpot()->click();
        QVERIFY(view().treePanel()->isVisible());
        QVERIFY(!view().hotSpot()->isVisible());
    }

    // The first title shows the library's picture, chosen or not; other top-level titles a closed book;
    // every other title an open page while chosen.
    void treePictures() {
        const auto same = [](const QIcon& icon, QIcon::Mode mode, int picture) {
            const QImage shown = icon.pixmap(16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
            if (picture < 0) {
                return shown.isNull() || shown.pixelColor(8, 8).alpha() == 0;
            }
            return shown ==
                   lb::documenttext::treePicture(picture).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        m_world->grammar.exec("INSERT INTO Introduction_TV(Key, Parent, List) VALUES('8', NULL, '附录')");
        open(lb::documents::pronunciation());
        const QIcon first = view().itemByTitle("日语语音入门")->icon(0);
        QVERIFY(same(first, QIcon::Normal, 2));
        QVERIFY(same(first, QIcon::Selected, 2));
        const QIcon otherTop = view().itemByTitle("附录")->icon(0);
        QVERIFY(same(otherTop, QIcon::Normal, 0));
        QVERIFY(same(otherTop, QIcon::Selected, 1));
        const QIcon child = view().itemByTitle("声调")->icon(0);
        QVERIFY(same(child, QIcon::Normal, -1));
        QVERIFY(same(child, QIcon::Selected, 1));
    }

    // Japanese passages of a document are set in the Japanese face, the rest in the Chinese one.
    void japanesePassagesUseTheJapaneseFace() {
        open(lb::documents::pronunciation());
        choose("平板型");
        QTextDocument* doc = view().viewer()->document();
        const QString text = doc->toPlainText();
        const int kana = int(text.indexOf(QStringLiteral("さ")));
        const int han = int(text.indexOf(QStringLiteral("平")));
        QVERIFY(kana > 0 && han >= 0);
        QTextCursor at(doc);
        at.setPosition(kana + 1);
        const QStringList kanaFaces = at.charFormat().font().families();
        at.setPosition(han + 1);
        const QStringList hanFaces = at.charFormat().font().families();
        QCOMPARE(kanaFaces.value(0), lb::Fonts::japanese().families().value(0));
        QVERIFY(hanFaces.value(0) != lb::Fonts::japanese().families().value(0));
    }

    // A database without the tree: an empty tree and a message, nothing else.
    void aDamagedDatabaseIsReported() {
        m_world->grammar.exec("DROP TABLE Quintara_TV");
        open(lb::documents::grammar());
        QCOMPARE(view().tree()->topLevelItemCount(), 0);
        QCOMPARE(m_world->dialogs->shown().size(), 1);
        QVERIFY(m_world->dialogs->last().text.startsWith(QStringLiteral("目录读取失败")));
    }
};

QTEST_MAIN(DocumentsTest)
#include "test_pronunciation_documents.moc"
