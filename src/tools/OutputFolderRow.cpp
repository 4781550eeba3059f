/*
 * Joins a read-only folder box with a button that opens the folder and one that picks another. The
 * box's text is the only copy of the current folder kept here: folder() reads it, and changes pass
 * through setFolder(), which also emits folderChanged. The constructor leaves the box empty, so
 * showStoredFolder() or setFolder() has to follow.
 */
#include "tools/OutputFolderRow.h"

#include "base/Settings.h"
#include "render/OutputFolder.h"
#include "render/VoiceOutOptions.h"
#include "shell/ShellServices.h"
#include "tools/TOutDirForm.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace lb {

OutputFolderRow::OutputFolderRow(QWidget* parent)
    : QWidget(parent), m_folderBox(new QLineEdit(this)), m_open(new QPushButton(QStringLiteral("打开文件夹"), this)),
      m_choose(new QPushButton(QStringLiteral("设置"), this)) {
    setObjectName(QStringLiteral("OutputFolderRow"));
    m_folderBox->setObjectName(QStringLiteral("sEdit1"));
    m_folderBox->setReadOnly(true); // chosen through "设置" only
    m_open->setObjectName(QStringLiteral("OpenFolderButton"));
    m_choose->setObjectName(QStringLiteral("ChooseFolderButton"));
    auto* caption = new QLabel(QStringLiteral("保存位置:"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{caption, m_folderBox, m_open, m_choose}) {
        w->setFont(Fonts::chinese(10));
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(caption);
    // The stretch gives the spare width to the box.
    row->addWidget(m_folderBox, 1);
    row->addWidget(m_open);
    row->addWidget(m_choose);

    connect(m_open, &QPushButton::clicked, this, &OutputFolderRow::openFolder);
    connect(m_choose, &QPushButton::clicked, this, &OutputFolderRow::chooseFolder);
}

void OutputFolderRow::showStoredFolder() {
    const QString root = outputRootFromSetting(settings().readString(voiceout::Section, voiceout::OutPath, {}));
    QDir().mkpath(root); // a folder that cannot be made shows its message when a file is made in it
    setFolder(root);
}

QString OutputFolderRow::folder() const {
    return m_folderBox->text();
}

// Emits even when the folder is the same as before, and does not store it in the settings.
void OutputFolderRow::setFolder(const QString& folder) {
    m_folderBox->setText(folder);
    // setText leaves the cursor at the end, which would show only the tail of a long path.
    m_folderBox->setCursorPosition(0);
    Q_EMIT folderChanged(folder);
}

void OutputFolderRow::openFolder() {
    // The box always names a folder (the dialog appends the separator), so it is the folder itself that
    // opens; one deleted since is made again first.
    const QString path = outputRootFromSetting(folder());
    QDir().mkpath(path);
    if (!ShellServices::instance().openExternal(QUrl::fromLocalFile(path))) {
        dialogs().warn(QStringLiteral("无法打开文件夹：") + QDir::toNativeSeparators(path));
    }
}

void OutputFolderRow::chooseFolder() {
    // The QPointer turns null when its widget is destroyed, and the dialog then falls back to the
    // window.
    QWidget* over = m_centreOver != nullptr ? m_centreOver.data() : window();
    // Without a chosen folder the box keeps its text and no signal goes out.
    if (const std::optional<QString> chosen = TOutDirForm::choose(outputRootFromSetting(folder()), over)) {
        setFolder(*chosen);
    }
}

} // namespace lb
