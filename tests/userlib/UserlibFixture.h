#pragma once

// The world the library frames and the import dialogs are tested in: a fresh user file in a temporary
// folder, open as "User_Data", the manual clock, scripted dialogs, and helpers that fill the file through
// the program's own store and drive the controls.

#include "StorageFixture.h"
#include "WorkbookFixture.h"

#include "base/Clock.h"
#include "storage/UserGroupModel.h"
#include "ui/BalloonHint.h"
#include "ui/ScriptedDialogs.h"
#include "userlib/UserLibraryView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace lbtest {

// Types the text into the widget one key event per character (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

class UserlibTest : public UserFileTest {
protected:
    std::unique_ptr<lb::ManualClock> m_clock;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;
    std::unique_ptr<lb::UserLibraryView> m_frame;

    // Call from init() and cleanup().
    void setUpWorld() {
        createUserFile();
        m_clock = std::make_unique<lb::ManualClock>();
        lb::Clock::setCurrent(m_clock.get());
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
    }
    void tearDownWorld() {
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lb::BalloonHint::shared().hideHint();
        m_dialogs.reset();
        lb::Clock::setCurrent(nullptr);
        m_clock.reset();
        m_db.close();
    }

    const lb::TextCipher& cipherOf(lb::Library library) const {
        return library == lb::Library::Word ? wordCipher() : sentenceCipher();
    }
    lb::UserLibrary store(lb::Library library) const {
        return lb::UserLibrary(m_db, lb::userLibraryLayout(library), cipherOf(library));
    }

    // A unit with its groups (own names, after the first group "第1组" every unit gets) and items.
    void addUnit(lb::Library library, const QString& unit, const QStringList& moreGroups = {}) {
        const lb::UserLibrary lib = store(library);
        auto added = lib.addUnit(unit);
        QVERIFY2(added && added->done(), qPrintable(unit));
        for (const QString& g : moreGroups) {
            auto group = lib.addGroup(unit, g);
            QVERIFY2(group && group->done(), qPrintable(g));
        }
    }
    qint64 addItem(lb::Library library, const QString& unit, const QString& group, const QStringList& texts) {
        auto id = store(library).addItem(unit, group, texts);
        if (!id) {
            qWarning("%s", qUtf8Printable(id.problem().describe()));
            return 0;
        }
        return *id;
    }
    // The items of a group as "text|text|…", deciphered.
    QStringList itemsOf(lb::Library library, const QString& group) const {
        QStringList out;
        auto items = store(library).items(group);
        if (items) {
            for (const lb::UserItem& item : *items) {
                out << item.texts.join(u'|');
            }
        }
        return out;
    }

    // The frame of the library on the user file, shown and started, its load chain run.
    lb::UserLibraryView& openFrame(lb::Library library) {
        m_frame =
            std::make_unique<lb::UserLibraryView>(lb::userLibraryLayout(library), m_db, cipherOf(library));
        m_frame->resize(1000, 640);
        m_frame->show();
        m_frame->Start();
        m_clock->advance(10);
        return *m_frame;
    }

    template <typename T = QAbstractButton> T* control(const QString& name) const {
        T* found = m_frame ? m_frame->findChild<T*>(name) : nullptr;
        if (found == nullptr) {
            qWarning("no control %s", qPrintable(name));
        }
        return found;
    }
    void click(const QString& name) const {
        QAbstractButton* b = control(name);
        QVERIFY2(b != nullptr, qPrintable(name));
        QVERIFY2(b->isEnabled(), qPrintable(name + " is disabled"));
        b->click();
    }
    bool enabled(const QString& name) const {
        const QWidget* w = control<QWidget>(name);
        return w != nullptr && w->isEnabled();
    }
    QStringList listNames(const QString& name) const {
        QStringList out;
        if (const auto* list = control<QListWidget>(name)) {
            for (int i = 0; i < list->count(); ++i) {
                out << list->item(i)->text();
            }
        }
        return out;
    }
    QString chosenName(const QString& name) const {
        const auto* list = control<QListWidget>(name);
        return list && list->currentItem() ? list->currentItem()->text() : QString();
    }
    // Chooses a row of a list the way a click does, and runs the load step it starts.
    void choose(const QString& listName, int row) {
        auto* list = control<QListWidget>(listName);
        QVERIFY(list != nullptr);
        list->setCurrentRow(row);
        m_clock->advance(10);
    }
    // The grid's rows as "text|text|…".
    QStringList gridRows() const {
        QStringList out;
        const auto* grid = control<QTableView>(QStringLiteral("DBGridEh1"));
        if (grid == nullptr) {
            return out;
        }
        const QAbstractItemModel* model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {
                cells << model->index(r, c).data().toString();
            }
            out << cells.join(u'|');
        }
        return out;
    }
    int gridCurrentRow() const {
        const auto* grid = control<QTableView>(QStringLiteral("DBGridEh1"));
        return grid && grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    }
    // The texts of the entry boxes.
    QStringList entryTexts() const {
        QStringList out;
        for (int i = 1;; ++i) {
            if (auto* edit = m_frame->findChild<QLineEdit*>(QStringLiteral("sEdit%1").arg(i))) {
                out << edit->text();
            } else if (auto* memo = m_frame->findChild<QPlainTextEdit*>(QStringLiteral("sMemo%1").arg(i))) {
                out << memo->toPlainText();
            } else {
                return out;
            }
        }
    }
    QWidget* entryBox(int field) const {
        QWidget* box = m_frame->findChild<QLineEdit*>(QStringLiteral("sEdit%1").arg(field + 1));
        return box ? box : m_frame->findChild<QPlainTextEdit*>(QStringLiteral("sMemo%1").arg(field + 1));
    }
    // Types the texts into the entry boxes (as a learner would, after clearing them).
    void typeEntry(const QStringList& texts) const {
        for (int i = 0; i < texts.size(); ++i) {
            QWidget* box = entryBox(i);
            QVERIFY(box != nullptr);
            if (auto* edit = qobject_cast<QLineEdit*>(box)) {
                edit->clear();
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
                memo->clear();
            }
            box->setFocus();
            typeText(box, texts[i]);
        }
    }
    QString focusedName() const {
        const QWidget* w = m_frame ? m_frame->focusWidget() : nullptr;
        return w ? w->objectName() : QString();
    }
    // The message texts shown since the last clear, without prompts and pickers.
    QStringList messages() const {
        QStringList out;
        for (const auto& s : m_dialogs->shown()) {
            if (s.kind == QLatin1String("message")) {
                out << s.text;
            }
        }
        return out;
    }
};

} // namespace lbtest
