/*
 * Runs the two listening exercises on the kana: picking the heard kana from four buttons, or
 * typing it. Control moves through timers: startLoad cancels what is pending and starts the load
 * timer, load reads the rows and fills the queues, and a question timer then calls askChoice or
 * askWrite. An answer goes to choose or enterAnswer, which updates the queue and the counts; an
 * empty queue leads to endPass, which starts the same content again. Row numbers are 1-based, 0
 * meaning no question, and m_loading keeps changes made by code from being stored or starting
 * another load.
 */
#include "pronunciation/KanaQuizView.h"

#include "audio/Player.h"
#include "audio/SoundEffects.h"
#include "base/IniFile.h"
#include "base/TempFolder.h"
#include "base/TextRoutines.h"
#include "pronunciation/ModelClip.h"
#include "shell/StudyContext.h"
#include "shell/framekit/ModeButtonBar.h"
#include "shell/framekit/Pictures.h"
#include "storage/DatabaseSet.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int kMarkSize = 40;
// The order follows kana::Content, because load casts the box's index to that enum: index 1 reads
// the Dakuon rows. An entry moved here would load other rows than its caption says.
const QStringList kContents = {QStringLiteral("  清  音"), QStringLiteral("  浊  音"),
                               QStringLiteral("  拗  音"), QStringLiteral("  全  部  内  容")};
const QString kLetters = QStringLiteral("ABCD");

QLabel* markLabel(const QString& name, QWidget* parent) {
    auto* mark = new QLabel(parent);
    mark->setObjectName(name);
    mark->setFixedSize(kMarkSize, kMarkSize);
    mark->hide();
    return mark;
}

// Keeps the verdict as a property beside the picture, so it can be read from the label without
// comparing pixmaps.
void showMark(QLabel* mark, bool right) {
    mark->setPixmap(right ? pictures::right(kMarkSize) : pictures::wrong(kMarkSize));
    mark->setProperty("right", right);
    mark->show();
}

} // namespace

