/*
 * Lets the learner pick or make an output folder in a tree of directories. choose() builds the
 * dialog, which selects the given folder and remembers it in m_opened; pressOk() compares the
 * later selection with it and fills m_chosen just when they differ. An empty m_chosen therefore
 * means that nothing new was taken. Paths inside the dialog carry no trailing "/", so that they
 * can be compared as strings, and the "/" is added at the very end. A folder made by pressNew() is
 * renamed through the tree's editor, which ends in FolderTreeModel::setData().
 */
#include "tools/TOutDirForm.h"

#include "base/Settings.h"
#include "render/VoiceOutOptions.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace lb {

namespace {

// The tree's model: folders only, renamed in place. A name the file system refuses is said in the
// program's words (the model itself only answers false).
class FolderTreeModel final : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    // Takes over the in-place rename. Other roles and invalid indexes go straight to the base
    // class.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) {
            return QFileSystemModel::setData(index, value, role);
        }
        // The name is trimmed first, so adding blanks around the old name counts as no change and
        // touches nothing on disk.
        const QString name = value.toString().trimmed();
        if (name == fileName(index)) {
            return true;
        }
        // rename() would move a folder onto an empty one of the same name on some systems: refuse it first.
        const bool taken = !name.isEmpty() && QFileInfo::exists(QDir(filePath(parent(index))).filePath(name));
        // The order matters: the base class does the real rename, and the || chain reaches it
        // after all the checks on the name have passed.
        if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String("..") ||
            taken || !QFileSystemModel::setData(index, name, role)) {
            dialogs().message(QStringLiteral("提示"), TOutDirForm::cannotRename(name), Dialogs::Icon::Warning,
                              Dialogs::Buttons::Ok);
            return false;
        }
        return true;
    }
};

// "/a/b//" becomes "/a/b", while "/" stays, as the loop stops at one character.
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

} // namespace

QString TOutDirForm::cannotCreate(const QString& path) {
    return QStringLiteral("文件夹 ") + path + QStringLiteral(" 不能创建！");
}

QString TOutDirForm::cannotRename(const QString& name) {
    return QStringLiteral("文件夹不能改名为“") + name + QStringLiteral("”：这个名字已被占用或不能用作文件夹名。");
}

TOutDirForm::TOutDirForm(const QString& folder, QWidget* parent)
    : QDialog(parent), m_model(new FolderTreeModel(this)), m_tree(new QTreeView(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)), m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_new(new QPushButton(QStringLiteral("新建..."), this)) {
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(Caption);
    setFont(Fonts::chinese(10));
    resize(360, 420);

    // The model is read-only by default and would then offer no editing of names.
    m_model->setReadOnly(false); // renaming in place
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setRootPath(QString()); // the computer level: the drives, "/" here

    m_tree->setObjectName(QStringLiteral("ShellTreeView1"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Column 0 holds the name; the others (size, type, date) are of no use for choosing a folder.
    for (int column = 1; column < m_model->columnCount(); ++column) {
        m_tree->hideColumn(column);
    }
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

    m_ok->setObjectName(QStringLiteral("sButton1"));
    m_cancel->setObjectName(QStringLiteral("sButton2"));
    m_new->setObjectName(QStringLiteral("sButton3"));
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TOutDirForm::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, &TOutDirForm::pressNew);

    selectFolder(folder);
    // Read back from the tree instead of copied from the argument, so that it has the same form as
    // the value pressOk() compares. "/home/u/mp3/" is kept as "/home/u/mp3". It is empty when the
    // folder does not exist, and then any valid choice counts as new.
    m_opened = selectedFolder();
}

TOutDirForm::~TOutDirForm() = default;

QModelIndex TOutDirForm::indexOf(const QString& path) const {
    // Separators, "." and ".." parts and a trailing "/" are evened out before the lookup.
    const QString clean = withoutTrailingSeparator(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    if (clean.isEmpty() || !QFileInfo(clean).isDir()) {
        return {};
    }
    return m_model->index(clean);
}

bool TOutDirForm::selectFolder(const QString& path) {
    const QModelIndex index = indexOf(path);
    if (!index.isValid()) {
        // The former selection stays when the path is not a folder.
        return false;
    }
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        m_tree->expand(above);
    }
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    return true;
}

QString TOutDirForm::selectedFolder() const {
    const QModelIndex index = m_tree->currentIndex();
    // In Qt the current item and the selected item are separate: an index can be current without
    // being selected, so both are asked.
    if (!index.isValid() || !m_tree->selectionModel()->isSelected(index)) {
        return {};
    }
    return withoutTrailingSeparator(m_model->filePath(index));
}

void TOutDirForm::pressOk() {
    const QString selected = selectedFolder();
    // The disk is asked again, since the folder may have been removed after the tree showed it.
    if (selected.isEmpty() || !QFileInfo(selected).isDir()) {
        dialogs().message(QStringLiteral("提示"), ChooseAFolder, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        return;
    }
    if (selected == m_opened) {
        // Nothing new was chosen: the frame keeps its folder, as after "取消".
        reject();
        return;
    }
    // The root already ends in "/"; a second one would give "//".
    m_chosen = selected == QLatin1String("/") ? selected : selected + u'/';
    settings().writeString(voiceout::Section, voiceout::OutPath, m_chosen);
    accept();
}

void TOutDirForm::pressNew() {
    const QModelIndex parentIndex = m_tree->currentIndex();
    if (!parentIndex.isValid()) {
        dialogs().message(QStringLiteral("提示"), ChooseAFolder, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        return;
    }
    const QString parentPath = withoutTrailingSeparator(m_model->filePath(parentIndex));
    const QDir parentDir(parentPath);
    QString name;
    // Takes the lowest free number: with 1 and 3 in use, the new folder gets 2.
    for (int n = 1;; ++n) {
        name = NewFolderName + QString::number(n);
        if (!QFileInfo::exists(parentDir.filePath(name))) {
            break;
        }
    }
    // A parent that has vanished gives an invalid index, and so ends in the same message as a
    // failed mkdir().
    const QModelIndex made = QFileInfo(parentPath).isDir() ? m_model->mkdir(parentIndex, name) : QModelIndex();
    if (!made.isValid()) {
        dialogs().message(QStringLiteral("提示"), cannotCreate(parentDir.filePath(name)), Dialogs::Icon::Warning,
                          Dialogs::Buttons::Ok);
        return;
    }
    m_tree->expand(parentIndex);
    m_tree->setCurrentIndex(made);
    m_tree->scrollTo(made);
    // The folder is already on disk when the editor opens. Leaving the editor, or a name that
    // setData() refuses, keeps it under its numbered name.
    m_tree->edit(made);
}

std::optional<QString> TOutDirForm::choose(const QString& folder, QWidget* over) {
    TOutDirForm form(folder, over);
    if (over != nullptr) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        // Half the dialog's size is taken off the centre to get its top left corner. At 360 by
        // 420, a centre of (800, 500) puts it at (620, 290).
        form.move(centre - QPoint(form.width() / 2, form.height() / 2));
    }
    if (dialogs().showModal(form) != QDialog::Accepted || form.chosenFolder().isEmpty()) {
        return std::nullopt;
    }
    return form.chosenFolder();
}

} // namespace lb
