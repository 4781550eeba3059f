#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace lb {

class MainWindow;

// A module that is a window of its own rather than a frame in the work area (the mini word window behind
// "迷你单词"). The main window makes one of each registered kind when it is created, keeps it for the run
// and calls openFromSidebar() when the learner presses its sidebar button.
class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The sidebar button was pressed.
    virtual void openFromSidebar() = 0;
};

// From a sidebar button's caption to the code that makes its window. Feature folders register their
// windows at start, as they register their frames; a caption nobody registered makes nothing, and its
// button goes on to MainWindow::actionRequested.
class ModuleWindowRegistry {
public:
    using Factory = std::function<std::unique_ptr<ModuleWindow>(MainWindow& main)>;

    static ModuleWindowRegistry& instance();

    void add(const QString& caption, Factory factory);
    bool contains(const QString& caption) const { return m_factories.contains(caption); }
    // One window of every registered kind for this main window, by caption.
    std::map<QString, std::unique_ptr<ModuleWindow>> createAll(MainWindow& main) const;
    void clear() { m_factories.clear(); }

private:
    std::map<QString, Factory> m_factories;
};

} // namespace lb
