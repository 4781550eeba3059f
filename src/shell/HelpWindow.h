#pragma once

#include <QWidget>

class QTextBrowser;

namespace lb {

// The program's help: the delivered HTML pages in the folder "Help" beside the program, shown in a window of
// the program (works offline). One window for the run.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    static HelpWindow& instance();
    static void showPage(const QString& page, QWidget* near);
    // Hides the window when it was ever made (the program's exit), without making it.
    static void hideIfMade();

    // Opens a page; false (and a message in the window) when the help pages are missing.
    bool openPage(const QString& page);
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace lb
