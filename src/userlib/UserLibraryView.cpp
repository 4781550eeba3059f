/*
 * Runs the editor of a learner's library: a grid of items, the lists of units and groups, and an
 * entry form. Data flows from unit to group to items, each level starting the timer of the next,
 * and Timer3Timer() ends the chain by filling the form. Changes made through NameList are silent,
 * so the methods that add, rename or delete a name start the right timer themselves. EditMode and
 * EditStartText are set on entering the entry state and decide in saveClicked() whether a row is
 * added or updated, after which showSaved() returns to browsing.
 */
#include "userlib/UserLibraryView.h"

#include "storage/UserGroupModel.h"
#include "ui/BalloonHint.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "userlib/EntryForm.h"
#include "userlib/GroupGrid.h"
#include "userlib/ImportDialog.h"
#include "userlib/NameList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

namespace {

// The search box's hint: the fields it looks into.
QString searchHint(const UserLibraryLayout& layout) {
    QStringList captions;
    for (const LibraryField& f : layout.fields) {
        if (f.searchable) {
            captions << f.caption;
        }
    }
    return QStringLiteral("查找：输入%1中的文字").arg(captions.join(u'、'));
}

// Where "修改" puts the focus: a word's kanji; a sentence's meaning, the part one usually corrects.
int editFocusField(const UserLibraryLayout& layout) {
    return layout.library == Library::Sentence ? layout.meaningField : 0;
}

} // namespace

// The library and the model are given the member m_cipher, not the argument, which may be a
// temporary: a reference they keep would stay valid. Members are initialised in the order of their
// declaration, so m_cipher has to stay declared before m_library. The layout and the database are
// held by reference and must outlive the view.
UserLibraryView::UserLibraryView(const UserLibraryLayout& layout, const Database& user,
                                   const TextCipher& cipher, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_user(user), m_cipher(cipher), m_library(user, layout, m_cipher),
      m_model(new UserGroupModel(user, layout, m_cipher, this)) {
    // The controls come first, because updateButtons() below reads the lists and the grid and sets
    // the buttons.
    buildControls();
    connect(&Timer1, &Timer::timeout, this, &UserLibraryView::Timer1Timer);
    connect(&Timer2, &Timer::timeout, this, &UserLibraryView::Timer2Timer);
    connect(&Timer3, &Timer::timeout, this, &UserLibraryView::Timer3Timer);
    updateButtons();
}

UserLibraryView::~UserLibraryView() {
    // The balloon is a shared object and not part of this view, so it is hidden here lest it stay
    // on screen after the box it points at is gone.
    BalloonHint::shared().hideHint();
}

void UserLibraryView::buildControls() {
    // The grid with its search box and the two lists each get a panel of their own, so
    // setEntryState() can lock or free a whole area with one call.
    m_gridPanel = new QWidget(this);
    m_gridPanel->setObjectName(QStringLiteral("sPanel1"));
    m_search = new QLineEdit(m_gridPanel);
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_search->setPlaceholderText(searchHint(m_layout));
    m_search->setClearButtonEnabled(true);
    m_search->setFont(Fonts::japanese(11));
    m_grid = new GroupGrid(m_layout, m_model, m_gridPanel);
    auto* gridLayout = new QVBoxLayout(m_gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_search);
    gridLayout->addWidget(m_grid, 1);

    m_listPanel = new QWidget(this);
    m_listPanel->setObjectName(QStringLiteral("sPanel2"));
    m_units = new NameList({m_layout.unitCaption, QStringLiteral("sListBox1"),
                            QStringLiteral("sSpeedButton1"), QStringLiteral("sSpeedButton2"),
                            QStringLiteral("sSpeedButton3"), QStringLiteral("sSpeedButton12")},
                           m_listPanel);
    m_groups = new NameList({m_layout.groupCaption, QStringLiteral("sListBox2"),
                             QStringLiteral("sSpeedButton4"), QStringLiteral("sSpeedButton5"),
                             QStringLiteral("sSpeedButton6"), QStringLiteral("sSpeedButton13")},
                            m_listPanel);
    auto* lists = new QHBoxLayout(m_listPanel);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(m_units);
    lists->addWidget(m_groups);

    m_entry = new EntryForm(m_layout, this);

    auto* lower = new QHBoxLayout();
    // The lists take a little more than half the width the frame is given; the entry form the rest.
    lower->addWidget(m_listPanel, 5);
    lower->addWidget(m_entry, 4);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_gridPanel, 1);
    column->addLayout(lower, 1);

    connect(m_search, &QLineEdit::textChanged, this, &UserLibraryView::filterChanged);
    connect(m_grid, &GroupGrid::currentIdChanged, this, &UserLibraryView::showCurrentItem);
    // A choice only starts the timer; the database is read after the list has finished handling
    // the click or key.
    connect(m_units, &NameList::chosen, this, [this] { Timer2.start(); });
    connect(m_groups, &NameList::chosen, this, [this] { Timer3.start(); });

    connect(m_entry->addButton(), &QPushButton::clicked, this, &UserLibraryView::addClicked);
    connect(m_entry->editButton(), &QPushButton::clicked, this, &UserLibraryView::editClicked);
    connect(m_entry->deleteButton(), &QPushButton::clicked, this, &UserLibraryView::deleteClicked);
    connect(m_entry->saveButton(), &QPushButton::clicked, this, &UserLibraryView::saveClicked);
    connect(m_entry->cancelButton(), &QPushButton::clicked, this, &UserLibraryView::cancelClicked);

    connect(m_units->addButton(), &QPushButton::clicked, this, &UserLibraryView::addUnit);
    connect(m_units->renameButton(), &QPushButton::clicked, this, &UserLibraryView::renameUnit);
    connect(m_units->removeButton(), &QPushButton::clicked, this, &UserLibraryView::deleteUnit);
    connect(m_units->importButton(), &QPushButton::clicked, this,
            [this] { openImport(import::ImportTarget::Unit); });
    connect(m_groups->addButton(), &QPushButton::clicked, this, &UserLibraryView::addGroup);
    connect(m_groups->renameButton(), &QPushButton::clicked, this, &UserLibraryView::renameGroup);
    connect(m_groups->removeButton(), &QPushButton::clicked, this, &UserLibraryView::deleteGroup);
    connect(m_groups->importButton(), &QPushButton::clicked, this,
            [this] { openImport(import::ImportTarget::Group); });
}

