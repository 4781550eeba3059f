#pragma once

#include <QMenu>

class QAction;

namespace lb {

// The mini word window's popup menu: "自动播放", "停止播放", (the lesson menu "选择课程" is put in at the
// fourth place when it is built), "随机顺序", "汉语发音", "关闭发音", the submenus "发音次数" and "间隔时间"
// with their information items, and "返    回". What the items do is the window's; this class makes them
// and shows their state when the menu opens.
class MiniPopupMenu : public QMenu {
    Q_OBJECT
public:
    // What the items show when the menu opens.
    struct State {
        bool autoPlaying = false;
        bool randomOrder = false;
        bool speakChinese = false;
        bool muted = false;
        int count = 1;    // the stored `LbSpeakCiShu`
        int interval = 1; // the stored "JGTime"
    };

    explicit MiniPopupMenu(QWidget* parent);

    void showState(const State& state);

    QAction* play() const { return m_play; }
    QAction* stop() const { return m_stop; }
    QAction* randomOrder() const { return m_randomOrder; }
    QAction* speakChinese() const { return m_speakChinese; }
    QAction* mute() const { return m_mute; }
    QMenu* countMenu() const { return m_countMenu; }
    QAction* increaseCount() const { return m_increaseCount; }
    QAction* decreaseCount() const { return m_decreaseCount; }
    QAction* countInfo() const { return m_countInfo; }
    QMenu* intervalMenu() const { return m_intervalMenu; }
    QAction* increaseInterval() const { return m_increaseInterval; }
    QAction* decreaseInterval() const { return m_decreaseInterval; }
    QAction* intervalInfo() const { return m_intervalInfo; }
    QAction* back() const { return m_back; }

private:
    QAction* item(QMenu* in, const QString& caption, const QString& name, bool checkable = false);

    QAction* m_play;
    QAction* m_stop;
    QAction* m_randomOrder;
    QAction* m_speakChinese;
    QAction* m_mute;
    QMenu* m_countMenu;
    QAction* m_increaseCount;
    QAction* m_decreaseCount;
    QAction* m_countInfo;
    QMenu* m_intervalMenu;
    QAction* m_increaseInterval;
    QAction* m_decreaseInterval;
    QAction* m_intervalInfo;
    QAction* m_back;
};

} // namespace lb
