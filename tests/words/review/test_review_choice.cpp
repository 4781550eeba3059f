// Page 1 of the word review frame, "听选记忆": the draw of the four answers, the question queue, right and
// wrong answers with their marks, sounds and timings, the end of a pass, the two choice radio buttons and
// "提示内容".

#include "ReviewFixture.h"

#include <QCheckBox>
#include <QLayout>

using namespace reviewtest;

// Drives the choice page through its buttons and the fixture's manual clock, and reads back
// labels, mark pictures, the question queue and the fake player's calls. The table test calls the
// draw function directly; the other tests open the page with openOnPage, click answers by position
// and step the clock up to and over a delay, so both sides of the limit are checked. A scripted
// random source has to be set before the page is opened, because the first question is drawn
// during opening. Answer positions hold for one question only and are looked up again after the
// page moves on.
class ChoiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReviewFixture> f;

    // Clicks an answer by position 0..3, unlike f->click, which takes a control name. Qt ignores
    // click() on a disabled button, so a click on an empty answer would pass unnoticed.
    void click(int position) { f->answerButton(position)->click(); }
    QString questionText() const { return f->text("QuestionLabelR1"); }
    // Joins the labels in the order done, total, right, wrong: "完成:1 总共:6 1 1" is one word done of
    // six, one right answer and one wrong.
    QString counters() const {
        return QStringList{f->text("DoneLabelR1"), f->text("TotalLabelR1"), f->text("RightCountLabelR1"),
                           f->text("WrongCountLabelR1")}
            .join(' ');
    }
    // Returned by value, so a queue saved before a click can be compared with the queue after it.
    std::vector<int> queue() const { return f->choice().queue(); }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no counts,
    // queue or clock time carry over.
    void init() { f = std::make_unique<ReviewFixture>(); }
    void cleanup() {
        // The fixture goes first, so that objects its teardown hands to deleteLater() are also
        // destroyed by the next line and do not live on into the next test. Its destructor also
        // clears the scripted random source.
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the draw of the answers ----

    void drawPlacesTheAnswersByTheTable_data() {
        QTest::addColumn<QList<int>>("allItems");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("texts"); // the answer text of rows 1, 2, ...
        QTest::addColumn<QList<int>>("draws");  // repeated when used up
        QTest::addColumn<QList<int>>("rows");   // the rows at A, B, C, D (0: empty)
        const QList<int> six{1, 2, 3, 4, 5, 6};
        const QStringList distinct{"一", "二", "三", "四", "五", "六"};
        // From the copy 1 2 4 5 6 the first entries are drawn: 1, 2, 4; the fourth draw is the right place.
        QTest::newRow("right A") << six << 3 << distinct << QList<int>{0, 0, 0, 0} << QList<int>{3, 1, 2, 4};
        // The place of the right answer also decides where the wrong ones go: with B, the drawn
        // rows 1, 2, 4 fill A, C, D in that order.
        QTest::newRow("right B") << six << 3 << distinct << QList<int>{0, 0, 0, 1} << QList<int>{1, 3, 2, 4};
        // With C the order is B, A, D: row 1 goes to B, row 2 to A and row 4 to D.
        QTest::newRow("right C") << six << 3 << distinct << QList<int>{0, 0, 0, 2} << QList<int>{2, 1, 3, 4};
        // With D the order is B, C, A, which puts the last drawn row, 4, at A.
        QTest::newRow("right D") << six << 3 << distinct << QList<int>{0, 0, 0, 3} << QList<int>{4, 1, 2, 3};
        // Index 4 of 1 2 4 5 6 takes row 6, index 3 of the remaining 1 2 4 5 takes row 5, and
        // index 0 of 1 2 4 takes row 1. The last draw, 0, puts the right answer at A.
        QTest::newRow("indexes into the shrinking copy")
            << six << 3 << distinct << QList<int>{4, 3, 0, 0} << QList<int>{3, 6, 5, 1};
        // Rows 2 and 3 both read "三", so row 2 would be a second correct answer. It is dropped and
        // the draw goes on to 4 and 5.
        QTest::newRow("same text as the right answer passed over")
            << six << 3 << QStringList{"一", "三", "三", "四", "五", "六"} << QList<int>{0}
            << QList<int>{3, 1, 4, 5};
        // Row 1 is taken first; row 2 has the same text and is dropped, so no two buttons read
        // alike.
        QTest::newRow("same text as another wrong answer passed over")
            << six << 3 << QStringList{"一", "一", "三", "四", "五", "六"} << QList<int>{0}
            << QList<int>{3, 1, 4, 5};
        QTest::newRow("empty text passed over") << six << 3 << QStringList{"", "二", "三", "四", "五", "六"}
                                                << QList<int>{0} << QList<int>{3, 2, 4, 5};
        // Both entries of row 3 are left out of the copy. Only 1 and 2 remain as wrong answers,
        // and D stays empty.
        QTest::newRow("current queued twice")
            << QList<int>{1, 3, 2, 3} << 3 << distinct << QList<int>{0} << QList<int>{3, 1, 2, 0};
        // The copy holds just row 1, so the second draw already gives the place: 2 is C, and row 1
        // goes to B, the first place filled for a right answer at C.
        QTest::newRow("two words") << QList<int>{1, 2} << 2 << distinct << QList<int>{0, 2}
                                   << QList<int>{0, 1, 2, 0};
        // With no wrong row to draw, the very first draw is the place: 3 is D.
        QTest::newRow("one word") << QList<int>{1} << 1 << distinct << QList<int>{3}
                                  << QList<int>{0, 0, 0, 1};
    }
    void drawPlacesTheAnswersByTheTable() {
        QFETCH(QList<int>, allItems);
        QFETCH(int, current);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, draws);
        QFETCH(QList<int>, rows);
        // Rows count from 1 and the text list from 0, hence row - 1. QStringList::value gives an
        // empty string for an index outside the list instead of failing.
        const lb::choicedraw::Choices c = lb::choicedraw::draw(
            {allItems.begin(), allItems.end()}, current, [&](int row) { return texts.value(row - 1); },
            fixedDraws(draws));
        QCOMPARE(QList<int>(c.rows.begin(), c.rows.end()), rows);
        // Holds for every row of the table: the reported position must point at the current word,
        // wherever the draw put it.
        QCOMPARE(c.rows[size_t(c.rightPosition)], current);
    }

    // ---- questions and answers ----

    void firstQuestionShowsTheWordAndFourMeanings() {
        lb::choicedraw::setRandomSource(fixedDraws({0, 0, 0, 2}));
        f->openOnPage(1);
        QCOMPARE(f->text("LearnPositionLabel"), QString("听选记忆"));
        QCOMPARE(f->text("QuestionCaptionR1"), QString("单词:"));
        QCOMPARE(questionText(), QString("学生 『がくせい』"));
        // Right at C; the first, second and third drawn rows (2, 3, 4) at B, A, D.
        QCOMPARE(f->answerTexts(), (QStringList{"[代] 这个", "[名] 老师", "[名] 学生", "学校"}));
        QCOMPARE(f->choice().rightPosition(), 2);
        QCOMPARE(counters(), QString("完成:0 总共:6 0 0"));
        QCOMPARE(queue(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        QVERIFY(f->choice().answerAwaited());
        // openOnPage clears the player's calls last, so this counts starts since the page was
        // opened. The word is spoken only after the 200 ms that follow.
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted(), QStringList{"ja:がくせい"});
        QCOMPARE(f->player->level(lb::channel::Study), 100); // never muted, whatever "关闭声音" says
        // "发 音" plays it again.
        f->click("SpeakButtonR1");
        f->clock->advance(200);
        QCOMPARE(f->studyClipsStarted(), (QStringList{"ja:がくせい", "ja:がくせい"}));
    }

    void wrongAnswerComesBackAfterTheWordsNowQueued() {
        // Both positions are read before the click, while the question is still open.
        f->openOnPage(1);
        const int wrong = f->wrongPosition();
        const int right = f->rightPosition();
        QVERIFY(wrong >= 0 && right >= 0);
        click(wrong);
        QCOMPARE(counters(), QString("完成:0 总共:6 0 1"));
        // Word 1 moves behind 2 to 6 and is not dropped, so the done count stays at 0 while the
        // wrong count rises.
        QCOMPARE(queue(), (std::vector<int>{2, 3, 4, 5, 6, 1}));
        QCOMPARE(f->effectsPlayed(), QStringList{"no.wav"});
        QStringList marks{"", "", "", ""};
        marks[wrong] = "wrong";
        QCOMPARE(f->pictures(), marks);
        f->clock->advance(499);
        QCOMPARE(f->pictures(), marks);
        f->clock->advance(1); // 500 ms after the click the right answer shows
        marks[right] = "right";
        QCOMPARE(f->pictures(), marks);
        // 500 ms have passed already, so this reaches 2499 ms, the last moment of the old
        // question.
        f->clock->advance(1999);
        QCOMPARE(questionText(), QString("学生 『がくせい』"));
        f->clock->advance(1); // 2500 ms: the next question, the marks gone
        QCOMPARE(questionText(), QString("先生 『せんせい』"));
        QCOMPARE(f->pictures(), (QStringList{"", "", "", ""}));
        // The word cursor moves along with the question; rightPosition() relies on this, as it
        // works out the right text from the cursor's row.
        QCOMPARE(f->cursor().recordNumber(), 2);
        // Rows 2 to 6 answered right: the first word is asked again last.
        QList<int> asked;
        for (int i = 0; i < 5; ++i) {
            // Noted before the click, since the click and the 1500 ms after it lead to the next
            // word.
            asked << f->choice().currentItem();
            click(f->rightPosition());
            f->clock->advance(1500);
        }
        QCOMPARE(asked, (QList<int>{2, 3, 4, 5, 6}));
        QCOMPARE(f->choice().currentItem(), 1);
        QCOMPARE(questionText(), QString("学生 『がくせい』"));
        // Done counts words answered right: five are finished, and word 1 is still open despite
        // its earlier answer.
        QCOMPARE(counters(), QString("完成:5 总共:6 5 1"));
    }

    void rightAnswerLeavesTheQueue() {
        f->openOnPage(1);
        const int right = f->rightPosition();
        click(right);
        QCOMPARE(counters(), QString("完成:1 总共:6 1 0"));
        QCOMPARE(queue(), (std::vector<int>{2, 3, 4, 5, 6}));
        QCOMPARE(f->effectsPlayed(), QStringList{"ok.wav"});
        QCOMPARE(f->pictureAt(right), QString("right"));
        // A right answer moves on after 1500 ms, sooner than the 2500 ms of a wrong one, which
        // also has to show the correction.
        f->clock->advance(1499);
        QCOMPARE(questionText(), QString("学生 『がくせい』"));
        f->clock->advance(1);
        QCOMPARE(questionText(), QString("先生 『せんせい』"));
        QVERIFY(f->choice().answerAwaited());
    }

    void onlyTheFirstAnswerCounts_data() {
        QTest::addColumn<bool>("firstRight");
        QTest::newRow("wrong, then right") << false;
        QTest::newRow("right, then wrong") << true;
    }
    void onlyTheFirstAnswerCounts() {
        QFETCH(bool, firstRight);
        f->openOnPage(1);
        const int right = f->rightPosition();
        const int wrong = f->wrongPosition();
        click(firstRight ? right : wrong);
        const QString after = counters();
        const std::vector<int> queued = queue();
        const QStringList marks = f->pictures();
        // The clock stands still between the three clicks, so the page is still on the same
        // question. The other answer and then the first one again must both leave counts, queue,
        // marks and sound unchanged.
        click(firstRight ? wrong : right);
        click(firstRight ? right : wrong);
        QCOMPARE(counters(), after);
        QCOMPARE(queue(), queued);
        QCOMPARE(f->pictures(), marks);
        QCOMPARE(f->effectsPlayed().size(), 1);
    }

    void endOfPassStartsANewPass_data() {
        QTest::addColumn<bool>("chooseWord");
        QTest::addColumn<QString>("message");
        QTest::newRow("选择词意") << false
                                  << "「第1课」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。";
        QTest::newRow("选择单词") << true
                                  << "「第1课」 在听写练习中已学习完，可以继续选择新的内容进行听选练习。";
    }
    void endOfPassStartsANewPass() {
        QFETCH(bool, chooseWord);
        QFETCH(QString, message);
        f->openOnPage(1);
        if (chooseWord) {
            f->click("ChooseWordRadio");
            // The switch starts its new pass from a zero delay, so the clock has to run once
            // before there is a question to answer.
            f->clock->advance(0);
        }
        click(f->wrongPosition()); // one wrong answer on the way
        f->clock->advance(2500);
        // The wrong answer put word 1 at the end, so the order is 2, 3, 4, 5, 6, 1 and six right
        // answers empty the queue.
        for (int i = 0; i < 6; ++i) {
            const int right = f->rightPosition();
            click(right);
            // No wait after the sixth answer: the state right after the click and the 1000 ms
            // before the message are measured from there.
            if (i < 5) {
                f->clock->advance(1500);
            }
        }
        QCOMPARE(counters(), QString("完成:6 总共:6 6 1"));
        QVERIFY(queue().empty());
        QCOMPARE(f->pictures(), (QStringList{"", "", "", ""})); // hidden at once
        // Queued before the clock reaches the message, so that the scripted dialog has an answer
        // ready.
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        f->clock->advance(999);
        QCOMPARE(f->dialogs->shown().size(), 0);
        f->clock->advance(1);
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->dialogs->last().caption, QString("提示"));
        QCOMPARE(f->dialogs->last().text, message);
        QCOMPARE(f->dialogs->last().icon, lb::Dialogs::Icon::Information);
        // The new pass also starts from a zero delay once the message is closed.
        f->clock->advance(0);
        // A new pass: both counts start again, every word is queued, the first word is asked.
        QCOMPARE(counters(), QString("完成:0 总共:6 0 0"));
        QCOMPARE(queue(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(f->choice().choosingMeaning(), !chooseWord);
        QCOMPARE(questionText(), chooseWord ? QString("[名] 学生") : QString("学生 『がくせい』"));
        QVERIFY(f->choice().answerAwaited());
    }

    void choiceRadioButtonsStartANewPassTheOtherWayRound() {
        f->openOnPage(1);
        click(f->wrongPosition());
        f->clock->advance(2500);
        // The clock is not advanced after this click, so its 1500 ms follow-up is still pending
        // when the radio button is pressed.
        click(f->rightPosition());
        QCOMPARE(counters(), QString("完成:1 总共:6 1 1"));

        f->click("ChooseWordRadio");
        // The click itself clears the numbers and the question; the new pass fills them in at the
        // next clock step.
        QCOMPARE(counters(), QString("完成: 总共: 0 0"));
        QCOMPARE(f->text("QuestionCaptionR1"), QString("词意:"));
        QCOMPARE(questionText(), QString());
        f->clock->advance(0);
        QCOMPARE(counters(), QString("完成:0 总共:6 0 0"));
        QCOMPARE(questionText(), QString("[名] 学生"));
        QVERIFY(f->answerTexts().contains("学生"));
        // The draw is not scripted here. Three wrong answers come from rows 2 to 6, and only rows
        // 5 and 6 lie outside this check, so at least one of 2, 3 and 4 must be among them.
        QVERIFY(f->answerTexts().contains(wordOf(2)) || f->answerTexts().contains(wordOf(3)) ||
                f->answerTexts().contains(wordOf(4)));
        // The fonts swap along with the contents: the Chinese meaning is shown in 宋体 and the
        // Japanese word in MS PGothic, whichever side is the question.
        QCOMPARE(f->control<QLabel>("QuestionLabelR1")->font().families().value(0), QString("宋体"));
        QCOMPARE(f->answerButton(0)->font().families().value(0), QString("MS PGothic"));
        f->clock->advance(1500); // the follow-up of the answer before the switch does not come
        QCOMPARE(questionText(), QString("[名] 学生"));

        f->click("ChooseMeaningRadio");
        f->clock->advance(0);
        QCOMPARE(questionText(), QString("学生 『がくせい』"));
        QCOMPARE(f->control<QLabel>("QuestionLabelR1")->font().families().value(0), QString("MS PGothic"));
        QCOMPARE(f->answerButton(0)->font().families().value(0), QString("宋体"));
    }

    void untickedHintContentHidesTheQuestion() {
        f->openOnPage(1);
        auto* box = f->control<QCheckBox>("ShowQuestionBox");
        auto* question = f->control<QLabel>("QuestionLabelR1");
        QVERIFY(box->isChecked());
        QVERIFY(question->isVisible());
        box->click();
        // isVisible() is true only while the parents are shown too, so these checks depend on the
        // fixture's shown main window.
        QVERIFY(!question->isVisible());
        QCOMPARE(f->answerTexts().size(), 4);
        QVERIFY(f->answerTexts().contains("[名] 学生"));
        click(f->rightPosition()); // answered by ear
        f->clock->advance(1500);
        QVERIFY(!question->isVisible()); // the next question stays hidden
        QCOMPARE(f->choice().currentItem(), 2);
        box->click();
        QVERIFY(question->isVisible());
        // The hidden label was still updated: ticking the box shows the second word, not the one
        // that was hidden.
        QCOMPARE(question->text(), QString("先生 『せんせい』"));
    }

    void lessonOfOneWordOffersNoFalseAnswers() {
        // With no wrong rows to draw, the single 1 is used as the place, B.
        lb::choicedraw::setRandomSource(fixedDraws({1}));
        f->openOnPage(1, Lesson1);
        QCOMPARE(f->answerTexts(), (QStringList{"", "[名] 猫", "", ""}));
        for (int i = 0; i < 4; ++i) {
            // Empty answers are disabled, so only the button with the word can be clicked.
            QCOMPARE(f->answerButton(i)->isEnabled(), i == 1);
        }
        click(1);
        QCOMPARE(counters(), QString("完成:1 总共:1 1 0"));
        f->dialogs->queueAnswer(lb::Dialogs::Answer::Ok);
        // The only word is done after one right answer, so the end message follows after 1000 ms
        // without another question.
        f->clock->advance(1000);
        QCOMPARE(f->dialogs->shown().size(), 1);
    }

    void emptyLessonAsksNothing() {
        f->openOnPage(1, LessonEmpty);
        QCOMPARE(counters(), QString("完成:0 总共:0 0 0"));
        QCOMPARE(f->answerTexts(), (QStringList{"", "", "", ""}));
        QVERIFY(!f->choice().answerAwaited());
        // Longer than any delay the other tests wait for (2500 ms at most), so a sound or question
        // started late would show up.
        f->clock->advance(3000);
        QCOMPARE(f->player->startCount(lb::channel::Study), 0);
    }

    void rowsShareTheHeightInFifths() {
        f->openOnPage(1);
        QWidget* page = f->frame()->choicePage();
        page->resize(800, 560);
        // Applies the new size to the layout now; otherwise the heights below could still be the
        // old ones.
        page->layout()->activate();
        QList<QWidget*> rows{f->control<QWidget>("QuestionRowR1")};
        for (const QChar letter : Letters) {
            rows << f->control<QWidget>(QString("AnswerRow") + letter);
        }
        const int bottom = f->control<QWidget>("BottomPanelR1")->height();
        // Question and four answers make five rows. With a bottom panel of 52, for example, (560 -
        // 8 - 52) / 5 gives 100 each. The division drops a remainder, hence the tolerance of one
        // pixel.
        const int fifth = (page->height() - 8 - bottom) / 5; // less the page's margins
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY2(qAbs(rows[i]->height() - fifth) <= 1, qPrintable(QString::number(rows[i]->height())));
            if (i > 0) {
                // Row 0 is the question, so row i belongs to answer i - 1. A widget's geometry is
                // relative to its parent, which is why the button's centre is compared with half
                // the row's height.
                const QPushButton* b = f->answerButton(i - 1);
                QVERIFY(qAbs(b->geometry().center().y() - rows[i]->height() / 2) <= 1);
            }
        }
    }
};

QTEST_MAIN(ChoiceTest)
#include "test_review_choice.moc"