// The browse state is set before the first read, so the form is read-only and the lists are usable
// even when the chain stops early because there are no units or the read fails.
void UserLibraryView::Start() {
    setEntryState(false);
    Timer1.start();
}

QString UserLibraryView::currentUnit() const {
    return m_units->currentName();
}

QString UserLibraryView::currentGroup() const {
    return m_groups->currentName();
}

void UserLibraryView::report(const Problem& problem) const {
    if (!problem.detail.isEmpty()) {
        qWarning("user library: %s", qUtf8Printable(problem.detail));
    }
    dialogs().warn(problem.message);
}

// ---- the load chain

void UserLibraryView::Timer1Timer() {
    // Stopping comes first and makes the timer a one-shot: the step cannot fire again while a
    // message from report() is on screen.
    Timer1.stop();
    Outcome<QStringList> units = m_library.units();
    if (!units) {
        report(units.problem());
        return;
    }
    if (units->isEmpty()) {
        return; // the lists stay as they are; the learner can add a unit
    }
    m_units->setNames(*units);
    // choose() does not emit `chosen`, so the next step of the chain is started by hand below.
    m_units->choose(0);
    updateButtons();
    Timer2.start();
}

void UserLibraryView::Timer2Timer() {
    Timer2.stop();
    Outcome<QStringList> groups = m_library.groups(currentUnit());
    if (!groups) {
        report(groups.problem());
        return;
    }
    // A unit without groups shows none, rather than the groups of the unit chosen before it: a word saved
    // there would go into another unit's group.
    m_groups->setNames(*groups);
    // With no group there is nothing to wait for: the last step runs at once with an empty group
    // name and brings the grid, the form and the buttons into line with the empty list.
    if (groups->isEmpty()) {
        Timer3Timer();
        return;
    }
    m_groups->choose(0);
    // The buttons for the new group are set now, before its items are read.
    updateButtons();
    Timer3.start();
}

void UserLibraryView::Timer3Timer() {
    Timer3.stop();
    // A failed read is told, but the step goes on, so that the form and the buttons match whatever
    // the model now holds.
    if (Outcome<> read = m_model->setGroup(currentGroup()); !read) {
        report(read.problem());
    }
    m_grid->selectRow(0);
    // Called directly as well, so the form is refreshed even when selecting the row gives no
    // change signal.
    showCurrentItem();
    updateButtons();
}