// The setting controls are connected last, after their first states have been set, so the
// constructor itself neither stores a setting nor starts a load.
KanaQuizView::KanaQuizView(StudyContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    m_loadTimer.setObjectName(QStringLiteral("LoadTimer"));
    m_questionTimer.setObjectName(QStringLiteral("QuestionTimer"));
    m_writeQuestionTimer.setObjectName(QStringLiteral("WriteQuestionTimer"));
    m_endTimer.setObjectName(QStringLiteral("EndTimer"));
    // The short interval only puts the step off until the current handler has returned to the
    // event loop.
    m_loadTimer.setInterval(10);
    m_questionTimer.setInterval(10);
    m_writeQuestionTimer.setInterval(10);
    m_rightMarkTimer.setInterval(RightMarkDelayMs);
    m_writeNextTimer.setInterval(NextAfterWriteMs);
    m_showAnswerTimer.setInterval(ShowAnswerMs);
    m_endTimer.setInterval(EndDelayMs);
    connect(&m_loadTimer, &Timer::timeout, this, &KanaQuizView::load);
    connect(&m_questionTimer, &Timer::timeout, this, &KanaQuizView::askChoice);
    connect(&m_writeQuestionTimer, &Timer::timeout, this, &KanaQuizView::askWrite);
    connect(&m_rightMarkTimer, &Timer::timeout, this, &KanaQuizView::showRightMark);
    // This timer has no interval set above, because choose passes one that depends on the answer.
    connect(&m_nextTimer, &Timer::timeout, this, &KanaQuizView::nextChoice);
    connect(&m_writeNextTimer, &Timer::timeout, this, &KanaQuizView::nextWrite);
    connect(&m_endTimer, &Timer::timeout, this, &KanaQuizView::endPass);
    // The recording is played again and the focus returned whether or not the mask was put back.
    connect(&m_showAnswerTimer, &Timer::timeout, this, [this] {
        // The answer shown goes back behind its mask, unless the learner has answered meanwhile.
        if (!m_answered && !m_answerText.isEmpty()) {
            m_answerLabel->setText(MaskedSentence(m_answerText));
        }
        readAgain();
        m_input->setFocus();
    });

    // The index of the clicked button is cast to Mode, so the order of the buttons is the order of
    // the enum.
    m_modes = new ModeButtonBar({{QStringLiteral("ChooseModeButton"), QStringLiteral("五十音听选练习")},
                                 {QStringLiteral("WriteModeButton"), QStringLiteral("五十音听写练习")}},
                                this);
    m_content = new QComboBox(this);
    m_content->setObjectName(QStringLiteral("ContentBox"));
    m_content->addItems(kContents);
    m_content->setFont(Fonts::chinese(11));
    m_hiraganaRadio = new QRadioButton(QStringLiteral("平假名"), this);
    m_hiraganaRadio->setObjectName(QStringLiteral("HiraganaRadio"));
    m_katakanaRadio = new QRadioButton(QStringLiteral("片假名"), this);
    m_katakanaRadio->setObjectName(QStringLiteral("KatakanaRadio"));
    auto* scripts = new QButtonGroup(this);
    scripts->addButton(m_hiraganaRadio);
    scripts->addButton(m_katakanaRadio);
    m_hiraganaRadio->setChecked(true);

    m_randomBox = new QCheckBox(QStringLiteral("随机顺序"), this);
    m_randomBox->setObjectName(QStringLiteral("RandomBox"));
    m_soundBox = new QCheckBox(QStringLiteral("提 示 音"), this);
    m_soundBox->setObjectName(QStringLiteral("SoundBox"));
    m_kanaHintBox = new QCheckBox(QStringLiteral("片假名提示"), this);
    m_kanaHintBox->setObjectName(QStringLiteral("KanaHintBox"));
    m_romajiHintBox = new QCheckBox(QStringLiteral("罗马音提示"), this);
    m_romajiHintBox->setObjectName(QStringLiteral("RomajiHintBox"));
    m_rightAnswerBox = new QCheckBox(QStringLiteral("正确答案提示"), this);
    m_rightAnswerBox->setObjectName(QStringLiteral("RightAnswerBox"));
    // Checked is only the state before the first load, which replaces it with the values stored
    // for the mode.
    for (QCheckBox* box : {m_randomBox, m_soundBox, m_kanaHintBox, m_romajiHintBox, m_rightAnswerBox}) {
        box->setChecked(true);
    }

    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("ProgressLabel"));
    m_rightCountLabel = new QLabel(QStringLiteral("0"), this);
    m_rightCountLabel->setObjectName(QStringLiteral("RightCountLabel"));
    m_wrongCountLabel = new QLabel(QStringLiteral("0"), this);
    m_wrongCountLabel->setObjectName(QStringLiteral("WrongCountLabel"));
    for (QLabel* box : {m_progress, m_rightCountLabel, m_wrongCountLabel}) {
        box->setFrameShape(QFrame::StyledPanel);
        box->setMinimumWidth(56);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(Fonts::chinese(11, true));
    }

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sPageControl1"));
    // The pages are added in Mode order, since the mode's number serves as the page index.
    m_pages->addWidget(makeChoosePage());
    m_pages->addWidget(makeWritePage());

    auto* top = new QHBoxLayout;
    top->addWidget(m_modes);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("练习内容:"), this));
    top->addWidget(m_content);
    top->addSpacing(12);
    top->addWidget(m_hiraganaRadio);
    top->addWidget(m_katakanaRadio);
    auto* switches = new QHBoxLayout;
    for (QCheckBox* box : {m_randomBox, m_soundBox, m_kanaHintBox, m_romajiHintBox, m_rightAnswerBox}) {
        switches->addWidget(box);
    }
    switches->addStretch();
    switches->addWidget(new QLabel(QStringLiteral("进度:"), this));
    switches->addWidget(m_progress);
    switches->addWidget(new QLabel(QStringLiteral("正确:"), this));
    switches->addWidget(m_rightCountLabel);
    switches->addWidget(new QLabel(QStringLiteral("错误:"), this));
    switches->addWidget(m_wrongCountLabel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addLayout(switches);
    layout->addWidget(m_pages, 1);

    connect(m_modes, &ModeButtonBar::modeClicked, this,
            [this](int index) { chooseMode(static_cast<kanaquiz::Mode>(index)); });
    // start sets the index under the loading flag and calls startLoad itself, so the handler stays
    // out of it.
    connect(m_content, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) {
            startLoad();
        }
    });
    // A change of script toggles both radio buttons, one off and one on. Reacting only to the one
    // switched on gives a single reload.
    connect(m_hiraganaRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            scriptChanged();
        }
    });
    connect(m_katakanaRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            scriptChanged();
        }
    });
    // The order is drawn in load, so a change needs a new pass. The switch is stored first because
    // load reads it back from the settings.
    connect(m_randomBox, &QCheckBox::toggled, this, [this] {
        switchChanged(m_randomBox, QStringLiteral("Random"));
        if (!m_loading) {
            startLoad();
        }
    });
    connect(m_soundBox, &QCheckBox::toggled, this,
            [this] { switchChanged(m_soundBox, QStringLiteral("SoundPrompt")); });
    // A hint needs no new pass: the question on screen is updated in place.
    connect(m_kanaHintBox, &QCheckBox::toggled, this, [this] {
        switchChanged(m_kanaHintBox, QStringLiteral("JiaMingPrompt"));
        if (!m_loading) {
            refreshHints();
        }
    });
    connect(m_romajiHintBox, &QCheckBox::toggled, this, [this] {
        switchChanged(m_romajiHintBox, QStringLiteral("RomanPrompt"));
        if (!m_loading) {
            refreshHints();
        }
    });
    // There is nothing to redraw here, as choose reads the box at each answer.
    connect(m_rightAnswerBox, &QCheckBox::toggled, this,
            [this] { switchChanged(m_rightAnswerBox, QStringLiteral("RightPrompt")); });
}

