#pragma once

#include "storage/TextCipher.h"
#include "workbook/ImportEngine.h"
#include "workbook/ImportLayout.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace lb {

namespace workbook {
class SheetLoader;
class SheetModel;
} // namespace workbook
namespace import {
class ImportJob;
}

// The four import dialogs, written once: a workbook's sheet into a unit of the learner's library, in groups
// of a chosen size (TWordImportForm1, TSentenceImportForm1), or into one group (TWordImportForm2,
// TSentenceImportForm2). The learner chooses the file ("选择..."), the sheet ("工作表:"), sees the sheet in
// the grid with "记录数:", maps sheet columns to the library's fields (each list's first entry is empty:
// not mapped), may leave out the first row ("去掉首行"), and presses "导 入".
//
// The sheet is read on a worker (SheetLoader) and the import runs on another (ImportJob) in one
// transaction, the progress bar moving; "取 消" or the close box during the import rolls it back, and a
// failure leaves the library as it was, with a message. A finished import tells the library frame
// (imported()) and closes the dialog.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(Library library, import::ImportTarget target, QString userFile, TextCipher cipher,
                 QString unit, QString group, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The dialog for the library and the target (the classes below).
    static ImportDialog* make(Library library, import::ImportTarget target, const QString& userFile,
                              const TextCipher& cipher, const QString& unit, const QString& group,
                              QWidget* parent);

    // Shows the dialog modally, without waiting, centred on the given area (the main window's work area);
    // it deletes itself when it closes.
    void openCentredOn(const QWidget* area);

    bool isLoading() const;
    bool isImporting() const;
    workbook::SheetLoader& loader() const { return *m_loader; }
    lb::import::ImportJob* job() const { return m_job; }

Q_SIGNALS:
    // The import finished and was stored.
    void imported();
    // A chosen sheet was read into the grid, or could not be (then the grid is empty).
    void sheetShown();
    // An import was started: job() runs it.
    void importStarted();
    // The import ended: stored, cancelled or failed.
    void importEnded(lb::import::ImportStatus status);

public Q_SLOTS:
    void reject() override;

private:
    void buildControls();
    void chooseFile();         // sBitBtn1Click
    void loadSheet(int index); // sComboBox1Change and a new file
    void sheetLoaded();
    void importClicked(); // sBitBtn2Click
    void cancelClicked(); // sBitBtn3Click
    void importFinished();
    void resetMappings(int columns);
    void setImporting(bool importing);
    std::vector<int> mappedColumns() const;
    // A check's balloon (title "提示：", tail up and to the left) at the point of the control.
    void showBalloon(QWidget* at, QPoint point, const QString& text);

    const lb::import::ImportLayout& m_layout;
    const lb::import::ImportTarget m_target;
    const QString m_userFile;
    const TextCipher m_cipher;
    const QString m_unit;
    const QString m_group;

    QLineEdit* m_fileName = nullptr;    // sEdit1
    QPushButton* m_choose = nullptr;    // sBitBtn1
    QComboBox* m_sheets = nullptr;      // sComboBox1
    QSpinBox* m_perGroup = nullptr;     // sDecimalSpinEdit1 (into a unit)
    QCheckBox* m_skipFirst = nullptr;   // sCheckBox1
    QList<QComboBox*> m_mappings;       // sComboBox2..
    QTableView* m_grid = nullptr;       // sDBGrid1
    QLabel* m_footer = nullptr;         // "记录数:"
    QPushButton* m_import = nullptr;    // sBitBtn2
    QPushButton* m_cancel = nullptr;    // sBitBtn3
    QFrame* m_progressPanel = nullptr;  // sPanel6
    QProgressBar* m_progress = nullptr; // sProgressBar1

    workbook::SheetModel* m_model;
    std::unique_ptr<workbook::SheetLoader> m_loader;
    lb::import::ImportJob* m_job = nullptr;
    bool m_closeWhenEnded = false;
};

// Words into the chosen unit, in groups ("单词批量导入(单元)").
class TWordImportForm1 : public ImportDialog {
    Q_OBJECT
public:
    TWordImportForm1(const QString& userFile, const TextCipher& cipher, const QString& unit, QWidget* parent);
};

// Words into the chosen group ("单词批量导入(组)").
class TWordImportForm2 : public ImportDialog {
    Q_OBJECT
public:
    TWordImportForm2(const QString& userFile, const TextCipher& cipher, const QString& unit,
                     const QString& group, QWidget* parent);
};

// Sentences into the chosen unit, in groups ("句子批量导入(单元)").
class TSentenceImportForm1 : public ImportDialog {
    Q_OBJECT
public:
    TSentenceImportForm1(const QString& userFile, const TextCipher& cipher, const QString& unit,
                         QWidget* parent);
};

// Sentences into the chosen group ("句子批量导入(组)").
class TSentenceImportForm2 : public ImportDialog {
    Q_OBJECT
public:
    TSentenceImportForm2(const QString& userFile, const TextCipher& cipher, const QString& unit,
                         const QString& group, QWidget* parent);
};

} // namespace lb
