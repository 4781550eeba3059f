/*
 * Builds a grid of setting boxes and moves their values both ways: settings to boxes at load time,
 * box changes to the "VoiceOut" section, and boxes to a VoiceOutOptions value on request. Qt sends
 * the change signals for setValue() and setChecked() as well as for the learner's clicks, so the
 * shared loading flag is what tells the two apart. showSettings() therefore has to run while that
 * flag is set. options() reads the boxes themselves and not the stored settings.
 */
#include "tools/VoiceOutSettingsPanel.h"

#include "base/Settings.h"
#include "shell/framekit/SettingBoxes.h"
#include "ui/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace lb {

namespace {

// addItems() on an empty combo box makes the first entry current, so a new list starts at index 0.
// Callers treat the index as the value, which makes the order of the entries significant.
QComboBox* listBox(const char* name, const QStringList& entries, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(entries);
    return box;
}

} // namespace

// The loading flag is held by reference, so it must outlive the panel, and its state at the moment
// of each signal counts. The boxes get their first entries in the initializer list, before any
// handler is connected, so building the panel writes no setting.
VoiceOutSettingsPanel::VoiceOutSettingsPanel(const LoadingFlag& loading, QWidget* parent)
    : QWidget(parent), m_loading(loading), m_japaneseCountLabel(new QLabel(QStringLiteral("外语发音次数:"), this)),
      m_japaneseCount(numberBox("sSpinEdit1", 99, this)), m_chineseCount(numberBox("sSpinEdit2", 99, this)),
      m_pause(numberBox("sSpinEdit3", 5, this)),
      m_speakChinese(switchBox("sCheckBox1", QStringLiteral("汉语发音"), this)),
      m_order(listBox("sComboBox1", {JapaneseFirst, ChineseFirst}, this)),
      m_randomOrder(switchBox("sCheckBox2", QStringLiteral("随机顺序"), this)),
      m_lyrics(switchBox("sCheckBox3", QStringLiteral("输出歌词"), this)),
      m_lyricsEncoding(listBox("sComboBox2", {Utf8Lyrics, AnsiLyrics}, this)),
      m_format(listBox("sComboBox3", {QStringLiteral("MP3")}, this)),
      m_audioParameters(listBox("sComboBox4", {kDefaultAudioParameters}, this)) {
    setObjectName(QStringLiteral("VoiceOutSettings"));
    m_japaneseCountLabel->setObjectName(QStringLiteral("ForeignCountLabel"));
    m_audioParameters->hide(); // one entry; kept for the day other formats are offered

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto caption = [this](const QString& text) { return new QLabel(text, this); };
    grid->addWidget(m_japaneseCountLabel, 0, 0);
    grid->addWidget(m_japaneseCount, 0, 1);
    grid->addWidget(caption(QStringLiteral("汉语发音次数:")), 0, 2);
    grid->addWidget(m_chineseCount, 0, 3);
    grid->addWidget(caption(QStringLiteral("间隔时间(秒):")), 0, 4);
    grid->addWidget(m_pause, 0, 5);
    grid->addWidget(m_speakChinese, 0, 6);
    grid->addWidget(caption(QStringLiteral("发音顺序:")), 1, 0);
    grid->addWidget(m_order, 1, 1, 1, 3);
    grid->addWidget(m_randomOrder, 1, 4, 1, 2);
    grid->addWidget(m_lyrics, 1, 6);
    grid->addWidget(caption(QStringLiteral("输出格式:")), 2, 0);
    grid->addWidget(m_format, 2, 1);
    grid->addWidget(m_audioParameters, 2, 2, 1, 2);
    grid->addWidget(caption(QStringLiteral("歌词编码:")), 2, 4);
    grid->addWidget(m_lyricsEncoding, 2, 5, 1, 2);
    // Column 7 holds no widget; it takes the spare width so that columns 0 to 6 stay together at
    // the left.
    grid->setColumnStretch(7, 1);
    // Runs after the last caption is created, because the captions have no member of their own and
    // are reached only as children.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setFont(Fonts::chinese(10));
    }

    connect(m_japaneseCount, &QSpinBox::valueChanged, this,
            [this](int value) { store(QStringLiteral("LbSpeakCiShu"), value); });
    connect(m_chineseCount, &QSpinBox::valueChanged, this,
            [this](int value) { store(QStringLiteral("ChiSpeakCiShu"), value); });
    connect(m_pause, &QSpinBox::valueChanged, this, [this](int value) { store(QStringLiteral("JGTime"), value); });
    // The check boxes are written with writeBool() and so bypass store(); each handler has to test
    // the loading flag itself.
    connect(m_speakChinese, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) {
            settings().writeBool(voiceout::Section, QStringLiteral("SpeakChinese"), on);
        }
    });
    connect(m_lyrics, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) {
            settings().writeBool(voiceout::Section, QStringLiteral("OutLrc"), on);
        }
    });
    connect(m_randomOrder, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) {
            settings().writeBool(voiceout::Section, QStringLiteral("RandomOrder"), on);
            // Sent after the write, so a listener that reads the settings finds the new value. It
            // stays inside the loading test, otherwise filling the boxes would ask for the lesson
            // to be loaded again.
            Q_EMIT randomOrderChanged();
        }
    });
    connect(m_order, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Leaving early while loading also skips the tick below: a stored Chinese-first order with
        // Chinese speech off is shown exactly as stored. A negative index means that the list has
        // no current entry.
        if (m_loading || index < 0) {
            return;
        }
        store(QStringLiteral("FirstSpeak"), index);
        if (index == int(ClipOrder::ChineseFirst)) {
            m_speakChinese->setChecked(true); // and stored by its own handler
        }
    });
    // The encoding is kept like every other choice here, so the next rendering writes the lyrics the same way.
    connect(m_lyricsEncoding, &QComboBox::currentIndexChanged, this,
            [this](int index) { store(QStringLiteral("LrcOutputFormat"), index); });
}

