#pragma once

#include "shell/framekit/LessonStudy.h"

#include <QWidget>

namespace lb {

// A page of sPageControl1.
class WordPage : public QWidget {
    Q_OBJECT
public:
    WordPage(LessonStudy& study, QWidget* parent) : QWidget(parent), m_study(study) {}

    // A mode button was pressed: clear what the page displays and stop what runs on it.
    virtual void clearDisplay() = 0;
    // The page became the shown one (step 4 of a mode button, while the lesson is still to be loaded).
    virtual void enter() {}
    // The lesson was loaded (resumed: restored from the saved session) and the page shows it.
    virtual void showLoaded(bool resumed) = 0;
    // The current row became another row (not while loading).
    virtual void rowChanged() = 0;
    // The current row's values changed (a mark was set).
    virtual void valuesChanged() {}

protected:
    LessonStudy& m_study;
};

} // namespace lb