// The page is made without a parent; the stacked widget takes it over when the constructor adds
// it. The loop index is at once the column, the letter and the position that choose receives, so 2
// stands for C.
QWidget* KanaQuizView::makeChoosePage() {
    auto* page = new QWidget;
    m_hintLine = new QLabel(page);
    m_hintLine->setObjectName(QStringLiteral("HintLabel"));
    m_hintLine->setFont(Fonts::japanese(18));
    m_hintLine->setAlignment(Qt::AlignCenter);
    m_chooseRead = new QPushButton(QStringLiteral("朗  读"), page);
    m_chooseRead->setObjectName(QStringLiteral("ReadButton1"));
    m_chooseRead->setFont(Fonts::chinese(12, true));
    m_chooseRead->setMinimumSize(120, 40);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* letter = new QLabel(kLetters.mid(i, 1), page);
        letter->setFont(Fonts::chinese(14, true));
        letter->setAlignment(Qt::AlignCenter);
        auto* choice = new QPushButton(page);
        choice->setObjectName(QStringLiteral("Choice") + kLetters[i]);
        choice->setFont(Fonts::japanese(40));
        choice->setMinimumSize(130, 110);
        choice->setCursor(Qt::PointingHandCursor);
        m_choiceButtons[size_t(i)] = choice;
        m_marks[size_t(i)] = markLabel(QStringLiteral("Mark") + kLetters[i], page);
        grid->addWidget(letter, 0, i, Qt::AlignHCenter);
        grid->addWidget(choice, 1, i, Qt::AlignHCenter);
        grid->addWidget(m_marks[size_t(i)], 2, i, Qt::AlignHCenter);
        // Keeps the height of the third row while the marks are hidden, so the page does not shift
        // when one appears.
        grid->setRowMinimumHeight(2, kMarkSize);
        connect(choice, &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(m_hintLine);
    layout->addWidget(m_chooseRead, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addStretch();
    connect(m_chooseRead, &QPushButton::clicked, this, &KanaQuizView::readAgain);
    return page;
}

// An answer is submitted by Enter in the input line. Both buttons give the focus back to that
// line, so the learner can go on typing without clicking into it.
QWidget* KanaQuizView::makeWritePage() {
    auto* page = new QWidget;
    m_scriptCaption = new QLabel(page);
    m_scriptCaption->setObjectName(QStringLiteral("ScriptCaptionLabel"));
    m_scriptCaption->setFont(Fonts::chinese(14, true));
    m_kanaHintLabel = new QLabel(page);
    m_kanaHintLabel->setObjectName(QStringLiteral("KanaHintLabel"));
    m_kanaHintLabel->setFont(Fonts::japanese(18));
    m_romajiHintLabel = new QLabel(page);
    m_romajiHintLabel->setObjectName(QStringLiteral("RomajiHintLabel"));
    m_romajiHintLabel->setFont(Fonts::chinese(16));
    m_answerLabel = new QLabel(page);
    m_answerLabel->setObjectName(QStringLiteral("AnswerLabel"));
    m_answerLabel->setFont(Fonts::japanese(40));
    m_answerLabel->setAlignment(Qt::AlignCenter);
    m_answerLabel->setMinimumHeight(80);
    m_input = new QLineEdit(page);
    m_input->setObjectName(QStringLiteral("AnswerEdit"));
    m_input->setFont(Fonts::japanese(24));
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setMaximumWidth(260);
    m_input->setPlaceholderText(QStringLiteral("输入听到的假名，按回车"));
    m_writeMark = markLabel(QStringLiteral("WriteMark"), page);
    m_writeRead = new QPushButton(QStringLiteral("朗 读"), page);
    m_writeRead->setObjectName(QStringLiteral("ReadButton2"));
    m_showAnswer = new QPushButton(QStringLiteral("显示答案"), page);
    m_showAnswer->setObjectName(QStringLiteral("ShowAnswerButton"));
    for (QPushButton* b : {m_writeRead, m_showAnswer}) {
        b->setFont(Fonts::chinese(12, true));
        b->setMinimumSize(110, 36);
    }

    auto* hints = new QHBoxLayout;
    hints->addStretch();
    hints->addWidget(new QLabel(QStringLiteral("提示:"), page));
    hints->addWidget(m_kanaHintLabel);
    hints->addSpacing(16);
    hints->addWidget(m_romajiHintLabel);
    hints->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_writeRead);
    buttons->addWidget(m_showAnswer);
    buttons->addStretch();
    auto* answer = new QHBoxLayout;
    answer->addStretch();
    answer->addWidget(m_input);
    answer->addWidget(m_writeMark);
    answer->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_scriptCaption, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(m_answerLabel);
    layout->addLayout(hints);
    layout->addSpacing(8);
    layout->addLayout(answer);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_input, &QLineEdit::returnPressed, this, &KanaQuizView::enterAnswer);
    connect(m_writeRead, &QPushButton::clicked, this, [this] {
        readAgain();
        m_input->setFocus();
    });
    connect(m_showAnswer, &QPushButton::clicked, this, &KanaQuizView::showAnswer);
    return page;
}

