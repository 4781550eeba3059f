/*
 * Translates the text of one pane into the other and reads either pane aloud. A translation goes
 * from pressTranslate() over a timer to sendTranslation(), and its answer comes back in
 * translated(). A reading goes from pressStartReading() to the worker in m_readAloud, which
 * delivers sound pieces to spoken(); they wait in m_queue and playNext() plays them one by one,
 * moved on by playbackFinished(). Worker and player end at different times, so m_reading covers
 * the whole reading and endReading() closes it when both are done or the learner stops. Start()
 * must run before a translation, as it loads the configuration and makes the client.
 */
#include "tools/TReadTranFrame.h"

#include "audio/Player.h"
#include "audio/SoundEffects.h"
#include "base/TextFile.h"
#include "render/OutputFolder.h"
#include "shell/StudyContext.h"
#include "shell/framekit/FrameFonts.h"
#include "shell/framekit/SpeedSlider.h"
#include "storage/InstallSettings.h"
#include "tools/OutputFolderRow.h"
#include "tools/ReadTranLanguages.h"
#include "tools/ReadTranSpeech.h"
#include "translate/TranslationClient.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace lb {

namespace {

// The two text panes one above the other: the source pane takes SourcePercent of the height (rounded)
// whatever the area's size, the target pane the rest.
class TextArea : public QWidget {
public:
    TextArea(QWidget* top, QWidget* bottom, QWidget* parent) : QWidget(parent), m_top(top), m_bottom(bottom) {
        // The panes come without a parent. They become children here, and no layout manages them:
        // resizeEvent() alone places them.
        m_top->setParent(this);
        m_bottom->setParent(this);
        setObjectName(QStringLiteral("TextArea"));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const QSize size = event->size();
        const int topHeight = int(std::lround(size.height() * TReadTranFrame::SourcePercent / 100.0));
        m_top->setGeometry(0, 0, size.width(), topHeight);
        // The lower pane gets what is left by subtraction, so rounding can leave neither a gap nor
        // an overlap.
        m_bottom->setGeometry(0, topHeight, size.width(), size.height() - topHeight);
    }

private:
    QWidget* m_top;
    QWidget* m_bottom;
};

// Adding the caption and the box to the layout makes them children of the new widget, which itself
// has no parent until TextArea adopts it.
QWidget* pane(QRadioButton* caption, QPlainTextEdit* box) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(caption);
    layout->addWidget(box, 1);
    return widget;
}

void fill(QComboBox* box, const QList<readtran::LanguageEntry>& entries) {
    box->clear();
    for (const readtran::LanguageEntry& e : entries) {
        // The code travels as the item's data; sourceCode() and targetCode() read it back, so the
        // caption can be any text.
        box->addItem(e.caption, e.code);
    }
}

} // namespace

TReadTranFrame::TReadTranFrame(StudyContext& context, QWidget* parent)
    : StudyFrame(QStringLiteral("ReadTranFrame"), context, parent), m_readAloud(new readtran::ReadAloud(this)) {
    buildControls();

    m_checkTimer.setInterval(ConnectionCheckDelayMs);
    m_translateTimer.setInterval(TranslateDelayMs);
    connect(&m_checkTimer, &Timer::timeout, this, &TReadTranFrame::checkConnection);
    connect(&m_translateTimer, &Timer::timeout, this, &TReadTranFrame::sendTranslation);
    connect(m_readAloud, &readtran::ReadAloud::sentenceSpoken, this, &TReadTranFrame::spoken);
    connect(m_readAloud, &readtran::ReadAloud::finished, this, &TReadTranFrame::readingDone);
}

TReadTranFrame::~TReadTranFrame() = default;

