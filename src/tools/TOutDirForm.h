#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QFileSystemModel;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace lb {

// "输出位置": where the MP3 maker and the reading frame put the files they make. A tree of the file system's
// folders from the computer level down, opened at the frame's folder. "确定" takes the chosen folder (the
// root "/" as it is, any other folder with "/" appended), stores it as "OutPath" of section "VoiceOut" and
// closes; "取消" closes; "新建..." makes "新建文件夹1" (or 2, 3, ... the first free name) inside the chosen
// folder, chooses it and starts renaming it in place.
class TOutDirForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("输出位置");
    static inline const QString NewFolderName = QStringLiteral("新建文件夹");
    static inline const QString ChooseAFolder = QStringLiteral("请选择一个文件夹！");
    // "文件夹 " + path + " 不能创建！"
    static QString cannotCreate(const QString& path);
    // A folder could not be renamed to the name typed.
    static QString cannotRename(const QString& name);

    explicit TOutDirForm(const QString& folder, QWidget* parent = nullptr);
    ~TOutDirForm() override;

    // "设置" of a frame: the dialog over `over` (the main window's work area), modal. The folder chosen and
    // stored, or nothing when the learner closed it without a new choice.
    static std::optional<QString> choose(const QString& folder, QWidget* over);

    // The folder chosen with "确定" ("/" or the path with "/" appended); empty until then.
    const QString& chosenFolder() const { return m_chosen; }
    // The folder the tree has selected (no trailing "/"), empty when none is.
    QString selectedFolder() const;
    // Selects a folder as a click in the tree does, opening the branches above it. False when the tree
    // has no such folder.
    bool selectFolder(const QString& path);

    // The buttons, as the learner presses them (tests call them the same way).
    void pressOk();
    void pressNew();

    QTreeView* tree() const { return m_tree; }
    QFileSystemModel* model() const { return m_model; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* newButton() const { return m_new; }

private:
    QModelIndex indexOf(const QString& path) const;

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_new;
    QString m_opened; // the folder selected when the dialog opened
    QString m_chosen;
};

} // namespace lb
