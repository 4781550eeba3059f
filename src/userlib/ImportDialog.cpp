/*
 * Runs a workbook import from choosing the file to storing its rows, as a chain of signals rather
 * than one blocking call. A chosen file or sheet goes to the loader, sheetLoaded fills the grid
 * and the mapping lists, and importClicked turns the lists into column numbers, checks them and
 * hands the sheet to a job. importFinished then closes the dialog or unlocks it for another try.
 * m_job is set only from the start of an import to its end, and closing, clicking and unlocking
 * all depend on it. The file name box holds the path that loading and checking use.
 */
#include "userlib/ImportDialog.h"

#include "ui/BalloonHint.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "userlib/Buttons.h"
#include "workbook/ImportJob.h"
#include "workbook/SheetLoader.h"
#include "workbook/SheetModel.h"
#include "workbook/Workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int kGridColumnWidth = 120;
constexpr int kLargestPerGroup = 100000;

QLabel* named(QLabel* label, const QString& name) {
    label->setObjectName(name);
    return label;
}

} // namespace

// The font must be set before buildControls, which copies the dialog's font to the grid header.
// m_layout is a reference to what importLayout returns, so that object has to live as long as the
// dialog.
ImportDialog::ImportDialog(Library library, import::ImportTarget target, QString userFile, TextCipher cipher,
                           QString unit, QString group, QWidget* parent)
    : QDialog(parent), m_layout(import::importLayout(library)), m_target(target),
      m_userFile(std::move(userFile)), m_cipher(std::move(cipher)), m_unit(std::move(unit)),
      m_group(std::move(group)), m_model(new workbook::SheetModel(this)),
      m_loader(std::make_unique<workbook::SheetLoader>()) {
    setWindowTitle(target == import::ImportTarget::Unit ? m_layout.unitDialogTitle
                                                        : m_layout.groupDialogTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    QFont face = Fonts::chinese();
    face.setPixelSize(16);
    setFont(face);
    setFixedSize(677, 532);
    buildControls();
    connect(m_loader.get(), &workbook::SheetLoader::loaded, this, &ImportDialog::sheetLoaded);
}

// The balloon is a shared object and no child of the dialog, so without this it could stay on
// screen after the control it points at is gone.
ImportDialog::~ImportDialog() {
    BalloonHint::shared().hideHint();
}

// The group is ignored when the target is a unit. The cast gives both branches of the conditional
// a common type, since the two classes are related only through ImportDialog.
ImportDialog* ImportDialog::make(Library library, import::ImportTarget target, const QString& userFile,
                                 const TextCipher& cipher, const QString& unit, const QString& group,
                                 QWidget* parent) {
    const bool intoUnit = target == import::ImportTarget::Unit;
    if (library == Library::Word) {
        return intoUnit ? static_cast<ImportDialog*>(new TWordImportForm1(userFile, cipher, unit, parent))
                        : new TWordImportForm2(userFile, cipher, unit, group, parent);
    }
    return intoUnit ? static_cast<ImportDialog*>(new TSentenceImportForm1(userFile, cipher, unit, parent))
                    : new TSentenceImportForm2(userFile, cipher, unit, group, parent);
}

// Builds the controls for both targets. Only a unit import gets the group-size box; for a group
// import m_perGroup stays null, and the methods that use it test for that.
void ImportDialog::buildControls() {
    const bool intoUnit = m_target == import::ImportTarget::Unit;

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("sEdit1"));
    m_fileName->setReadOnly(true);
    m_choose = formButton(QStringLiteral("sBitBtn1"), QStringLiteral("选择..."), this);
    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(new QLabel(m_layout.fileLabel, this));
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_choose);

    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("sComboBox1"));
    m_sheets->setMinimumWidth(140);
    auto* sheetRow = new QHBoxLayout();
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表:"), this));
    sheetRow->addWidget(m_sheets, 1);
    sheetRow->addSpacing(12);
    sheetRow->addWidget(new QLabel(QStringLiteral("单元名称:"), this));
    sheetRow->addWidget(named(new QLabel(m_unit, this), QStringLiteral("sLabel4")));
    if (intoUnit) {
        m_perGroup = new QSpinBox(this);
        m_perGroup->setObjectName(QStringLiteral("sDecimalSpinEdit1"));
        m_perGroup->setRange(import::kMinPerGroup, kLargestPerGroup);
        m_perGroup->setValue(import::kMinPerGroup);
        m_perGroup->setSingleStep(1);
        sheetRow->addSpacing(12);
        sheetRow->addWidget(new QLabel(m_layout.perGroupLabel, this));
        sheetRow->addWidget(m_perGroup);
    } else {
        sheetRow->addSpacing(12);
        sheetRow->addWidget(new QLabel(QStringLiteral("分组名称:"), this));
        sheetRow->addWidget(named(new QLabel(m_group, this), QStringLiteral("sLabel5")));
    }
    sheetRow->addStretch(1);

    m_skipFirst = new QCheckBox(import::skipFirstRowCaption(), this);
    m_skipFirst->setObjectName(QStringLiteral("sCheckBox1"));
    auto* hintRow = new QHBoxLayout();
    hintRow->addWidget(m_skipFirst);
    hintRow->addSpacing(12);
    hintRow->addWidget(new QLabel(import::mappingInstruction(), this), 1);

    auto* mappingRow = new QHBoxLayout();
    // One list per library field, in the layout's order. mappedColumns and the FieldNotMapped
    // balloon rely on list position and field number being the same. Names start at 2 because
    // sComboBox1 is the sheet list: field 0 gets sComboBox2.
    for (size_t f = 0; f < m_layout.fields.size(); ++f) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("sComboBox%1").arg(f + 2));
        combo->setMinimumWidth(64);
        mappingRow->addWidget(new QLabel(m_layout.fields[f].comboLabel, this));
        mappingRow->addWidget(combo, 1);
        m_mappings << combo;
    }

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("sDBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setFont(Fonts::japanese(11));
    m_grid->horizontalHeader()->setFont(font()); // the titles in the dialog's Chinese face
    m_grid->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    m_footer = named(new QLabel(workbook::recordCountFooter(0), this), QStringLiteral("RecordCountFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setMinimumWidth(kGridColumnWidth);

    m_progressPanel = new QFrame(this);
    m_progressPanel->setObjectName(QStringLiteral("sPanel6"));
    m_progressPanel->setFrameShape(QFrame::StyledPanel);
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("sProgressBar1"));
    auto* progressLayout = new QHBoxLayout(m_progressPanel);
    progressLayout->setContentsMargins(6, 2, 6, 2);
    progressLayout->addWidget(new QLabel(m_layout.progressCaption, m_progressPanel));
    progressLayout->addWidget(m_progress, 1);
    m_progressPanel->hide();

    m_import = formButton(QStringLiteral("sBitBtn2"), QStringLiteral("导 入"), this);
    m_cancel = formButton(QStringLiteral("sBitBtn3"), QStringLiteral("取 消"), this);
    auto* footerRow = new QHBoxLayout();
    footerRow->addWidget(m_footer);
    footerRow->addWidget(m_progressPanel, 1);
    footerRow->addStretch(0);
    footerRow->addWidget(m_import);
    footerRow->addWidget(m_cancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(fileRow);
    column->addLayout(sheetRow);
    column->addLayout(hintRow);
    column->addLayout(mappingRow);
    column->addWidget(m_grid, 1);
    column->addLayout(footerRow);

    // Gives each mapping list its blank entry before any file is chosen, so the lists are never
    // without a current entry.
    resetMappings(0);
    connect(m_choose, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    // activated fires only when the user picks an entry, even the one already shown, so refilling
    // the list in sheetLoaded starts no new load.
    connect(m_sheets, &QComboBox::activated, this, &ImportDialog::loadSheet);
    connect(m_import, &QPushButton::clicked, this, &ImportDialog::importClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ImportDialog::cancelClicked);
}

// The dialog must be created with new, and callers should not keep a plain pointer past its
// closing. show() returns at once, so the outcome arrives through the signals. For an area of 1000
// by 700 at the screen's origin the centre is (499, 349), and taking off (338, 266) puts the 677
// by 532 dialog at (161, 83). Without an area the position is left to the platform.
void ImportDialog::openCentredOn(const QWidget* area) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    if (area != nullptr) {
        const QRect onScreen(area->mapToGlobal(QPoint(0, 0)), area->size());
        move(onScreen.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

bool ImportDialog::isLoading() const {
    return m_loader->isLoading();
}

bool ImportDialog::isImporting() const {
    // The null test comes first because there is no job before the first import or after one has
    // ended.
    return m_job != nullptr && m_job->isRunning();
}

// ---- the workbook and its sheet

void ImportDialog::chooseFile() {
    // No path, or an empty one, leaves the present file, sheet and mappings untouched.
    const std::optional<QString> path =
        dialogs().openFile({QStringLiteral("打开"), QString(), QString(), workbook::fileDialogFilter()});
    if (!path || path->isEmpty()) {
        return;
    }
    // The box must hold the new path before loadSheet runs: loadSheet reads the path from it, and
    // sheetLoaded compares its result with it.
    m_fileName->setText(*path);
    loadSheet(0);
}

// The old sheet and its mappings are dropped before reading starts, so they cannot be imported
// under the new file's name. The import button stays off until sheetLoaded accepts a result. A
// list index of -1 (nothing chosen) is read as the first sheet.
void ImportDialog::loadSheet(int index) {
    resetMappings(0);
    m_model->clear();
    m_footer->setText(QStringLiteral("读取中..."));
    m_import->setEnabled(false);
    m_loader->load(m_fileName->text(), std::max(0, index));
}

void ImportDialog::sheetLoaded() {
    const workbook::SheetLoader::Loaded& loaded = m_loader->result();
    if (loaded.path != m_fileName->text()) {
        return; // an older file's sheet; the chosen file's load comes next
    }
    // If an import is running, the button stays off here and setImporting(false) turns it on
    // later.
    m_import->setEnabled(!isImporting());
    {
        const QSignalBlocker quiet(m_sheets);
        m_sheets->clear();
        m_sheets->addItems(loaded.sheetNames);
        // The list follows the sheet the loader reports, not the index that was asked for.
        m_sheets->setCurrentIndex(loaded.sheetIndex);
    }
    if (!loaded.ok) {
        // A file that is no workbook, or a damaged one: the grid stays empty, so nothing can be imported.
        m_model->clear();
        resetMappings(0);
        m_footer->setText(workbook::recordCountFooter(0));
        // The grid, lists and footer are already reset when the message appears, so nothing of the
        // earlier sheet stands behind it.
        dialogs().warn(loaded.problem.message);
        Q_EMIT sheetShown();
        return;
    }
    m_model->setSheet(loaded.sheet);
    // Mappings chosen for the earlier sheet are discarded, even when the new sheet has the same
    // columns.
    resetMappings(loaded.sheet.columnCount());
    m_footer->setText(workbook::recordCountFooter(loaded.sheet.rowCount()));
    if (m_model->rowCount() > 0) {
        m_grid->setCurrentIndex(m_model->index(0, 0));
    }
    m_grid->scrollToTop();
    Q_EMIT sheetShown();
}

// The blank entry takes index 0 and the column names follow from index 1; mappedColumns depends on
// this order.
void ImportDialog::resetMappings(int columns) {
    const QStringList names = workbook::stagingColumnNames(columns);
    for (QComboBox* combo : m_mappings) {
        combo->clear();
        combo->addItem(QString()); // not mapped
        combo->addItems(names);
        combo->setCurrentIndex(0);
    }
}

// Returns one entry per library field, in field order, with -1 for a field that is not mapped. If
// the first and third of three lists are set and the second is blank, the middle entry is -1. The
// column number comes from the entry's caption, so captions must be ones stagingColumnIndex can
// read back. Two lists naming the same column are passed on as they are.
std::vector<int> ImportDialog::mappedColumns() const {
    std::vector<int> columns;
    for (const QComboBox* combo : m_mappings) {
        columns.push_back(combo->currentIndex() > 0 ? workbook::stagingColumnIndex(combo->currentText())
                                                    : -1);
    }
    return columns;
}

// ---- the import

void ImportDialog::showBalloon(QWidget* at, QPoint point, const QString& text) {
    // The point is in the control's own coordinates, while the balloon is placed on the screen.
    BalloonHint::shared().showHint(QStringLiteral("提示："), text, at->mapToGlobal(point),
                                   BalloonHint::Direction::UpLeft);
}

void ImportDialog::importClicked() {
    // A second job would replace m_job while the first still runs, and during a load the model has
    // been cleared.
    if (isImporting() || isLoading()) {
        return;
    }
    const workbook::Sheet& sheet = m_model->sheet();
    const bool skip = m_skipFirst->isChecked();
    // A sheet of 10 rows counts as 9 when the first is skipped; an empty sheet stays at 0 instead
    // of going to -1.
    const int rows = std::max(0, sheet.rowCount() - (skip ? 1 : 0));
    const std::vector<int> columns = mappedColumns();
    // The check gets the count without the skipped row, so a sheet holding only a heading row
    // counts as having no rows. Each result but Passed shows its message and returns before a job
    // exists, leaving the dialog ready for correction.
    const import::ImportCheckResult check =
        import::checkImport(m_layout, m_target, m_fileName->text(), rows, columns);
    switch (check.check) {
    case import::ImportCheck::Passed:
        break;
    case import::ImportCheck::NoFile: {
        // The word dialog into a unit points half-way down the button; the others at its top edge.
        const bool down = m_layout.library == Library::Word && m_target == import::ImportTarget::Unit;
        showBalloon(m_choose, QPoint(m_choose->width() / 3, down ? m_choose->height() / 2 : 0),
                    check.message);
        return;
    }
    case import::ImportCheck::NoRows:
        dialogs().inform(check.message);
        return;
    case import::ImportCheck::FieldNotMapped: {
        // check.field serves as the index of the mapping list, which works because the lists stand
        // in field order.
        QComboBox* combo = m_mappings.value(check.field);
        showBalloon(combo, QPoint(combo->width() / 3, 0), check.message);
        return;
    }
    }

    import::ImportRequest request;
    request.library = m_layout.library;
    request.unit = m_unit;
    request.group = m_target == import::ImportTarget::Group ? m_group : QString();
    // A group import has no size box, so the minimum only fills the field there.
    request.perGroup = m_perGroup != nullptr ? m_perGroup->value() : import::kMinPerGroup;
    request.skipFirstRow = skip;
    request.columns = columns;
    // The dialog is the job's parent, but importFinished normally disposes of the job earlier.
    // Both signals are connected before start() so that none is missed.
    m_job = new import::ImportJob(m_userFile, m_cipher, sheet, request, this);
    connect(m_job, &import::ImportJob::progress, this, [this](int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    connect(m_job, &import::ImportJob::finished, this, &ImportDialog::importFinished);
    // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1. The job's
    // first progress signal replaces this range with its own total.
    m_progress->setRange(0, std::max(1, rows));
    m_progress->setValue(0);
    // The controls are locked before the work begins. importStarted comes after m_job is set and
    // before start(), so a listener can still connect to job() in time.
    setImporting(true);
    Q_EMIT importStarted();
    m_job->start();
}

// Locks or unlocks whatever could change the import's input. The cancel button is left out on
// purpose, since it is the way to stop a running import.
void ImportDialog::setImporting(bool importing) {
    BalloonHint::shared().hideHint();
    m_progressPanel->setVisible(importing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_choose, m_sheets, m_skipFirst, m_grid, m_import}) {
        w->setEnabled(!importing);
    }
    for (QComboBox* combo : m_mappings) {
        combo->setEnabled(!importing);
    }
    if (m_perGroup != nullptr) {
        m_perGroup->setEnabled(!importing);
    }
}

void ImportDialog::importFinished() {
    // The result is copied before the job is given up. deleteLater is used because this slot
    // answers the job's own signal, and deleting the sender at once could pull it away during its
    // call. With m_job null, isImporting() is false in all that follows, so the dialog can close.
    const import::ImportResult result = m_job->result();
    m_job->deleteLater();
    m_job = nullptr;
    switch (result.status) {
    case import::ImportStatus::Done:
        // The controls stay locked on this path because the dialog is about to close. Listeners
        // hear imported() and importEnded() before accept(), while the dialog still exists.
        dialogs().inform(m_layout.finished);
        m_progressPanel->hide();
        Q_EMIT imported();
        Q_EMIT importEnded(result.status);
        accept();
        return;
    case import::ImportStatus::Cancelled:
    case import::ImportStatus::Failed:
        // The technical detail goes to the log only; the user sees the problem's message below.
        if (!result.problem.detail.isEmpty()) {
            qWarning("import: %s", qUtf8Printable(result.problem.detail));
        }
        setImporting(false);
        if (result.status == import::ImportStatus::Cancelled) {
            dialogs().inform(result.problem.message);
        } else {
            dialogs().warn(result.problem.message);
        }
        Q_EMIT importEnded(result.status);
        // Set when the user asked to close during the import. Otherwise the dialog stays open with
        // its sheet and mappings, ready for another try. If the import ends as Done despite the
        // request, accept() above closes the dialog.
        if (m_closeWhenEnded) {
            QDialog::reject();
        }
        return;
    }
}

void ImportDialog::cancelClicked() {
    reject();
}

// The cancel button, the Escape key and the close box all arrive here. During an import the dialog
// stays visible, which makes QDialog ignore the close event, and importFinished closes it later.
// Closing at once would destroy the job's parent while the job runs.
void ImportDialog::reject() {
    if (isImporting()) {
        // The import rolls back; the dialog closes once it has.
        m_closeWhenEnded = true;
        // The button is not enabled again, because from here each outcome of the import closes the
        // dialog.
        m_cancel->setEnabled(false);
        m_job->cancel();
        return;
    }
    QDialog::reject();
}

// ---- the four dialogs

TWordImportForm1::TWordImportForm1(const QString& userFile, const TextCipher& cipher, const QString& unit,
                                   QWidget* parent)
    : ImportDialog(Library::Word, import::ImportTarget::Unit, userFile, cipher, unit, QString(), parent) {
    // The base constructor has already built the dialog for the library and target passed to it;
    // these classes add only their object name.
    setObjectName(QStringLiteral("WordImportForm1"));
}

TWordImportForm2::TWordImportForm2(const QString& userFile, const TextCipher& cipher, const QString& unit,
                                   const QString& group, QWidget* parent)
    : ImportDialog(Library::Word, import::ImportTarget::Group, userFile, cipher, unit, group, parent) {
    setObjectName(QStringLiteral("WordImportForm2"));
}

TSentenceImportForm1::TSentenceImportForm1(const QString& userFile, const TextCipher& cipher,
                                           const QString& unit, QWidget* parent)
    : ImportDialog(Library::Sentence, import::ImportTarget::Unit, userFile, cipher, unit, QString(), parent) {
    // The empty group name is not shown: a unit import has the size box in place of the group
    // label, and its request carries no group.
    setObjectName(QStringLiteral("SentenceImportForm1"));
}

TSentenceImportForm2::TSentenceImportForm2(const QString& userFile, const TextCipher& cipher,
                                           const QString& unit, const QString& group, QWidget* parent)
    : ImportDialog(Library::Sentence, import::ImportTarget::Group, userFile, cipher, unit, group, parent) {
    setObjectName(QStringLiteral("SentenceImportForm2"));
}

} // namespace lb