void TReadTranFrame::buildControls() {
    m_source = new QPlainTextEdit;
    m_source->setObjectName(QStringLiteral("sMemo1"));
    m_target = new QPlainTextEdit;
    m_target->setObjectName(QStringLiteral("sMemo2"));
    m_sourceCaption = new QRadioButton(QStringLiteral("原文内容"));
    m_sourceCaption->setObjectName(QStringLiteral("SourceCaption"));
    m_sourceCaption->setChecked(true);
    m_targetCaption = new QRadioButton(QStringLiteral("目标内容"));
    m_targetCaption->setObjectName(QStringLiteral("TargetCaption"));
    m_textArea = new TextArea(pane(m_sourceCaption, m_source), pane(m_targetCaption, m_target), this);
    // The two captions sit in panes of their own: one group keeps one of them chosen.
    auto* captions = new QButtonGroup(this);
    captions->addButton(m_sourceCaption);
    captions->addButton(m_targetCaption);
    // Both objects are watched because a text box receives its focus events itself, while mouse
    // events go to its viewport.
    for (QPlainTextEdit* box : {m_source, m_target}) {
        box->viewport()->installEventFilter(this);
        box->installEventFilter(this);
    }

    m_load = new QPushButton(QStringLiteral("载 入"), this);
    m_load->setObjectName(QStringLiteral("LoadButton"));
    m_sourceLanguage = new QComboBox(this);
    m_sourceLanguage->setObjectName(QStringLiteral("sComboBox1"));
    m_targetLanguage = new QComboBox(this);
    m_targetLanguage->setObjectName(QStringLiteral("sComboBox2"));
    fill(m_sourceLanguage, readtran::sourceLanguages());
    fill(m_targetLanguage, readtran::targetLanguages());
    m_swap = new QToolButton(this);
    m_swap->setObjectName(QStringLiteral("SwapButton"));
    m_swap->setText(QStringLiteral("⇄"));
    m_swap->setToolTip(QStringLiteral("交换语言"));
    m_translate = new QPushButton(QStringLiteral(" 翻  译"), this);
    m_translate->setObjectName(QStringLiteral("TranslateButton"));

    m_startReading = new QPushButton(QStringLiteral("开 始"), this);
    m_startReading->setObjectName(QStringLiteral("StartButton"));
    m_stopReading = new QPushButton(QStringLiteral("停 止"), this);
    m_stopReading->setObjectName(QStringLiteral("StopButton"));
    m_stopReading->setEnabled(false);
    m_speed = new SpeedSlider(m_loading, this);
    m_speed->setOrientation(Qt::Horizontal);
    m_mouseRead = new QCheckBox(QStringLiteral("鼠标选读"), this);
    m_mouseRead->setObjectName(QStringLiteral("MouseReadBox"));
    m_mp3 = new QCheckBox(QStringLiteral("转换MP3"), this);
    m_mp3->setObjectName(QStringLiteral("Mp3Box"));
    m_folder = new OutputFolderRow(this);
    m_folder->setCentreOver(this);
    m_folder->setVisible(false);

    auto* languages = new QHBoxLayout;
    languages->addWidget(m_load);
    languages->addSpacing(12);
    languages->addWidget(new QLabel(QStringLiteral("源语言:"), this));
    languages->addWidget(m_sourceLanguage);
    languages->addWidget(m_swap);
    languages->addWidget(new QLabel(QStringLiteral("目标语言:"), this));
    languages->addWidget(m_targetLanguage);
    languages->addStretch(1);
    languages->addWidget(m_translate);

    auto* readingRow = new QHBoxLayout;
    readingRow->addWidget(m_startReading);
    readingRow->addWidget(m_stopReading);
    readingRow->addSpacing(12);
    readingRow->addWidget(new QLabel(QStringLiteral("朗读速度:  慢"), this));
    readingRow->addWidget(m_speed, 1);
    readingRow->addWidget(new QLabel(QStringLiteral("快"), this));
    readingRow->addSpacing(12);
    readingRow->addWidget(m_mouseRead);
    readingRow->addWidget(m_mp3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(languages);
    layout->addWidget(m_textArea, 1);
    layout->addLayout(readingRow);
    layout->addWidget(m_folder);

    connect(m_load, &QPushButton::clicked, this, &TReadTranFrame::pressLoad);
    connect(m_swap, &QToolButton::clicked, this, &TReadTranFrame::pressSwap);
    connect(m_translate, &QPushButton::clicked, this, &TReadTranFrame::pressTranslate);
    connect(m_startReading, &QPushButton::clicked, this, &TReadTranFrame::pressStartReading);
    connect(m_stopReading, &QPushButton::clicked, this, &TReadTranFrame::pressStopReading);
    // Connected after fill(), so filling the lists sets no font; the first fonts are applied
    // explicitly below.
    connect(m_sourceLanguage, &QComboBox::currentIndexChanged, this, [this] { applyFont(m_source, sourceCode()); });
    connect(m_targetLanguage, &QComboBox::currentIndexChanged, this, [this] { applyFont(m_target, targetCode()); });
    // clicked is used because it comes from the user alone. chooseBox() calls setChecked(), which
    // emits toggled but not clicked, so it cannot call itself again.
    connect(m_sourceCaption, &QRadioButton::clicked, this, [this] { chooseBox(Box::Source); });
    connect(m_targetCaption, &QRadioButton::clicked, this, [this] { chooseBox(Box::Target); });
    connect(m_mp3, &QCheckBox::toggled, m_folder, &QWidget::setVisible);

    applyFont(m_source, sourceCode());
    applyFont(m_target, targetCode());
    giveChineseFaceToTheRest(this);
}

void TReadTranFrame::Start() {
    {
        LoadingFlag::Scope loading(m_loading);
        m_speed->startAtSharedTempo();
        m_folder->showStoredFolder();
        m_sourceLanguage->setCurrentIndex(0);
        m_targetLanguage->setCurrentIndex(0);
        // Setting index 0 emits nothing when it is 0 already, so the fonts cannot be left to the
        // change signal.
        applyFont(m_source, sourceCode());
        applyFont(m_target, targetCode());
    }
    // Where and how to translate is the installation's ("[Translation]" of data/Lingobird.ini).
    m_config = translationConfig(readInstallSettings().values);
    // Without a valid configuration no client is made here; sendTranslation() then tells the
    // learner the reason, and not before a translation is asked for.
    if (m_config.ok()) {
        // Starting again replaces the former client, and its connections go with it.
        m_client = std::make_unique<TranslationClient>(m_config.config);
        connect(m_client.get(), &TranslationClient::finished, this, &TReadTranFrame::translated);
        // Keeps the latest answer for sendTranslation(), which asks again while the service is not
        // known to be reachable. A failure is shown just when m_announceCheck is set.
        connect(m_client.get(), &TranslationClient::reachable, this, [this](bool yes) {
            m_connectionGood = yes;
            if (!yes && m_announceCheck) {
                context().dialogs().message(QStringLiteral("提示"), NoConnection, Dialogs::Icon::Warning,
                                            Dialogs::Buttons::Ok);
            }
            Q_EMIT connectionChecked(yes);
        });
        // The check made at the start may show its failure. sendTranslation() clears the flag for
        // later checks.
        m_announceCheck = true;
        m_checkTimer.start(ConnectionCheckDelayMs);
    }
}

void TReadTranFrame::closeFrame() {
    m_checkTimer.stop();
    m_translateTimer.stop();
    if (m_client) {
        m_client->cancel();
    }
    m_readAloud->stop();
    m_queue.clear();
    // With m_reading false, pieces that the worker still delivers are dropped by spoken(), and a
    // late playbackFinished() starts nothing.
    m_reading = false;
    m_clipPlaying = false;
}

QString TReadTranFrame::sourceCode() const {
    return m_sourceLanguage->currentData().toString();
}

QString TReadTranFrame::targetCode() const {
    return m_targetLanguage->currentData().toString();
}

void TReadTranFrame::applyFont(QPlainTextEdit* box, const QString& code) {
    if (readtran::isJapanese(code)) {
        Fonts::applyJapanese(box);
    } else {
        Fonts::applyChinese(box);
    }
}

void TReadTranFrame::chooseBox(Box box) {
    m_chosenBox = box;
    (box == Box::Source ? m_sourceCaption : m_targetCaption)->setChecked(true);
}

// Watches without consuming: the event always goes on to the base class. A press or focus in a
// pane makes it the one to be read; releasing the mouse with "鼠标选读" on also captures the
// selection.
bool TReadTranFrame::eventFilter(QObject* watched, QEvent* event) {
    for (QPlainTextEdit* box : {m_source, m_target}) {
        if (watched != box && watched != box->viewport()) {
            continue;
        }
        const Box which = box == m_source ? Box::Source : Box::Target;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
            chooseBox(which);
        } else if (event->type() == QEvent::MouseButtonRelease && watched == box->viewport() &&
                   m_mouseRead->isChecked()) {
            captureSelection(box);
        }
    }
    return StudyFrame::eventFilter(watched, event);
}