bool KanaQuizView::katakana() const {
    return m_katakanaRadio->isChecked();
}

// The result is tested for null in load, which then goes on with an empty list.
Database* KanaQuizView::voiceDatabase() const {
    return m_context.databases().connect(schema::ForeignVoice);
}

// Prefixes the name with the mode, so that each mode keeps its own switches: Random is stored as
// LX_Random for Choose and PX_Random for Write.
QString KanaQuizView::key(const QString& name) const {
    return (m_mode == kanaquiz::Mode::Choose ? QStringLiteral("LX_") : QStringLiteral("PX_")) + name;
}

QString KanaQuizView::scriptText(const kana::KanaRow& row) const {
    return katakana() ? row.katakana : row.hiragana;
}

// Gives the script that is not being asked, which serves as the kana hint: with katakana chosen,
// the hint is the hiragana.
QString KanaQuizView::otherScriptText(const kana::KanaRow& row) const {
    return katakana() ? row.hiragana : row.katakana;
}

// Number 0 gives null and number 1 gives m_rows[0]. The pointer goes into m_rows, so it must not
// be kept across a load, which replaces the list.
const kana::KanaRow* KanaQuizView::currentRow() const {
    return m_current >= 1 && m_current <= m_rows.size() ? &m_rows[m_current - 1] : nullptr;
}