// An empty grid clears the form. Otherwise the browse state copies the current row into the boxes,
// or blanks them when no row is current. In the entry state, with rows in the grid, the boxes are
// left alone, so a signal from the grid cannot overwrite what the learner is typing.
void UserLibraryView::showCurrentItem() {
    if (m_model->rowCount() == 0) {
        m_entry->clear();
    } else if (!m_entryState) {
        const QModelIndex current = m_grid->currentIndex();
        m_entry->setTexts(current.isValid() ? m_model->itemAt(current.row()).texts : QStringList());
    }
    updateButtons();
}

void UserLibraryView::filterChanged(const QString& text) {
    // The id is kept rather than the row number, because filtering moves the rows. An item with id
    // 42 on row 5 may stand on row 1 afterwards and is still found; if the filter hides it, the
    // first row is taken.
    const qint64 shown = m_grid->currentId();
    m_model->setFilter(text);
    if (!m_grid->selectId(shown)) {
        m_grid->selectRow(0);
    }
    showCurrentItem();
}

// ---- browse and entry states

void UserLibraryView::updateButtons() {
    // Each call works out the buttons again from the lists, the grid and m_entryState, so it has
    // to follow every change of these. An empty name stands for no chosen unit or group. The
    // units' add button is not touched: it needs nothing chosen, and an empty library gets its
    // first unit through it.
    const bool hasUnit = !currentUnit().isEmpty();
    const bool hasGroup = !currentGroup().isEmpty();
    // The id 0 stands for no current item.
    const bool hasItem = m_grid->currentId() != 0;
    m_entry->addButton()->setEnabled(!m_entryState && hasGroup);
    m_entry->editButton()->setEnabled(!m_entryState && hasItem);
    m_entry->deleteButton()->setEnabled(!m_entryState && hasItem);
    m_entry->saveButton()->setEnabled(m_entryState);
    m_entry->cancelButton()->setEnabled(m_entryState);
    m_units->renameButton()->setEnabled(hasUnit);
    // The last unit cannot be removed: with two units the button is on, and after one deletion the
    // count is 1 and it goes off.
    m_units->removeButton()->setEnabled(m_units->count() > 1);
    m_units->importButton()->setEnabled(hasUnit);
    m_groups->addButton()->setEnabled(hasUnit);
    m_groups->renameButton()->setEnabled(hasGroup);
    m_groups->removeButton()->setEnabled(hasGroup);
    m_groups->importButton()->setEnabled(hasGroup);
}

void UserLibraryView::setEntryState(bool entry) {
    // Set before anything else, because updateButtons() at the end reads it.
    m_entryState = entry;
    // Locking both panels keeps the unit, the group and the grid row out of the learner's reach
    // while an entry is open, so saveClicked() can still ask the lists where the entry belongs. A
    // disabled parent disables its children in Qt, so updateButtons() need not consider the entry
    // state for the list buttons.
    m_gridPanel->setEnabled(!entry);
    m_listPanel->setEnabled(!entry);
    m_entry->setWritable(entry);
    if (!entry) {
        BalloonHint::shared().hideHint();
    }
    updateButtons();
}

void UserLibraryView::addClicked() {
    if (currentGroup().isEmpty()) {
        return;
    }
    // The entry state comes before the clearing: from here on showCurrentItem() no longer copies
    // the grid's current item into the boxes.
    setEntryState(true);
    m_entry->clear();
    EditMode = lb::EditMode::Adding;
    // An empty start value keeps the row of an earlier edit out of planSave().
    EditStartText = {};
    m_entry->focusBox(0);
}

void UserLibraryView::editClicked() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // The item is taken from the model rather than from the boxes, so the edit starts from the row
    // as the model holds it.
    const UserItem item = m_model->itemAt(current.row());
    setEntryState(true);
    m_entry->setTexts(item.texts);
    EditMode = lb::EditMode::Editing;
    // The remembered id decides in saveClicked() which row is updated, whatever row the grid then
    // has.
    EditStartText = m_library.beginEdit(item);
    m_entry->focusBox(editFocusField(m_layout));
}

void UserLibraryView::cancelClicked() {
    // The state has to change first, because showCurrentItem() fills the boxes from the grid only
    // while browsing.
    setEntryState(false);
    m_entry->clear();
    // Back on the group's last row, as after any entry that was not stored.
    m_grid->selectRow(m_model->rowCount() - 1);
    showCurrentItem();
    m_entry->focusBox(0);
}