void TReadTranFrame::captureSelection(QPlainTextEdit* box) {
    if (box->toPlainText().isEmpty()) {
        return;
    }
    // The text cursor gives a selection across lines with U+2029 between them.
    const QString selected = box->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n').trimmed();
    // A plain click or a selection of blanks keeps the former capture.
    if (selected.isEmpty()) {
        return;
    }
    m_captured = selected;
    // The pane is kept with the text, since it decides the language of the reading even if the
    // other pane is chosen later.
    m_capturedBox = box == m_source ? Box::Source : Box::Target;
}

// ---- translation ----

void TReadTranFrame::pressTranslate() {
    if (m_source->toPlainText().isEmpty() || !m_translate->isEnabled()) {
        return; // an empty box is not sent; a request under way is not sent twice
    }
    // Disabled at the press and not at the sending, so the delay is covered as well. The button's
    // state doubles as the mark of a translation under way, and each way out of sendTranslation()
    // and translated() must take care of it.
    m_translate->setEnabled(false);
    m_translateTimer.start(TranslateDelayMs);
}

void TReadTranFrame::checkConnection() {
    if (m_client) {
        m_client->checkConnection();
    }
}

void TReadTranFrame::sendTranslation() {
    // Cleared before anything can fail, so an old translation never stands beside a new source
    // text.
    m_target->clear();
    // Must come before m_client is used, since the client exists only for a valid configuration.
    if (!m_config.ok()) {
        context().dialogs().message(QStringLiteral("提示"), m_config.error, Dialogs::Icon::Warning,
                                    Dialogs::Buttons::Ok);
        m_translate->setEnabled(true);
        Q_EMIT translationEnded(false);
        return;
    }
    if (!m_connectionGood) {
        // Checked again behind the request, quietly: when the service cannot be reached, the request's own
        // failure already says so, and one message is enough.
        m_announceCheck = false;
        m_checkTimer.start(RecheckDelayMs);
    }
    if (!m_client->translate(m_source->toPlainText(), sourceCode(), targetCode())) {
        // When translate() answers false, the button comes back unless the client is busy; in that
        // case translated() enables it.
        m_translate->setEnabled(!m_client->isBusy());
    }
}