// Restores mode, content and script under the loading flag, so the signals raised by these setters
// do not start loads of their own. One startLoad at the end covers them all, and its load runs
// from the timer after this block has been left.
void KanaQuizView::start() {
    {
        LoadingFlag::Scope loading(m_loading);
        IniFile& ini = m_context.settings();
        // Only the value 1 selects Write; anything else falls back to Choose.
        m_mode = ini.readInteger(Section, QStringLiteral("LXMode"), 0) == 1 ? kanaquiz::Mode::Write
                                                                            : kanaquiz::Mode::Choose;
        const QString contentKey = m_mode == kanaquiz::Mode::Choose ? QStringLiteral("LX_ContentIndex")
                                                                    : QStringLiteral("PX_ContentIndex");
        // A stored index outside the box is brought to the nearer end: 7 becomes 3 and -2 becomes
        // 0.
        m_content->setCurrentIndex(std::clamp(ini.readInteger(Section, contentKey, 0), 0, 3));
        m_modes->showChosen(int(m_mode));
        m_pages->setCurrentIndex(int(m_mode));
        const bool kata = ini.readInteger(Section, QStringLiteral("JMMode"), 0) == 1;
        (kata ? m_katakanaRadio : m_hiraganaRadio)->setChecked(true);
        // The caption is set here as well as in scriptChanged, because checking a radio button
        // that is already checked emits no signal.
        m_kanaHintBox->setText(kata ? QStringLiteral("平假名提示") : QStringLiteral("片假名提示"));
        startLoad();
    }
    // The load has only been scheduled at this point, so the folder is emptied before the first
    // question opens its clip.
    emptyProgramTempFolder();
}

// Stops the load timer too, so that no pending step of the quiz runs after the view is closed.
void KanaQuizView::close() {
    for (Timer* timer : {&m_loadTimer, &m_questionTimer, &m_writeQuestionTimer, &m_rightMarkTimer,
                         &m_nextTimer, &m_writeNextTimer, &m_showAnswerTimer, &m_endTimer}) {
        timer->stop();
    }
}

// A new pass begins here after a change of mode, content, order or script, and after the end
// message. Stopping the other timers matters because their handlers would otherwise act on the
// rows and choices of the old pass.
void KanaQuizView::startLoad() {
    // Whatever the last pass had pending is over.
    for (Timer* timer : {&m_questionTimer, &m_writeQuestionTimer, &m_rightMarkTimer, &m_nextTimer,
                         &m_writeNextTimer, &m_showAnswerTimer, &m_endTimer}) {
        timer->stop();
    }
    // Clicks on the old choices are ignored from here until askChoice has put a new question.
    m_awaiting = false;
    m_loadTimer.start();
}

