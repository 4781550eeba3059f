#include "shell/HelpWindow.h"

#include "base/ProgramFolder.h"
#include "ui/Fonts.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>


namespace lb {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("灵鸟日语 帮助"));
    // A window beside the main window: closing it never ends the program (the main window may be hidden
    // behind the mini word window), and it does not keep the program running after the exit.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(860, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QToolBar(this);
    tools->addAction(QStringLiteral("目录"), this, [this] { openPage(QStringLiteral("Main.htm")); });
    tools->addAction(QStringLiteral("后退"), m_browser, &QTextBrowser::backward);
    tools->addAction(QStringLiteral("前进"), m_browser, &QTextBrowser::forward);
    layout->addWidget(tools);
    layout->addWidget(m_browser, 1);
    m_browser->setFont(Fonts::chinese(11));
    m_browser->setOpenExternalLinks(true);
}

namespace {
HelpWindow*& made() {
    static HelpWindow* window = nullptr;
    return window;
}
} // namespace

HelpWindow& HelpWindow::instance() {
    // Made on first use and never freed (see BalloonHint::shared).
    if (made() == nullptr) {
        made() = new HelpWindow();
    }
    return *made();
}

void HelpWindow::hideIfMade() {
    if (made() != nullptr) {
        made()->hide();
    }
}

void HelpWindow::showPage(const QString& page, QWidget* near) {
    HelpWindow& w = instance();
    w.openPage(page);
    if (near != nullptr && !w.isVisible()) {
        w.move(near->geometry().center() - QPoint(w.width() / 2, w.height() / 2));
    }
    w.show();
    w.raise();
}

bool HelpWindow::openPage(const QString& page) {
    const QString folder = ProgramFolder::resolve(QStringLiteral("Help"));
    const QString path = ProgramFolder::resolveIn(folder, page);
    if (!QFileInfo(path).isFile()) {
        m_browser->setHtml(QStringLiteral("<h3>帮助文件不存在</h3><p>找不到帮助页面：%1</p><p>请重新安装『灵鸟日语』软件。</p>")
                               .arg(page.toHtmlEscaped()));
        return false;
    }
    m_browser->setSearchPaths({folder});
    m_browser->setSource(QUrl::fromLocalFile(path));
    return true;
}

QString HelpWindow::currentPage() const { return QFileInfo(m_browser->source().toLocalFile()).fileName(); }

} // namespace lb
