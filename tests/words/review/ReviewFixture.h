#pragma once

// The word review frame's world: the word tests' fixture (a small course in a temporary program folder,
// the manual clock, scripted dialogs, the fake player, a shown main window), with the lesson chosen in
// section "WordReview" and the frame opened by "单词复习".

#include "WordFixture.h"

#include "base/TextRoutines.h"
#include "storage/SessionStore.h"
#include "words/review/ChoiceDraw.h"
#include "words/review/ReviewChoicePage.h"
#include "words/review/TWordFrame02.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reviewtest {

using namespace wordtest;

inline const QString Letters = QStringLiteral("ABCD");

// A fixed sequence of draws, repeated when used up.
inline lb::RandomSource fixedDraws(QList<int> draws) {
    return [draws, at = 0](int n) mutable {
        const int r = draws.isEmpty() ? 0 : draws[at++ % draws.size()];
        return std::clamp(r, 0, n - 1);
    };
}

class ReviewFixture : public Fixture {
public:
    ReviewFixture() {
        chooseLesson("WordReview", Book, Unit, Lesson6);
        lb::choicedraw::setRandomSource({});
    }
    ~ReviewFixture() { lb::choicedraw::setRandomSource({}); }

    // Presses "单词复习" and waits the mode button's 200 ms, so the lesson is loaded.
    lb::TWordFrame02* openReview(bool waitForLoad = true) {
        return openStudyFrame<lb::TWordFrame02>(QStringLiteral("WordFrame02"), lb::module::WordFrame02,
                                                lb::TWordFrame02::ModeButtonDelayMs, waitForLoad);
    }
    // Opens the frame and presses the mode button of the page (0..2), the lesson loaded.
    lb::TWordFrame02* openOnPage(int page, const QString& lesson = Lesson6) {
        ini->writeString("WordReview", "LessonName", lesson);
        lb::TWordFrame02* frame = openReview();
        if (frame != nullptr && page != 0) {
            click(QString("sSpeedButton%1").arg(page + 1));
            clock->advance(lb::TWordFrame02::ModeButtonDelayMs);
        }
        player->clearCalls();
        return frame;
    }

    lb::TWordFrame02* frame() const {
        return qobject_cast<lb::TWordFrame02*>(window->shell().CurrentFrame.data());
    }
    lb::SessionCursor& cursor() const { return *frame()->wordCursor(); }
    lb::ReviewChoicePage& choice() const { return *frame()->choicePage(); }

    // Page 1: the answer button at a position 0..3, and the position of a text among the answers (-1: none).
    QPushButton* answerButton(int position) const {
        return control<QPushButton>(QStringLiteral("AnswerButton") + Letters[position]);
    }
    QStringList answerTexts() const {
        QStringList out;
        for (int i = 0; i < 4; ++i) {
            out << answerButton(i)->text();
        }
        return out;
    }
    int rightPosition() const {
        const lb::SessionCursor& row = cursor();
        const bool meaning = choice().choosingMeaning();
        const QString right = meaning
                                  ? lb::MeaningText(row.text("CiXing"), row.text("CiYi"))
                                  : (row.text("HanZhi").isEmpty() ? row.text("JiaMing") : row.text("HanZhi"));
        return int(answerTexts().indexOf(right));
    }
    int wrongPosition() const {
        for (int i = 0; i < 4; ++i) {
            if (i != rightPosition() && answerButton(i)->isEnabled()) {
                return i;
            }
        }
        return -1;
    }
    // The picture a row of page 1 shows: "right", "wrong", or "" (none, or hidden).
    QString pictureAt(int position) const {
        const auto* p = control<QLabel>(QStringLiteral("AnswerPicture") + Letters[position]);
        if (p == nullptr || p->isHidden() || p->pixmap().isNull()) {
            return {};
        }
        return p->toolTip() == QStringLiteral("正确") ? QStringLiteral("right") : QStringLiteral("wrong");
    }
    QStringList pictures() const {
        QStringList out;
        for (int i = 0; i < 4; ++i) {
            out << pictureAt(i);
        }
        return out;
    }
    // The sound effects played on channel 2 so far ("ok.wav", "no.wav").
    QStringList effectsPlayed() const {
        QStringList out;
        for (const lb::FakePlayer::Call& c : player->calls(lb::channel::Effects)) {
            if (c.op == QLatin1String("openFile")) {
                out << QFileInfo(c.file).fileName();
            }
        }
        return out;
    }
    // The words of `WordTemp` in table order, as `HanZhi` or `JiaMing`.
    QStringList tableWords() const {
        QStringList out;
        lb::Statement rows = lb::databases().memory().prepare(
            "SELECT COALESCE(NULLIF(HanZhi, ''), JiaMing) FROM WordTemp ORDER BY rowid");
        while (rows.next()) {
            out << rows.text(0);
        }
        return out;
    }
    QString queueFile() const { return dir.filePath("data/WZStrList.dat"); }
};

// The word of a row of 第1课 as the answers of "选择单词" show it.
inline QString wordOf(int row) {
    const Word& w = lesson6Words()[row - 1];
    return w.hanZhi.isEmpty() ? w.jiaMing : w.hanZhi;
}

} // namespace reviewtest