// Reads the rows, restores the mode's switches, draws the order and clears scores and page before
// the first question is scheduled. Without a database, after a failed read or with no rows, n is
// 0: the progress shows 0/0 and no question timer starts.
void KanaQuizView::load() {
    m_loadTimer.stop();
    // The setChecked calls below can emit toggled. With the flag set, the handlers neither write
    // the value back nor call startLoad, which would lead to one load after another.
    LoadingFlag::Scope loading(m_loading);
    m_rows.clear();
    if (Database* db = voiceDatabase(); db != nullptr) {
        const auto content = static_cast<kana::Content>(std::clamp(m_content->currentIndex(), 0, 3));
        if (const auto read = kana::readContent(*db, content); read.ok()) {
            m_rows = *read;
        }
    }
    // The boxes show the mode's stored switches before the order is drawn, so the pass follows what the
    // learner chose last time in this mode.
    IniFile& ini = m_context.settings();
    // A switch that was never stored counts as on.
    const auto stored = [&](const QString& name) { return ini.readBool(Section, key(name), true); };
    m_randomBox->setChecked(stored(QStringLiteral("Random")));
    m_soundBox->setChecked(stored(QStringLiteral("SoundPrompt")));
    m_kanaHintBox->setChecked(stored(QStringLiteral("JiaMingPrompt")));
    m_romajiHintBox->setChecked(stored(QStringLiteral("RomanPrompt")));

    const int n = int(m_rows.size());
    // The full order stays unchanged during the pass. The queues lose rows as they are answered
    // right, while wrong choices are still drawn from the whole list, so a kana already answered
    // can turn up again as a choice.
    m_fullList = kanaquiz::passOrder(n, m_randomBox->isChecked(), m_random);
    m_chooseQueue = kanaquiz::Queue(m_fullList);
    m_writeQueue = kanaquiz::Queue(m_fullList);
    // With no question on, refreshHints leaves the hint line blank and enterAnswer refuses input.
    m_current = 0;
    m_answerText.clear();
    m_progress->setText(QStringLiteral("0/%1").arg(n));
    setCounts(0, 0);
    hideMarks();
    if (m_mode == kanaquiz::Mode::Choose) {
        m_rightAnswerBox->setChecked(stored(QStringLiteral("RightPrompt")));
        m_rightAnswerBox->setEnabled(true);
        m_hintLine->clear();
        // The buttons stay hidden until askChoice has a recording to play.
        for (QPushButton* choice : m_choiceButtons) {
            choice->setText(QString());
            choice->hide();
        }
        if (n > 0) {
            m_questionTimer.start();
        }
    } else {
        // enterAnswer reveals the answer whatever this box says, so in Write it is fixed at on.
        // The loading flag keeps the forced value out of the settings.
        m_rightAnswerBox->setChecked(true);
        m_rightAnswerBox->setEnabled(false);
        m_kanaHintLabel->clear();
        m_romajiHintLabel->clear();
        m_answerLabel->clear();
        m_input->clear();
        m_input->setFocus();
        m_scriptCaption->setText((katakana() ? m_katakanaRadio : m_hiraganaRadio)->text() +
                                 QStringLiteral("练习"));
        if (n > 0) {
            m_writeQuestionTimer.start();
        }
    }
}

// Asks the kana at the head of the queue, which stays there until choose reports the answer. The
// previous clip is released first, because the new recording uses the same channel and working
// file.
void KanaQuizView::askChoice() {
    m_questionTimer.stop();
    modelclip::release(m_context.player(), channel::Game, WorkingFile);
    if (m_chooseQueue.isEmpty()) {
        return;
    }
    m_current = m_chooseQueue.head();
    m_choices = kanaquiz::drawChoices(m_fullList, m_current, m_random);
    // Row numbers start at 1, so row 5 is m_rows[4].
    const kana::KanaRow& row = m_rows[m_current - 1];
    m_kanaHint = otherScriptText(row);
    m_romajiHint = row.romaji;
    if (!modelclip::open(m_context.player(), channel::Game, WorkingFile, row.sound)) {
        // A kana without a recording cannot be asked by ear: the quiz waits for a change of setting.
        return;
    }
    for (int position = 0; position < 4; ++position) {
        // A 0 is a place left over when the content has fewer than four kana; its button is shown
        // empty and disabled.
        const int shown = m_choices.rows[size_t(position)];
        QPushButton* choice = m_choiceButtons[size_t(position)];
        choice->setText(shown > 0 ? scriptText(m_rows[shown - 1]) : QString());
        choice->setEnabled(shown > 0);
        choice->show();
    }
    // Answers count only from here on. When the clip could not be opened the flag is still false,
    // and choose ignores the buttons.
    m_awaiting = true;
    refreshHints();
    readAgain();
}

// Takes one answer per question: the flag is dropped at once, so further clicks during the delay
// before the next question do nothing.
void KanaQuizView::choose(int position) {
    if (!m_awaiting || position < 0 || position > 3 || m_choices.rows[size_t(position)] == 0) {
        return;
    }
    m_awaiting = false;
    const bool right = position == m_choices.rightPosition;
    if (right) {
        showMark(m_marks[size_t(position)], true);
        ++m_rightCount;
    } else {
        hideMarks();
        showMark(m_marks[size_t(position)], false);
        ++m_wrongCount;
    }
    setCounts(m_rightCount, m_wrongCount);
    // The right kana is marked after a delay. If the answer was right, that later mark falls on
    // the button already marked.
    const bool showRight = m_rightAnswerBox->isChecked();
    if (showRight) {
        m_rightMarkTimer.start();
    }
    // The queue has to change before the progress is read. With 46 kana, a right first answer
    // gives 1/46; a wrong one leaves 0/46, because the kana goes to the tail and is still open.
    m_chooseQueue.answered(right);
    playEffect(right);
    m_progress->setText(m_chooseQueue.progress());
    // Only a right answer can empty the queue. The pending mark is cancelled, or it would appear
    // after the buttons have been hidden.
    if (m_chooseQueue.isEmpty()) {
        m_rightMarkTimer.stop();
        hideMarks();
        for (QPushButton* choice : m_choiceButtons) {
            choice->hide();
        }
        m_endTimer.start();
        return;
    }
    // A wrong answer with the right one shown has a delay of its own. A right answer, or a wrong
    // one with the box off, uses NextAfterRightMs.
    m_nextTimer.start(right ? NextAfterRightMs : showRight ? NextAfterWrongWithAnswerMs : NextAfterRightMs);
}