// Checks, asks, stores and shows, in that order. Each early return leaves the entry state on and
// the boxes as typed, so the learner can correct the entry and save again, or give up with the
// cancel button.
void UserLibraryView::saveClicked() {
    const QString unit = currentUnit();
    const QString group = currentGroup();
    Outcome<SavePlan> plan = m_library.planSave(EditMode, group, m_entry->texts(), EditStartText);
    if (!plan) {
        report(plan.problem());
        return;
    }
    // A failed check is no error of the database: the focus goes to the box concerned, with a
    // balloon when the check supplies a text for it.
    if (!plan->check.passed()) {
        m_entry->focusBox(plan->check.focusField);
        if (!plan->check.balloon.isEmpty()) {
            m_entry->showBalloon(plan->check.focusField, plan->check.balloon);
        }
        return;
    }
    // A duplicate is no bar to saving; the question is put only when the plan calls for it, and a
    // yes goes on to store the entry.
    if (plan->askDuplicate && !dialogs().ask(plan->question)) {
        return; // still in the entry state, with what was typed
    }
    if (EditMode == lb::EditMode::Adding) {
        // The texts stored are those of the plan, not a second reading of the boxes, so what was
        // checked is what is written.
        Outcome<qint64> added = m_library.addItem(unit, group, plan->texts);
        if (!added) {
            report(added.problem());
            return;
        }
        showSaved(*added, true);
    } else {
        if (Outcome<> updated = m_library.updateItem(EditStartText.id, unit, group, plan->texts); !updated) {
            report(updated.problem());
            return;
        }
        showSaved(EditStartText.id, false);
    }
    // This has to follow showSaved(), which leaves the entry state and so enables the button: a
    // disabled button cannot take the focus. The next entry can then be started from the keyboard.
    m_entry->addButton()->setFocus(Qt::OtherFocusReason);
}

void UserLibraryView::showSaved(qint64 id, bool added) {
    setEntryState(false);
    // A new row is not in the model yet, so the group is read again; an edited one is already
    // there and is refreshed alone. If the reading fails, that is told, though the item itself has
    // been stored.
    if (added) {
        if (Outcome<> read = m_model->reload(); !read) {
            report(read.problem());
        }
    } else {
        m_model->refreshRow(id);
    }
    // With 食 in the search box, a newly saved 水 may be hidden and the first selectId() fails.
    // Clearing the box runs filterChanged() at once, which lifts the filter, so the second
    // selectId() can find the row.
    if (!m_grid->selectId(id) && !m_model->filter().isEmpty()) {
        m_search->clear(); // the saved row does not match the search: show the whole group again
        m_grid->selectId(id);
    }
    showCurrentItem();
}

void UserLibraryView::deleteClicked() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !dialogs().ask(userlib::deleteItemQuestion())) {
        return;
    }
    // The row number is taken out of the index now, because a QModelIndex should not be used after
    // the model has been read again. If row 2 of rows 0 to 4 is deleted, the old row 3 moves up to
    // 2 and is the one selected below.
    const int row = current.row();
    if (Outcome<> deleted = m_library.deleteItem(m_model->idAt(row)); !deleted) {
        report(deleted.problem());
        return;
    }
    // The item is already deleted here, so a failed reading is told and the selection is still
    // renewed.
    if (Outcome<> read = m_model->reload(); !read) {
        report(read.problem());
    }
    m_grid->selectRow(row); // the next row, or the new last one
    showCurrentItem();
}

// ---- units and groups

std::optional<NameChange>
UserLibraryView::askForName(const userlib::Prompt& prompt,
                             const std::function<Outcome<NameChange>(const QString&)>& change) {
    // Each turn asks for a name and tries the change at once. Cancelling or a failure ends the
    // loop with nothing, a result that wants another name goes round again, and any other result
    // ends it, with the change if it was made.
    for (;;) {
        const std::optional<QString> name = dialogs().prompt(prompt.caption, prompt.label, QString());
        if (!name) {
            return std::nullopt;
        }
        Outcome<NameChange> result = change(*name);
        if (!result) {
            report(result.problem());
            return std::nullopt;
        }
        // The message is shown before the loop decides, so the learner knows why the prompt comes
        // back or why the name was refused.
        if (!result->message.isEmpty()) {
            dialogs().inform(result->message);
        }
        if (!result->reprompt()) {
            return result->done() ? std::optional<NameChange>(*result) : std::nullopt;
        }
    }
}