void TReadTranFrame::translated(const TranslationResult& result) {
    m_translate->setEnabled(true);
    if (result.ok()) {
        m_target->setPlainText(result.text);
    } else {
        m_target->clear();
        context().dialogs().message(QStringLiteral("提示"), result.error, Dialogs::Icon::Warning,
                                    Dialogs::Buttons::Ok);
    }
    Q_EMIT translationEnded(result.ok());
}

void TReadTranFrame::pressSwap() {
    // Both captions are read before either list moves. The lists are searched by caption and may
    // differ: a language the other list lacks gives a negative index, and that side stays as it
    // is. The texts in the panes are not exchanged.
    const QString formerSource = m_sourceLanguage->currentText();
    const QString formerTarget = m_targetLanguage->currentText();
    const int source = readtran::indexOfCaption(readtran::sourceLanguages(), formerTarget);
    const int target = readtran::indexOfCaption(readtran::targetLanguages(), formerSource);
    if (source >= 0) {
        m_sourceLanguage->setCurrentIndex(source);
    }
    if (target >= 0) {
        m_targetLanguage->setCurrentIndex(target);
    }
}

void TReadTranFrame::pressLoad() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("载入文本");
    request.startFolder = QDir::homePath();
    request.filter = QStringLiteral("文本文件 (*.txt *.TXT)");
    const std::optional<QString> path = context().dialogs().openFile(request);
    if (!path) {
        return; // the learner changed their mind: the box keeps its text
    }
    const TextFileResult read = readTextFile(*path);
    // A failed read is reported before the pane is touched, so its text survives.
    if (!read.ok()) {
        context().dialogs().warn(read.error);
        return;
    }
    m_source->clear();
    m_source->setPlainText(read.text);
}