// Relies on m_choices still describing the question just answered; it is replaced only when
// askChoice puts the next one.
void KanaQuizView::showRightMark() {
    m_rightMarkTimer.stop();
    showMark(m_marks[size_t(m_choices.rightPosition)], true);
}

void KanaQuizView::nextChoice() {
    m_nextTimer.stop();
    hideMarks();
    askChoice();
}

// Asks the next kana, or ends the pass. Unlike choose, which sees the empty queue at once, writing
// notices the end only here, one delay after the last answer, so that answer and its mark stay in
// view for a while before the message.
void KanaQuizView::askWrite() {
    m_writeQuestionTimer.stop();
    if (m_writeQueue.isEmpty()) {
        m_kanaHintLabel->clear();
        m_romajiHintLabel->clear();
        m_answerLabel->clear();
        m_input->clear();
        setCounts(0, 0);
        m_current = 0;
        m_endTimer.start();
        return;
    }
    // enterAnswer shows both hints regardless of the boxes, so each question has to set their
    // visibility anew.
    m_kanaHintLabel->setVisible(m_kanaHintBox->isChecked());
    m_romajiHintLabel->setVisible(m_romajiHintBox->isChecked());
    m_answerLabel->show();
    m_answered = false;
    m_current = m_writeQueue.head();
    const kana::KanaRow& row = m_rows[m_current - 1];
    m_answerText = scriptText(row);
    m_kanaHint = otherScriptText(row);
    m_romajiHint = row.romaji;
    modelclip::release(m_context.player(), channel::Game, WorkingFile);
    if (!modelclip::open(m_context.player(), channel::Game, WorkingFile, row.sound)) {
        return;
    }
    // Only the masked form is shown while the kana is being asked; the text itself waits in
    // m_answerText for enterAnswer and showAnswer.
    m_answerLabel->setText(MaskedSentence(m_answerText));
    m_romajiHintLabel->setText(m_romajiHint);
    m_kanaHintLabel->setText(m_kanaHint);
    readAgain();
}

// Refuses input when no question is on, when the line is empty and when the question has been
// answered, so a second Enter during the delay cannot count twice or move the queue again.
void KanaQuizView::enterAnswer() {
    if (m_mode != kanaquiz::Mode::Write || m_answered || m_current == 0 || m_input->text().isEmpty()) {
        return;
    }
    m_answered = true;
    // Without this, a reveal begun just before the answer would still replay the recording and
    // take the focus later.
    m_showAnswerTimer.stop();
    // The comparison is exact: an extra space, or the right kana in the other script, counts as
    // wrong.
    const bool right = m_input->text() == m_answerText;
    m_answerLabel->setText(m_answerText);
    m_kanaHintLabel->show();
    m_romajiHintLabel->show();
    showMark(m_writeMark, right);
    m_writeQueue.answered(right);
    right ? ++m_rightCount : ++m_wrongCount;
    setCounts(m_rightCount, m_wrongCount);
    playEffect(right);
    m_progress->setText(m_writeQueue.progress());
    readAgain();
    m_writeNextTimer.start();
}

// askWrite leaves the input line alone while questions remain, so the old text and the mark have
// to be cleared here.
void KanaQuizView::nextWrite() {
    m_writeNextTimer.stop();
    hideMarks();
    m_input->clear();
    askWrite();
}