// Common path for the numeric keys. The test for negative values keeps the -1 of a list without a
// current entry out of the settings.
void VoiceOutSettingsPanel::store(const QString& key, int value) const {
    if (!m_loading && value >= 0) {
        settings().writeInteger(voiceout::Section, key, value);
    }
}

// Outside loading, each box that changes here would write its key, and a Chinese-first order would
// tick the Chinese box over the value just set. A stored number beyond a spin box's range is shown
// as the nearest limit; loading does not write that limit back, but options() returns it.
void VoiceOutSettingsPanel::showSettings(const voiceout::Settings& s) {
    const VoiceOutOptions& o = s.options;
    m_japaneseCount->setValue(o.japaneseCount);
    m_chineseCount->setValue(o.chineseCount);
    m_pause->setValue(o.pauseSeconds);
    m_speakChinese->setEnabled(true);
    m_speakChinese->setChecked(o.speakChinese);
    // The enum value is used directly as the list index, here and for the lyrics encoding, and
    // options() casts it back. The entries given to listBox() must stay in the order of the enum
    // values.
    m_order->setCurrentIndex(int(o.order));
    m_randomOrder->setChecked(s.randomOrder);
    m_lyrics->setChecked(o.writeLyrics);
    m_lyricsEncoding->setCurrentIndex(int(o.lyricsEncoding));
    m_format->setCurrentIndex(0);
    m_audioParameters->setCurrentIndex(0);
}

// Takes a snapshot of what is shown now, including a change just made. The random order is not
// part of it and has to be asked for through randomOrder().
VoiceOutOptions VoiceOutSettingsPanel::options() const {
    VoiceOutOptions o;
    o.japaneseCount = m_japaneseCount->value();
    o.chineseCount = m_chineseCount->value();
    o.pauseSeconds = m_pause->value();
    o.speakChinese = m_speakChinese->isChecked();
    // currentIndex() is -1 when nothing is selected; max() turns that into 0, the first entry,
    // before the cast to the enum.
    o.order = ClipOrder(std::max(m_order->currentIndex(), 0));
    o.writeLyrics = m_lyrics->isChecked();
    o.lyricsEncoding = LyricsEncoding(std::max(m_lyricsEncoding->currentIndex(), 0));
    // The box is hidden but still supplies the parameters: its text is parsed, so the entry must
    // keep a form that parseAudioParameters() understands.
    o.audio = parseAudioParameters(m_audioParameters->currentText());
    return o;
}

bool VoiceOutSettingsPanel::randomOrder() const {
    return m_randomOrder->isChecked();
}

} // namespace lb