// ---- reading aloud ----

void TReadTranFrame::pressStartReading() {
    // Two separate states: m_reading also covers the playback after the worker has finished, and
    // isRunning() covers a worker that was stopped but is still completing its block.
    if (m_reading || m_readAloud->isRunning()) {
        return;
    }
    Box box = m_chosenBox;
    QString text = (box == Box::Source ? m_source : m_target)->toPlainText();
    // A captured selection goes before the whole pane and brings its own language: text captured
    // in the target pane is read with the target's voice even while the source pane is chosen.
    if (m_mouseRead->isChecked() && !m_captured.isEmpty()) {
        box = m_capturedBox;
        text = m_captured;
    }
    readtran::ReadAloudRequest request;
    request.sentences = readtran::splitSentences(text);
    if (request.sentences.isEmpty()) {
        return; // nothing to say
    }
    request.voice = readtran::voiceFor(box == Box::Source ? sourceCode() : targetCode());
    request.wordsPerMinute = readtran::wordsPerMinuteFor(m_speed->tempo());
    if (m_mp3->isChecked()) {
        // Named from the text being read, so a captured selection gives the file its own name.
        request.mp3Path = mp3PathFor(text);
    }
    // What is left of an earlier reading is cleared before the worker starts, or it would mix with
    // the new pieces.
    m_queue.clear();
    m_clipPlaying = false;
    m_lastMp3.clear();
    if (!m_readAloud->start(std::move(request))) {
        return;
    }
    // Set after start() has accepted the request, so a refusal leaves the buttons alone. Pieces
    // are delivered on this thread, so spoken() cannot run before this point.
    m_reading = true;
    context().setAutoPlaying(true);
    m_startReading->setEnabled(false);
    m_stopReading->setEnabled(true);
    // The MP3 choice and its folder are fixed in the request, so they are locked until
    // endReading().
    m_mp3->setEnabled(false);
    m_folder->setEnabled(false);
}

void TReadTranFrame::pressStopReading() {
    if (!m_reading) {
        return;
    }
    // The worker is asked to stop but not waited for. The frame is idle at once, and readingDone()
    // comes later, finding m_reading false.
    m_readAloud->stop();
    context().player().stop(channel::Study);
    endReading(true);
}

void TReadTranFrame::spoken(int, const QByteArray& wav) {
    if (!m_reading) {
        return; // stopped meanwhile
    }
    // Pieces are queued in the order they arrive. If the first plays while two more come in, those
    // wait for playbackFinished(); if the queue has run dry, the new piece starts at once.
    m_queue << wav;
    if (!m_clipPlaying) {
        playNext();
    }
}