bool UserLibraryView::confirmDelete(const QString& name, const std::function<Outcome<NameChange>()>& change,
                                     NameChange& done) {
    // With no name there is nothing to delete, and the question is not even put.
    if (name.isEmpty() || !dialogs().ask(userlib::deleteUnitOrGroupQuestion(name))) {
        return false;
    }
    Outcome<NameChange> result = change();
    if (!result) {
        report(result.problem());
        return false;
    }
    if (!result->done()) {
        dialogs().inform(result->message);
        return false;
    }
    // The caller's value is written only on success, so it may be read only after a true return.
    done = *result;
    return true;
}

void UserLibraryView::addUnit() {
    if (const auto change = askForName(userlib::addUnitPrompt(),
                                       [this](const QString& name) { return m_library.addUnit(name); })) {
        // The list shows the name the library reports back, not the string typed into the prompt.
        m_units->appendAndChoose(change->name);
        // Needed at once because the number of units has changed: with a second unit, removing
        // becomes possible.
        updateButtons();
        Timer2.start();
    }
}

void UserLibraryView::renameUnit() {
    // The old name is read before the prompt, and the change uses this copy each time the prompt
    // is repeated.
    const QString old = currentUnit();
    if (old.isEmpty()) {
        return;
    }
    if (const auto change = askForName(userlib::renameUnitPrompt(), [&](const QString& name) {
            return m_library.renameUnit(old, name);
        })) {
        m_units->replaceChosen(change->name);
        // Groups are looked up by the unit's name, so they are read again under the new one.
        Timer2.start();
    }
}

void UserLibraryView::deleteUnit() {
    const QString unit = currentUnit();
    NameChange done;
    if (confirmDelete(
            unit, [&] { return m_library.deleteUnit(unit); }, done)) {
        // The groups of the deleted unit go before another unit becomes current. updateButtons()
        // then finds no group and keeps the group buttons off until Timer2Timer() has read the
        // neighbour's groups.
        m_groups->clear();
        m_units->removeChosen();
        updateButtons();
        Timer2.start();
    }
}

void UserLibraryView::addGroup() {
    const QString unit = currentUnit();
    if (unit.isEmpty()) {
        return;
    }
    if (const auto change = askForName(userlib::addGroupPrompt(),
                                       [&](const QString& name) { return m_library.addGroup(unit, name); })) {
        m_groups->appendAndChoose(change->name);
        updateButtons();
        // The unit is the same and the list already has the new name, so only the last step of the
        // chain is run.
        Timer3.start();
    }
}

void UserLibraryView::renameGroup() {
    const QString unit = currentUnit();
    const QString old = currentGroup();
    if (old.isEmpty()) {
        return;
    }
    if (const auto change = askForName(userlib::renameGroupPrompt(), [&](const QString& name) {
            return m_library.renameGroup(unit, old, name);
        })) {
        m_groups->replaceChosen(change->name);
        // The model was filled under the old name; this step gives it the new one.
        Timer3.start();
    }
}

void UserLibraryView::deleteGroup() {
    const QString unit = currentUnit();
    const QString group = currentGroup();
    NameChange done;
    if (confirmDelete(
            group, [&] { return m_library.deleteGroup(unit, group); }, done)) {
        if (!done.groupKept) { // the unit's only group stays, emptied
            m_groups->removeChosen();
        }
        updateButtons();
        // Needed in both cases: either a neighbouring group is now chosen, or the same group is
        // still chosen and its items are gone.
        Timer3.start();
    }
}

void UserLibraryView::openImport(import::ImportTarget target) {
    const QString unit = currentUnit();
    // The group stays empty for an import into the unit, and the check below asks for a group only
    // when the import goes into one.
    const QString group = target == import::ImportTarget::Group ? currentGroup() : QString();
    if (unit.isEmpty() || (target == import::ImportTarget::Group && group.isEmpty())) {
        return;
    }
    // The dialog is given the path of the library file and not this view's connection.
    ImportDialog* dialog =
        ImportDialog::make(m_layout.library, target, m_user.path(), m_cipher, unit, group, this);
    // After an import the frame reads the unit's groups again, and with them the words.
    connect(dialog, &ImportDialog::imported, this, [this] { Timer2.start(); });
    dialog->openCentredOn(this);
}

} // namespace lb
