#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lb {

// The output folder of the frames that make files ("MP3制作", "阅读翻译"): the folder box, "打开文件夹"
// (the folder in the desktop's file browser) and "设置" (the output-folder dialog TOutDirForm, centred over
// the work area, which stores the new folder as "OutPath" of section "VoiceOut").
class OutputFolderRow : public QWidget {
    Q_OBJECT
public:
    explicit OutputFolderRow(QWidget* parent = nullptr);

    // The frame's start: the root folder of "OutPath" (the learner's music folder + "灵鸟日语MP3" when it
    // is not set, or names a Windows drive), made when missing, shown in the folder box.
    void showStoredFolder();
    QString folder() const;
    void setFolder(const QString& folder);
    // The dialog of "设置" is centred over this widget (the frame, which fills the work area); the window
    // when none is given.
    void setCentreOver(QWidget* widget) { m_centreOver = widget; }

    // The buttons, as the learner presses them.
    void openFolder();
    void chooseFolder();

    QLineEdit* folderBox() const { return m_folderBox; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* chooseButton() const { return m_choose; }

Q_SIGNALS:
    void folderChanged(const QString& folder);

private:
    QLineEdit* m_folderBox;
    QPushButton* m_open;
    QPushButton* m_choose;
    QPointer<QWidget> m_centreOver;
};

} // namespace lb
