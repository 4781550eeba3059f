// The five skins stay legible: every colour that carries text has at least 4.5 : 1 contrast against its
// background, in the palette the whole program uses and in the chrome the skin tints; the palette of fields,
// boxes, menus and dialogs is the same under every skin; and a ticked box never looks like an unticked one.

#include "shell/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

using lb::Skin;

namespace {

struct TextOn {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    const char* name;
};

// Every palette role that carries text, on the background it is drawn on.
const TextOn paletteText[] = {
    {QPalette::WindowText, QPalette::Window, "WindowText on Window"},
    {QPalette::Text, QPalette::Base, "Text on Base"},
    {QPalette::Text, QPalette::AlternateBase, "Text on AlternateBase (grid rows)"},
    {QPalette::PlaceholderText, QPalette::Base, "PlaceholderText on Base"},
    {QPalette::ButtonText, QPalette::Button, "ButtonText on Button"},
    {QPalette::HighlightedText, QPalette::Highlight, "HighlightedText on Highlight"},
    {QPalette::ToolTipText, QPalette::ToolTipBase, "ToolTipText on ToolTipBase"},
    {QPalette::Link, QPalette::Base, "Link on Base"},
    {QPalette::LinkVisited, QPalette::Base, "LinkVisited on Base"},
    {QPalette::WindowText, QPalette::Button, "WindowText on Button (tool buttons)"},
};

QString describe(const char* pair, const QColor& text, const QColor& background, double ratio) {
    return QStringLiteral("%1: %2 on %3 is %4 : 1").arg(QString::fromLatin1(pair), text.name(), background.name()).arg(ratio, 0, 'f', 2);
}

// One check box drawn offscreen with the application's palette and style sheet.
QImage boxImage(bool ticked, QRect* indicator) {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* box = new QCheckBox(QStringLiteral("汉语发音"), &host);
    box->setChecked(ticked);
    layout->addWidget(box);
    host.resize(160, 40);
    host.show();
    QStyleOptionButton option;
    option.initFrom(box);
    *indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class SkinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { Skin::instance().setColour(0); }

    void contrastIsMeasuredAsTheGuidelineDoes() {
        QCOMPARE(Skin::contrast(Qt::black, Qt::white), 21.0);
        QCOMPARE(Skin::contrast(Qt::white, Qt::white), 1.0);
        QVERIFY(qAbs(Skin::contrast(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
        QCOMPARE(Skin::contrast(QColor(0x20, 0x40, 0x80), Qt::white), Skin::contrast(Qt::white, QColor(0x20, 0x40, 0x80)));
    }

    void everySkin_data() {
        QTest::addColumn<int>("colour");
        for (int c = 0; c < Skin::ChoiceCount; ++c) {
            QTest::addRow("skin %d", c) << c;
        }
    }

    void everySkin() {
        QFETCH(int, colour);
        QVERIFY(Skin::instance().setColour(colour));
        const QPalette p = QApplication::palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const TextOn& t : paletteText) {
                const QColor text = p.color(group, t.text);
                const QColor background = p.color(group, t.background);
                const double ratio = Skin::contrast(text, background);
                QVERIFY2(ratio >= Skin::MinimumContrast,
                         qPrintable(QStringLiteral("group %1, ").arg(int(group)) + describe(t.name, text, background, ratio)));
            }
        }
        // Disabled text is told apart from enabled text.
        QVERIFY(p.color(QPalette::Disabled, QPalette::Text) != p.color(QPalette::Active, QPalette::Text));

        // The chrome the skin tints: each part's text on its background, in the style sheet in force.
        const Skin::Chrome c = Skin::instance().chrome();
        const struct {
            const char* name;
            QColor text;
            QColor background;
        } chrome[] = {
            {"group title, top", c.headerText, c.headerTop},
            {"group title, bottom", c.headerText, c.headerBottom},
            {"open group title", c.headerOpenText, c.headerOpen},
            {"sidebar panel", c.panelText, c.panel},
            {"work area", c.workAreaText, c.workArea},
            {"status bar", c.statusText, c.statusBar},
        };
        const QString sheet = qApp->styleSheet();
        for (const auto& part : chrome) {
            const double ratio = Skin::contrast(part.text, part.background);
            QVERIFY2(ratio >= Skin::MinimumContrast, qPrintable(describe(part.name, part.text, part.background, ratio)));
            QVERIFY2(sheet.contains(part.background.name()), part.name);
            QVERIFY2(sheet.contains(part.text.name()), part.name);
        }
    }

    void skinsTintTheChromeOnly() {
        Skin::instance().setColour(0);
        const QPalette first = QApplication::palette();
        for (int colour = 1; colour < Skin::ChoiceCount; ++colour) {
            Skin::instance().setColour(colour);
            QCOMPARE(QApplication::palette(), first); // fields, boxes, menus and dialogs keep their colours
            QVERIFY(Skin::chrome(colour).panel != Skin::chrome(0).panel);
            QVERIFY(Skin::chrome(colour).headerOpen != Skin::chrome(0).headerOpen);
            QVERIFY(qApp->styleSheet() != Skin::styleSheet(0));
        }
    }

    void tickedAndUntickedBoxesDiffer_data() { everySkin_data(); }

    void tickedAndUntickedBoxesDiffer() {
        QFETCH(int, colour);
        QVERIFY(Skin::instance().setColour(colour));
        QRect indicator;
        const QImage unticked = boxImage(false, &indicator);
        const QImage ticked = boxImage(true, &indicator);
        QCOMPARE(ticked.size(), unticked.size());
        QVERIFY(!indicator.isEmpty());
        // The mark: pixels inside the indicator that differ plainly between the two.
        int differing = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                if (Skin::contrast(QColor(ticked.pixel(x, y)), QColor(unticked.pixel(x, y))) >= 3.0) {
                    ++differing;
                }
            }
        }
        QVERIFY2(differing >= indicator.width() * indicator.height() / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(indicator.width() * indicator.height())));
        // An unticked box is empty: its inside is a light, uncoloured field (a box filled with colour reads
        // as ticked), on which the mark's colour reads.
        const QColor inside(unticked.pixel(indicator.center()));
        QVERIFY2(inside.hsvSaturationF() <= 0.1 && inside.valueF() >= 0.9,
                 qPrintable(QStringLiteral("the inside of an unticked box is %1").arg(inside.name())));
        const QColor mark = QApplication::palette().color(QPalette::Text);
        QVERIFY2(Skin::contrast(mark, inside) >= Skin::MinimumContrast,
                 qPrintable(describe("the mark on an empty box", mark, inside, Skin::contrast(mark, inside))));
    }
};

QTEST_MAIN(SkinTest)
#include "test_skin.moc"
