/*
 * A stand-alone frame that answers the shell's calls from a list of three items and writes most of
 * those calls into one static log. Navigation and the play loop go through press(), which clicks
 * the named button; the click reaches onButton(), which logs it, moves the row if it can and emits
 * displayChanged. The log is shared by all frames and outlives them, so a test clears it before
 * reading what it caused.
 */
#pragma once

#include "base/Clock.h"
#include "shell/StudyContext.h"
#include "shell/StudyFrame.h"
#include "storage/SessionCursor.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>

// A small study frame for the shell's tests: a list of items, a page control, the buttons of a browse page
// and of the follow-reading page that the frame contract's calls press, and a log of what was asked of it.
class TestFrame : public lb::StudyFrame {
public:
    TestFrame(const QString& name, lb::StudyContext& context, QWidget* parent)
        : lb::StudyFrame(name, context, parent), label(new QLabel(this)) {
        pages = new QStackedWidget(this);
        pages->setObjectName("sPageControl1");
        // Two pages are added and page 0 starts as the current one, so globalKey() takes no key
        // until something switches to page 1.
        pages->addWidget(new QWidget);
        pages->addWidget(new QWidget);
        label->setText("第1课");
        for (const char* n : {"sBitBtn1", "sBitBtn3", "sBitBtn4", "sBitBtn5", "sSpeedButton15", "sSpeedButton16",
                              "sSpeedButton18"}) {
            auto* b = new QPushButton(this);
            b->setObjectName(n);
            // The lambda keeps the pointer n, which stays valid after the loop because it points
            // at a string literal.
            connect(b, &QPushButton::clicked, this, [this, n] { onButton(QString::fromLatin1(n)); });
        }
        log() << "created " + name;
    }
    ~TestFrame() override { log() << "freed " + objectName(); }

    static QStringList& log() {
        static QStringList entries;
        return entries;
    }

    void Start() override { log() << "Start " + objectName(); }
    void closeFrame() override { log() << "close " + objectName(); }
    QLabel* lessonLabel() override { return label; }
    // The item comes wrapped in spaces, two before and one after: row 0 gives "  学生 ". A row
    // outside the list gives only the spaces, since value() then returns an empty string.
    QString fullScreenWord() const override { return "  " + items.value(row) + " "; }
    QString fullScreenMeaning() const override { return "意思" + QString::number(row + 1); }
    int recordNumber() const override { return row + 1; }
    int recordCount() const override { return static_cast<int>(items.size()); }
    void previousItem() override { press("sBitBtn4"); }
    void nextItem() override { press("sBitBtn5"); }
    // Whether the loop runs is read from the shared context. The start and stop calls only click
    // buttons and do not change that flag, so a test sets it itself.
    bool playLoopRunning() const override { return context().autoPlaying(); }
    void startPlayLoop() override { press("sBitBtn1"); }
    void stopPlayLoop() override { press("sBitBtn3"); }
    // The word frame's keys on its follow-reading page (page 1).
    bool globalKey(int key) override {
        if (pages->currentIndex() != 1) {
            return false;
        }
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (context().autoPlaying()) {
                return false;
            }
            press("sSpeedButton18");
            return true;
        case Qt::Key_Left:
            press("sSpeedButton15");
            return true;
        case Qt::Key_Right:
            press("sSpeedButton16");
            return true;
        default:
            return false;
        }
    }
    void goToFirstRecord() override {
        row = 0;
        Q_EMIT displayChanged();
    }
    void playCurrentClipOnce() override { log() << "play " + items.value(row); }
    Lesson* currentLesson(Library library) override {
        // The frame keeps ownership of both lessons. Clearing a flag makes the frame answer null,
        // as one without a lesson of that library.
        return library == Library::Word ? (usesWords ? &wordLesson : nullptr) : (usesSentences ? &sentenceLesson : nullptr);
    }
    lb::Timer* loadTimer() override { return &timer1; }
    lb::SessionCursor* wordCursor() override { return cursor; }
    void prepareForLessonChange() override { log() << "prepare " + objectName(); }
    void playbackFinished() override { log() << "finished " + objectName(); }
    void recordingFinalized(int result) override { log() << QString("recorded %1").arg(result); }
    void recolour() override { ++recoloured; }

    // Clicks the frame's own button (a button that is off does nothing).
    void press(const char* name) {
        // An unknown name finds no button and is ignored without a log entry.
        if (auto* b = findChild<QPushButton*>(name)) {
            b->click();
        }
    }
    void onButton(const QString& name) {
        log() << "press " + name;
        // The row stops at both ends: with three items, next on row 2 leaves it at 2. The display
        // signal below is still emitted.
        if (name == "sBitBtn5" && row + 1 < items.size()) {
            ++row;
        } else if (name == "sBitBtn4" && row > 0) {
            --row;
        }
        Q_EMIT displayChanged();
    }

    QLabel* label;
    QStackedWidget* pages;
    QStringList items{"学生", "先生", "学校"};
    Lesson wordLesson;
    Lesson sentenceLesson;
    bool usesWords = true;
    bool usesSentences = true;
    lb::Timer timer1{1, this};
    // Borrowed, not owned: null until a test sets it.
    lb::SessionCursor* cursor = nullptr;
    int row = 0;
    int recoloured = 0; // how often the skin's colour reached the frame
};
