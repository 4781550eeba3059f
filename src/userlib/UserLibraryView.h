#pragma once

#include "base/Clock.h"
#include "storage/TextCipher.h"
#include "storage/UserLibrary.h"
#include "workbook/ImportEngine.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace lb {

class EntryForm;
class GroupGrid;
class NameList;
class UserGroupModel;

// The body of the learner's own word library ("用户单词") and sentence library ("用户句子"), one for both
// (the frames in UserLibraryFrame.h put it on a library file opened as "User_Data"): what differs is the
// library's table (UserLibraryLayout). Above, the grid of the chosen group's items with a
// search box that filters them as the learner types; below, the units and the groups of the chosen unit,
// each list with "增加" "改名" "删除" "导入", and the entry form with "增加" "修改" "删除" "保存" "放弃".
//
// The load chain is three one-shot timers: Timer1 reads the units and chooses the first, Timer2 the chosen
// unit's groups and chooses the first, Timer3 the chosen group's items. In the browse state the grid and the
// lists are usable and the entry form is read-only, showing the current item; "增加" and "修改" put the frame
// into the entry state (only "保存" and "放弃" usable) until a save succeeds or "放弃" is pressed. Every
// change goes through UserLibrary (one transaction each, bound values only), and every failure is a
// message that says nothing was changed.
class UserLibraryView : public QWidget {
    Q_OBJECT
public:
    UserLibraryView(const UserLibraryLayout& layout, const Database& user, const TextCipher& cipher,
                    QWidget* parent = nullptr);
    ~UserLibraryView() override;

    // Starts the load chain (the frame's Start step).
    void Start();

    const UserLibraryLayout& layout() const { return m_layout; }
    bool inEntryState() const { return m_entryState; }
    lb::EditMode editMode() const { return EditMode; }
    UserGroupModel& groupModel() const { return *m_model; }

    // The three steps of the load chain, each 1 ms on the program's clock.
    Timer Timer1{1, this};
    Timer Timer2{1, this};
    Timer Timer3{1, this};

private:
    void buildControls();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void showCurrentItem(); // ABSQuery1AfterScroll
    void updateButtons();
    void setEntryState(bool entry);
    void filterChanged(const QString& text);

    void addClicked();    // sBitBtn1
    void editClicked();   // sBitBtn2
    void deleteClicked(); // sBitBtn3
    void saveClicked();   // sBitBtn4
    void cancelClicked(); // sBitBtn5
    // Shows the saved row: the group read again, the row made current (the filter cleared when it hides it).
    void showSaved(qint64 id, bool added);

    // Asks for a name until the store takes it, refuses it for good, or the learner cancels; a taken name
    // is told and asked again. The change made, or nothing.
    std::optional<NameChange> askForName(const userlib::Prompt& prompt,
                                         const std::function<Outcome<NameChange>(const QString&)>& change);
    // Asks the delete question for the unit or group and makes the change; false when it is not made (No,
    // a refusal or a failure, each told).
    bool confirmDelete(const QString& name, const std::function<Outcome<NameChange>()>& change,
                       NameChange& done);
    void addUnit();                               // sSpeedButton1
    void renameUnit();                            // sSpeedButton2
    void deleteUnit();                            // sSpeedButton3
    void addGroup();                              // sSpeedButton4
    void renameGroup();                           // sSpeedButton5
    void deleteGroup();                           // sSpeedButton6
    void openImport(import::ImportTarget target); // sSpeedButton12, sSpeedButton13

    QString currentUnit() const;
    QString currentGroup() const;
    // A failed read or write: the learner's message (the detail goes to the log).
    void report(const Problem& problem) const;

    const UserLibraryLayout& m_layout;
    const Database& m_user;
    TextCipher m_cipher;
    UserLibrary m_library;
    UserGroupModel* m_model;

    QWidget* m_gridPanel = nullptr; // sPanel1: the search box and the grid
    QLineEdit* m_search = nullptr;
    GroupGrid* m_grid = nullptr;
    QWidget* m_listPanel = nullptr;
    NameList* m_units = nullptr;
    NameList* m_groups = nullptr;
    EntryForm* m_entry = nullptr;

    bool m_entryState = false;
    lb::EditMode EditMode = lb::EditMode::Adding;
    // What editing remembered when it began: the row and its duplicate key (see EditStart).
    EditStart EditStartText;
};

} // namespace lb
