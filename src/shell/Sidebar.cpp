#include "shell/Sidebar.h"

#include "shell/Modules.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lb {

SidebarPanel::SidebarPanel(int group, QWidget* parent)
    : QWidget(parent), m_group(group), m_exclusive(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("BarFrame%1").arg(group + 1));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    m_exclusive->setExclusive(true);
    for (const ModuleInfo& m : modules()) {
        if (m.group != group) {
            continue;
        }
        const QString caption = QString::fromUtf16(m.caption);
        auto* b = new QToolButton(this);
        b->setText(caption);
        b->setObjectName(QStringLiteral("ModuleButton_%1").arg(caption));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(34);
        b->setFont(Fonts::chinese(11));
        b->setVisible(!m.hidden);
        m_exclusive->addButton(b);
        layout->addWidget(b);
        m_buttons.append(b);
        connect(b, &QToolButton::clicked, this, [this, caption] { Q_EMIT moduleClicked(m_group, caption); });
    }
    layout->addStretch(1);
    setObjectName(QStringLiteral("BarFrame%1").arg(group + 1));
}

QToolButton* SidebarPanel::button(const QString& caption) const {
    for (QToolButton* b : m_buttons) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void SidebarPanel::releaseAll() {
    m_exclusive->setExclusive(false);
    for (QToolButton* b : m_buttons) {
        b->setChecked(false);
    }
    m_exclusive->setExclusive(true);
}

Sidebar::Sidebar(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("sFrameBar1"));
    setAttribute(Qt::WA_StyledBackground); // the skin tints it
    setFixedWidth(Width);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    const auto titles = groupTitles();
    for (int g = 0; g < static_cast<int>(titles.size()); ++g) {
        auto* title = new QPushButton(QString::fromUtf16(titles[g]), this);
        title->setObjectName(QStringLiteral("SidebarTitle%1").arg(g + 1));
        title->setProperty("sidebarHeader", true);
        title->setCheckable(true);
        title->setFixedHeight(TitleHeight);
        title->setFont(Fonts::chinese(12, true));
        m_layout->addWidget(title);
        m_titles.append(title);
        connect(title, &QPushButton::clicked, this, [this, g] {
            Q_EMIT titleClicked(g);
            toggle(g);
        });
    }
    m_layout->addStretch(1);
}

void Sidebar::setGroupTitle(int group, const QString& title) {
    if (QPushButton* b = m_titles.value(group)) {
        b->setText(title);
    }
}

void Sidebar::toggle(int group) {
    if (m_openGroup == group) {
        closeGroups();
    } else {
        openGroup(group);
    }
}

void Sidebar::closeGroups() {
    if (m_panel) {
        m_layout->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (m_openGroup >= 0) {
        m_titles[m_openGroup]->setChecked(false);
    }
    m_openGroup = -1;
}

void Sidebar::openGroup(int group) {
    if (group < 0 || group >= m_titles.size()) {
        return;
    }
    if (m_openGroup == group && m_panel) {
        return;
    }
    closeGroups();
    m_openGroup = group;
    m_titles[group]->setChecked(true);
    auto* panel = new SidebarPanel(group, this);
    panel->setProperty("sidebarPanel", true);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The panel sits right under its title and takes the room that is left.
    m_layout->insertWidget(m_layout->indexOf(m_titles[group]) + 1, panel, 1);
    m_layout->setStretch(m_layout->count() - 1, 0);
    m_panel = panel;
    connect(panel, &SidebarPanel::moduleClicked, this, &Sidebar::moduleClicked);
    panel->show();
    Q_EMIT panelCreated(group, panel);
}

} // namespace lb