// Looking at the answer does not count as answering: the queue and the counts stay as they are,
// and the kana can still be typed. The timer covers the text again.
void KanaQuizView::showAnswer() {
    if (m_mode == kanaquiz::Mode::Write && !m_answerText.isEmpty()) {
        m_answerLabel->setText(m_answerText);
        m_showAnswerTimer.start();
    }
    m_input->setFocus();
}

// The first playing of a question comes through here too, right after its clip has been opened.
// Nothing is started unless the player reports the channel busy.
void KanaQuizView::readAgain() {
    if (m_context.player().busy(channel::Game)) {
        m_context.player().start(channel::Game);
    }
}

// The timer is stopped before the message, so it cannot fire again if the dialog runs an event
// loop of its own. The pass that follows uses the same mode and content, with its order and counts
// set up afresh.
void KanaQuizView::endPass() {
    m_endTimer.stop();
    m_context.dialogs().message(QStringLiteral("提示"),
                                kanaquiz::endMessage(m_mode, m_content->currentText()),
                                Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    startLoad();
}

// Covers the marks of both pages, so either mode and load can use it without asking which page is
// in front.
void KanaQuizView::hideMarks() {
    for (QLabel* mark : m_marks) {
        mark->hide();
    }
    m_writeMark->hide();
}

// Choose builds one line from both hints and leaves it blank before the first question. Write has
// a label for each hint with its text set by askWrite, so only the visibility changes here.
void KanaQuizView::refreshHints() {
    const bool kanaHint = m_kanaHintBox->isChecked();
    const bool romajiHint = m_romajiHintBox->isChecked();
    if (m_mode == kanaquiz::Mode::Choose) {
        m_hintLine->setText(m_current > 0 ? kanaquiz::hintLine(kanaHint, romajiHint, m_kanaHint, m_romajiHint)
                                          : QString());
    } else {
        m_kanaHintLabel->setVisible(kanaHint);
        m_romajiHintLabel->setVisible(romajiHint);
    }
}

// Stores a switch under the current mode's key when the learner changes it. Changes made by load
// are skipped, as they come from the settings or are forced by the mode. In Write the focus
// returns to the input line so typing can go on.
void KanaQuizView::switchChanged(QCheckBox* box, const QString& name) {
    if (m_loading) {
        return;
    }
    m_context.settings().writeBool(Section, key(name), box->isChecked());
    if (m_mode == kanaquiz::Mode::Write) {
        m_input->setFocus();
    }
}

// The caption follows the script even while loading, but the pass restarts only otherwise, since
// start schedules its own load. A restart is needed because the question and the choices on screen
// hold texts of the old script.
void KanaQuizView::scriptChanged() {
    m_kanaHintBox->setText(katakana() ? QStringLiteral("平假名提示") : QStringLiteral("片假名提示"));
    if (!m_loading) {
        startLoad();
    }
}

// The mode is set before startLoad, because load takes the key prefix and the kind of first
// question from it. The hints of both pages are cleared here, while load clears only those of the
// mode it prepares.
void KanaQuizView::chooseMode(kanaquiz::Mode mode) {
    m_mode = mode;
    m_modes->showChosen(int(mode));
    m_pages->setCurrentIndex(int(mode));
    m_hintLine->clear();
    m_kanaHintLabel->clear();
    m_romajiHintLabel->clear();
    startLoad();
}

// The effect is sent to the Effects channel, apart from the Game channel that carries the kana's
// recording.
void KanaQuizView::playEffect(bool right) {
    // A missing sound file plays nothing.
    if (m_soundBox->isChecked()) {
        effects::play(right ? effects::Ok : effects::No, channel::Effects, effects::StopFirst::Yes);
    }
}

// Keeps the numbers and their labels in step: choose and enterAnswer raise a number and pass both
// back in, while load passes zeros.
void KanaQuizView::setCounts(int right, int wrong) {
    m_rightCount = right;
    m_wrongCount = wrong;
    m_rightCountLabel->setText(QString::number(right));
    m_wrongCountLabel->setText(QString::number(wrong));
}

} // namespace lb
