/*
 * Drives the scripted dialogs, the balloon hint and the font choices through their public calls
 * and checks the results a user would see. Both test doubles act through process-wide state: a
 * ScriptedDialogs object is what lb::dialogs() returns while it lives, whereas a ManualClock has
 * to be installed with setCurrent. The balloon tests install the clock before they show a hint and
 * uninstall it before it goes out of scope.
 */
#include "base/Clock.h"
#include "ui/BalloonHint.h"
#include "ui/Fonts.h"
#include "ui/ScriptedDialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using lb::Dialogs;

class UiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptedDialogsAnswerInOrderAndRecord() {
        lb::ScriptedDialogs script;
        QCOMPARE(&lb::dialogs(), &script);
        script.queueAnswer(Dialogs::Answer::Yes);
        script.queueAnswer(Dialogs::Answer::No);
        QVERIFY(lb::dialogs().ask("确认要退出『灵鸟日语』吗？"));
        QVERIFY(!lb::dialogs().ask("再问一次"));
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(!lb::dialogs().ask("没有准备答案")); // unplanned questions are answered No and counted
        QCOMPARE(script.unexpected(), 1);
        // The unplanned question is recorded too, so two planned and one unplanned make 3.
        QCOMPARE(script.shown().size(), 3);
        QCOMPARE(script.shown()[0].caption, QString("提示"));
        QCOMPARE(script.shown()[0].icon, Dialogs::Icon::Question);
        QCOMPARE(script.shown()[0].buttons, Dialogs::Buttons::YesNo);

        // The save picker takes its path from the queued texts, not from the queued answers.
        script.queueText(QString("/tmp/backup.dat"));
        const auto chosen = lb::dialogs().saveFile({"备份", "/tmp", "u_Data_20151010.dat", "*.dat"});
        QCOMPARE(chosen, std::optional<QString>("/tmp/backup.dat"));
        QCOMPARE(script.last().kind, QString("save"));
        QCOMPARE(script.last().file.suggestedName, QString("u_Data_20151010.dat"));
        QCOMPARE(lb::dialogs().prompt("提示", "名称", ""), std::nullopt); // nothing queued: cancelled
    }

    void dialogsFallBackToTheRealServiceWhenTheScriptEnds() {
        // Kept only to compare addresses; the object is gone by then, so it must not be
        // dereferenced.
        Dialogs* scriptedAddress = nullptr;
        {
            lb::ScriptedDialogs script;
            scriptedAddress = &script;
        }
        QVERIFY(&lb::dialogs() != scriptedAddress);
    }

    void balloonHidesAfterFiveSecondsOnTheClock() {
        lb::ManualClock clock;
        lb::Clock::setCurrent(&clock);
        lb::BalloonHint hint;
        hint.showHint("提示：", "点击这里或按F12键，返回到首页（导航页面）！", QPoint(500, 400),
                      lb::BalloonHint::Direction::UpRight);
        QVERIFY(hint.isVisible());
        QCOMPARE(hint.title(), QString("提示："));
        // Below the anchor, tail on the right: the balloon's top edge is at the anchor and it extends left.
        QCOMPARE(hint.y(), 400);
        // The anchor must lie strictly between the side edges: a balloon 200 wide at x 320 passes,
        // since 320 < 500 < 520.
        QVERIFY(hint.x() < 500 && hint.x() + hint.width() > 500);
        // Stops one millisecond short, so the next step pins the limit at exactly 5000.
        clock.advance(4999);
        QVERIFY(hint.isVisible());
        clock.advance(1);
        QVERIFY(!hint.isVisible());

        hint.showHint("提示：", "x", QPoint(100, 300), lb::BalloonHint::Direction::DownLeft);
        // Down puts the balloon above its anchor, so its bottom edge is at 300.
        QCOMPARE(hint.y() + hint.height(), 300);
        hint.hideHint();
        QVERIFY(!hint.isVisible());
        // Hiding early must also disarm the five-second timer, or it would stay pending on the
        // clock.
        QCOMPARE(clock.armedCount(), 0);
        lb::Clock::setCurrent(nullptr);
    }

    void balloonStaysOnTheScreen_data() {
        using D = lb::BalloonHint::Direction;
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<D>("asked");
        QTest::addColumn<D>("shown");
        // Offsets from the screen's available area: an anchor near an edge turns the balloon to the side
        // where it fits; one with room keeps the asked direction.
        QTest::newRow("room everywhere") << QPoint(400, 300) << D::UpRight << D::UpRight;
        QTest::newRow("near the left edge") << QPoint(10, 300) << D::UpRight << D::UpLeft;
        // Negative offsets count back from the right or bottom edge, so -10 is ten pixels inside
        // the right one.
        QTest::newRow("near the right edge") << QPoint(-10, 300) << D::DownLeft << D::DownRight;
        QTest::newRow("near the bottom") << QPoint(400, -5) << D::UpLeft << D::DownLeft;
        // Both axes turn at once here.
        QTest::newRow("near the top corner") << QPoint(5, 5) << D::DownRight << D::UpLeft;
    }

    void balloonStaysOnTheScreen() {
        QFETCH(QPoint, anchor);
        QFETCH(lb::BalloonHint::Direction, asked);
        QFETCH(lb::BalloonHint::Direction, shown);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // With an area from x 0 to 1919, an anchor x of -10 becomes 1909 and 10 stays 10.
        const QPoint at(anchor.x() < 0 ? area.right() + anchor.x() : area.left() + anchor.x(),
                        anchor.y() < 0 ? area.bottom() + anchor.y() : area.top() + anchor.y());
        lb::ManualClock clock;
        lb::Clock::setCurrent(&clock);
        lb::BalloonHint hint;
        hint.showHint("提示：", "这是一个比较长的提示内容，用来检查提示窗口的位置。", at, asked);
        QCOMPARE(hint.direction(), shown);
        QVERIFY2(
            area.contains(hint.geometry()),
            qPrintable(
                QString("%1,%2 %3x%4").arg(hint.x()).arg(hint.y()).arg(hint.width()).arg(hint.height())));
        // Hidden while its clock is still installed, because the hint's timer was armed there.
        hint.hideHint();
        lb::Clock::setCurrent(nullptr);
    }

    void fontsAskForTheProgramFacesFirst() {
        // value(0) gives an empty string for an empty list, so a missing face fails the comparison
        // instead of reading out of range.
        QCOMPARE(lb::Fonts::japanese(20).families().value(0), QString("MS PGothic"));
        QVERIFY(lb::Fonts::japanese(20).families().contains("Noto Sans CJK JP"));
        QCOMPARE(lb::Fonts::chinese(20).families().value(0), QString("宋体"));
        QVERIFY(lb::Fonts::chinese(20).families().contains("Noto Serif CJK SC"));
        QCOMPARE(lb::Fonts::chinese(20, true).pointSize(), 20);
        QVERIFY(lb::Fonts::chinese(20, true).bold());
    }
};

QTEST_MAIN(UiTest)
#include "test_ui.moc"