void TReadTranFrame::playbackFinished() {
    if (m_reading) {
        // Cleared before playNext(), which sets it again if another clip starts.
        m_clipPlaying = false;
        playNext();
    }
}

void TReadTranFrame::playNext() {
    Player& player = context().player();
    // A clip that cannot be opened or started is dropped and the next one tried, so one bad piece
    // does not end the reading.
    while (!m_queue.isEmpty()) {
        const QByteArray clip = m_queue.takeFirst();
        player.setTempo(channel::Study, 0); // the tempo is in the speech itself
        if (player.openBuffer(channel::Study, clip) && player.start(channel::Study)) {
            m_clipPlaying = true;
            return;
        }
    }
    m_clipPlaying = false;
    // An empty queue is not the end while the worker runs: the sound pauses, and the next spoken()
    // resumes it.
    if (!m_readAloud->isRunning()) {
        endReading(); // everything said
    }
}

void TReadTranFrame::readingDone(const readtran::ReadAloudResult& result) {
    // Stored first, because endReading() looks at it to decide on the closing sound.
    m_lastMp3 = result.mp3Path;
    // Told even after a stop, when the remaining steps are skipped.
    if (!result.mp3Error.isEmpty()) {
        context().dialogs().message(QStringLiteral("提示"), result.mp3Error, Dialogs::Icon::Error,
                                    Dialogs::Buttons::Ok);
    }
    if (!m_reading) {
        return; // stopped: the MP3 holds what was said up to the stop
    }
    // No piece was said, so no playback will come to end the reading; it is ended here, after the
    // reasons are shown.
    if (result.spoken == 0) {
        context().dialogs().warn(readtran::nothingToRead(result.refused));
        endReading();
        return;
    }
    // The worker finished last and all clips have played. Otherwise playNext() ends the reading
    // after the last clip.
    if (!m_clipPlaying && m_queue.isEmpty()) {
        endReading();
    }
}

void TReadTranFrame::endReading(bool stopped) {
    // The end can be reached from the player, the worker and the stop button; whichever comes
    // first does the work.
    if (!m_reading) {
        return;
    }
    // Worked out before the state is reset. A reading that was stopped, or whose worker still
    // runs, gets no closing sound.
    const bool completed = !stopped && !m_readAloud->isRunning();
    m_reading = false;
    m_clipPlaying = false;
    m_queue.clear();
    context().setAutoPlaying(false);
    m_startReading->setEnabled(true);
    m_stopReading->setEnabled(false);
    m_mp3->setEnabled(true);
    m_folder->setEnabled(true);
    if (completed && !m_lastMp3.isEmpty()) {
        effects::playDone(); // the MP3 is made
    }
    // Emitted last, when the flags and buttons are back to idle, so a receiver sees the frame
    // ready for another reading.
    Q_EMIT readingEnded();
}

QString TReadTranFrame::mp3PathFor(const QString& text) const {
    constexpr int NameLength = 12;
    QString name;
    // Takes the first 12 letters and digits and skips the rest: "Hello, world! 2024年" gives
    // "Helloworld20". A text without any gets a fixed name.
    for (const QChar c : text) {
        if (name.size() >= NameLength) {
            break;
        }
        if (c.isLetterOrNumber()) {
            name += c;
        }
    }
    if (name.isEmpty()) {
        name = QStringLiteral("朗读");
    }
    name = safeFileName(name);
    const QString root = outputRootFromSetting(m_folder->folder());
    // Although the method is const, it makes the folder, with any missing parents, so that the MP3
    // can be created in it.
    QDir().mkpath(root);
    QString path = joinPath(root, name + QStringLiteral(".mp3"));
    // Keeps existing files: if "abc.mp3" exists, "abc-2.mp3" is tried, then "abc-3.mp3", until a
    // name is free.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = joinPath(root, name + QStringLiteral("-%1.mp3").arg(n));
    }
    return path;
}

} // namespace lb
