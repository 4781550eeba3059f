/*
 * Builds the menu once in the constructor; after that showState only changes ticks, captions and
 * enabled states. The window calls showState from its aboutToShow handler, so the values are read
 * afresh at each opening and none are kept here. No action has a handler in this class: the window
 * connects to them through the accessors.
 */
#include "words/mini/MiniPopupMenu.h"

#include "ui/Fonts.h"

#include <QAction>

namespace lb {

MiniPopupMenu::MiniPopupMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("PopupMenu1"));
    setFont(Fonts::chinese(10));
    m_play = item(this, QStringLiteral("自动播放"), QStringLiteral("AutoPlayItem"));
    m_stop = item(this, QStringLiteral("停止播放"), QStringLiteral("StopPlayItem"));
    addSeparator();
    addSeparator(); // the lesson menu goes in between
    m_randomOrder = item(this, QStringLiteral("随机顺序"), QStringLiteral("RandomOrderItem"), true);
    m_speakChinese = item(this, QStringLiteral("汉语发音"), QStringLiteral("SpeakChineseItem"), true);
    m_mute = item(this, QStringLiteral("关闭发音"), QStringLiteral("MuteItem"), true);

    m_countMenu = addMenu(QStringLiteral("发音次数"));
    m_countMenu->setObjectName(QStringLiteral("CountMenu"));
    m_increaseCount = item(m_countMenu, QStringLiteral("增加一次"), QStringLiteral("IncreaseCountItem"));
    m_decreaseCount = item(m_countMenu, QStringLiteral("减少一次"), QStringLiteral("DecreaseCountItem"));
    m_countMenu->addSeparator();
    // The caption stays empty until showState writes the current number into it.
    m_countInfo = item(m_countMenu, QString(), QStringLiteral("CountInfoItem"));

    m_intervalMenu = addMenu(QStringLiteral("间隔时间"));
    m_intervalMenu->setObjectName(QStringLiteral("IntervalMenu"));
    m_increaseInterval =
        item(m_intervalMenu, QStringLiteral("增加一秒"), QStringLiteral("IncreaseIntervalItem"));
    m_decreaseInterval =
        item(m_intervalMenu, QStringLiteral("减少一秒"), QStringLiteral("DecreaseIntervalItem"));
    m_intervalMenu->addSeparator();
    m_intervalInfo = item(m_intervalMenu, QString(), QStringLiteral("IntervalInfoItem"));

    addSeparator();
    m_back = item(this, QStringLiteral("返    回"), QStringLiteral("BackItem"));
    // Adjacent separators before the lesson menu is built are drawn as one.
    setSeparatorsCollapsible(true);
}

// The menu passed in owns the action. On a click a checkable one flips its tick before triggered
// is emitted.
QAction* MiniPopupMenu::item(QMenu* in, const QString& caption, const QString& name, bool checkable) {
    QAction* action = in->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

void MiniPopupMenu::showState(const State& state) {
    m_play->setEnabled(!state.autoPlaying);
    m_stop->setEnabled(state.autoPlaying);
    // setChecked emits toggled but not triggered, which the window listens to, so refreshing the
    // ticks changes no setting.
    m_randomOrder->setChecked(state.randomOrder);
    m_speakChinese->setChecked(state.speakChinese);
    m_mute->setChecked(state.muted);
    m_countInfo->setText(QStringLiteral("发音次数[%1]").arg(state.count));
    m_intervalInfo->setText(QStringLiteral("间隔时间[%1]").arg(state.interval));
    // At 1 the step down is greyed out; at 2 it is offered and leads to 1, the lowest value.
    m_decreaseCount->setEnabled(state.count >= 2);
    m_decreaseInterval->setEnabled(state.interval >= 2);
}

} // namespace lb
