// The recording panel, the speech settings dialog, the spectrum view and the waveform picture, with the
// fake player and recorder and the scripted dialogs service.

#include "audio/fake/FakePlayer.h"
#include "audio/fake/FakeRecorder.h"
#include "audio/widgets/RecordingPanel.h"
#include "audio/widgets/SpectrumView.h"
#include "audio/widgets/TSystemSetForm.h"
#include "audio/widgets/WaveformPicture.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Presses the panel's and dialog's own buttons, sliders and boxes, then checks two sides: what the
// widgets show and which calls reached the fakes, read from their logs. The fakes, the settings
// file and the program folder are installed as program-wide current objects by init() and taken
// out by cleanup(), which Qt Test runs around each test function. Widgets are locals of the test,
// so they are built after the fakes are installed and gone before the fakes are destroyed. Where
// order matters, the logs are compared as whole lists, so an extra or swapped call fails the test.
class WidgetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // This and the three fakes below are owned here; the setters in init() get only raw pointers,
    // so each object has to outlive its registration.
    std::unique_ptr<lb::IniFile> m_settings;
    std::unique_ptr<lb::FakePlayer> m_player;
    std::unique_ptr<lb::FakeRecorder> m_recorder;
    std::unique_ptr<lb::ScriptedDialogs> m_dialogs;

    // The tests address these devices by position: 0 microphone, 1 unplugged headset, 2 sound
    // card, 3 locked mixer. A new device belongs at the end, and panelStartsWithTheFirstDevice
    // counts them.
    void addDevices() {
        lb::FakeRecorder::Device mic;
        mic.name = QStringLiteral("USB Microphone");
        // One volume and no input names: the panel then offers a single input carrying the
        // device's own name.
        mic.volumes = {70};
        m_recorder->addDevice(mic);
        lb::FakeRecorder::Device gone;
        gone.name = QStringLiteral("Unplugged headset");
        gone.usable = false;
        m_recorder->addDevice(gone);
        lb::FakeRecorder::Device card;
        card.name = QStringLiteral("Sound card");
        card.inputs = {QStringLiteral("Line in"), QStringLiteral("Microphone"), QStringLiteral("CD")};
        // Indexes both lists: input 1 is "Microphone" with volume 35, so the slider should show
        // 100 − 35 = 65.
        card.currentInput = 1;
        card.volumes = {10, 35, 90};
        m_recorder->addDevice(card);
        lb::FakeRecorder::Device locked;
        locked.name = QStringLiteral("Locked mixer");
        locked.volumeReadable = false;
        m_recorder->addDevice(locked);
    }
    // A missing file and an empty one both give an empty array, so comparing before and after says
    // something only once the file has been written.
    QByteArray configBytes() const {
        QFile file(m_dir->filePath("Config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The path is relative to the temporary folder. Its parent is made first, because opening a
    // QFile for writing does not create folders.
    void touch(const QString& relative) {
        QDir(m_dir->path()).mkpath(QFileInfo(relative).path());
        QFile file(m_dir->filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3");
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to follow the creation of the temporary folder and come before any widget, so that
        // the program folder is this test's own.
        lb::ProgramFolder::setPath(m_dir->path());
        m_settings = std::make_unique<lb::IniFile>(m_dir->filePath("Config.ini"));
        lb::setSettings(m_settings.get());
        m_player = std::make_unique<lb::FakePlayer>();
        m_recorder = std::make_unique<lb::FakeRecorder>();
        m_dialogs = std::make_unique<lb::ScriptedDialogs>();
        lb::setPlayer(m_player.get());
        lb::setRecorder(m_recorder.get());
        lb::Dialogs::setCurrent(m_dialogs.get());
    }
    void cleanup() {
        // The registrations are cleared before the objects behind them are destroyed, so no
        // program-wide pointer is left dangling between tests.
        lb::Dialogs::setCurrent(nullptr);
        lb::setPlayer(nullptr);
        lb::setRecorder(nullptr);
        m_dialogs.reset();
        m_player.reset();
        m_recorder.reset();
        lb::setSettings(nullptr);
        m_settings.reset();
        lb::ProgramFolder::reset();
        // Last, because destroying the QTemporaryDir deletes the folder that held the settings
        // file.
        m_dir.reset();
    }

    void panelStartsWithTheFirstDevice() {
        addDevices();
        lb::RecordingPanel panel;
        panel.start(Qt::red, Qt::green, Qt::blue);
        QCOMPARE(panel.deviceBox()->count(), 4);
        QCOMPARE(panel.deviceBox()->itemText(2), QStringLiteral("Sound card"));
        QCOMPARE(panel.deviceBox()->currentIndex(), 0);
        QCOMPARE(panel.rememberedDevice(), 0);
        QCOMPARE(panel.inputBox()->count(), 1);
        QCOMPARE(panel.inputBox()->itemText(0), QStringLiteral("USB Microphone"));
        QCOMPARE(panel.levelSlider()->value(), 30); // 100 − volume 70
        QVERIFY(m_recorder->spectrumShown());
        // The view is not exposed by the panel, so it is looked up as a child of the spectrum
        // panel.
        auto* view = panel.spectrumPanel()->findChild<lb::SpectrumView*>();
        QVERIFY(view);
        QCOMPARE(view->mainColour(), QColor(Qt::red));
        QCOMPARE(view->borderColour(), QColor(Qt::green));
        QCOMPARE(view->shadowColour(), QColor(Qt::blue));
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("录 音"));
        QCOMPARE(panel.listenButton()->text(), QStringLiteral("试 听"));
    }

    void choosingDevicesAndInputs() {
        addDevices();
        lb::RecordingPanel panel;
        panel.start(Qt::red, Qt::green, Qt::blue);

        // The unplugged headset: the message, and the last usable device stays chosen.
        panel.deviceBox()->setCurrentIndex(1);
        // Moving the box and calling chooseDevice() stand together for one choice by the user; the
        // two steps must give exactly one message.
        panel.chooseDevice(1);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("The selected device is not accessible"));
        QCOMPARE(m_dialogs->last().icon, lb::Dialogs::Icon::Error);
        QCOMPARE(m_dialogs->last().buttons, lb::Dialogs::Buttons::Ok);
        // The refused choice is undone in the box too, so box and remembered device agree again.
        QCOMPARE(panel.deviceBox()->currentIndex(), 0);
        QCOMPARE(panel.rememberedDevice(), 0);

        // The sound card: its inputs, its current input, that input's level.
        panel.deviceBox()->setCurrentIndex(2);
        panel.chooseDevice(2);
        QCOMPARE(panel.rememberedDevice(), 2);
        QCOMPARE(panel.inputBox()->count(), 3);
        QCOMPARE(panel.inputBox()->currentIndex(), 1);
        QCOMPARE(panel.levelSlider()->value(), 65);
        panel.inputBox()->setCurrentIndex(2);
        panel.chooseInput(2);
        // Input 2 has volume 90, and the slider runs the other way: 100 − 90 = 10.
        QCOMPARE(panel.levelSlider()->value(), 10);

        // Moving the slider sets the level of the chosen input.
        m_recorder->clearLog();
        panel.levelSlider()->setValue(25);
        // Device 2, input 2, volume 100 − 25 = 75, sent once for one move of the slider.
        QCOMPARE(m_recorder->log(), QStringList{"setVolume 2 2 75"});
        QCOMPARE(m_recorder->volume(2, 2), 75);

        // A device whose level cannot be read leaves the slider where it is.
        panel.deviceBox()->setCurrentIndex(3);
        panel.chooseDevice(3);
        QCOMPARE(panel.rememberedDevice(), 3);
        QCOMPARE(panel.levelSlider()->value(), 25);
        // Still the one message from the headset: an unreadable level is passed over silently.
        QCOMPARE(m_dialogs->shown().size(), 1);
    }

    void recordAndStop() {
        addDevices();
        lb::RecordingPanel panel;
        panel.start(Qt::red, Qt::green, Qt::blue);
        QSignalSpy finalised(m_recorder.get(), &lb::Recorder::recordingFinalizationDone);
        m_recorder->setNextRecording("RIFF-recorded");
        m_recorder->clearLog();
        // start() had already turned the spectrum on. It is turned off here so that pressing
        // record has to bring it back, and the second clearLog() drops what this call logged.
        m_recorder->setSpectrumShown(false);
        m_recorder->clearLog();

        panel.pressRecord();
        // The old recording is discarded before the new one starts on device 0, input 0.
        QCOMPARE(m_recorder->log(), (QStringList{"spectrum 1", "discard", "start 0 0"}));
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("停 止"));
        QCOMPARE(m_recorder->status(), lb::Recorder::Status::Recording);

        m_recorder->clearLog();
        panel.pressRecord();
        QCOMPARE(m_recorder->log(), (QStringList{"spectrum 1", "stop"}));
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("录 音"));
        // The signal comes only after pressRecord() has returned, through the event loop; wait()
        // counts only signals that arrive while it runs.
        QVERIFY(finalised.wait(1000));
        QCOMPARE(finalised.at(0).at(0).toInt(), lb::recording::Ready);
        QVERIFY(m_recorder->hasRecording());
    }

    void listenWhileRecordingEndsTheRecordingFirst() {
        addDevices();
        lb::RecordingPanel panel;
        panel.start(Qt::red, Qt::green, Qt::blue);
        m_recorder->setNextRecording("RIFF-recorded");
        panel.pressRecord();
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("停 止"));
        m_recorder->clearLog();
        QSignalSpy finished(m_recorder.get(), &lb::Recorder::playbackFinished);

        panel.pressListen();
        // The first two entries are the same as for a press that stops recording; playing follows
        // only after the stop.
        QCOMPARE(m_recorder->log(), (QStringList{"spectrum 1", "stop", "spectrum 1", "play"}));
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("录 音"));
        QCOMPARE(m_recorder->status(), lb::Recorder::Status::Playing);
        // The fake's playback ends when the test says so, and the signal is emitted within the
        // call, so no wait is needed.
        QVERIFY(m_recorder->finishPlayback());
        QCOMPARE(finished.size(), 1);
    }

    void recordOnADeviceThatFailsKeepsTheRecordCaption() {
        addDevices();
        lb::RecordingPanel panel;
        panel.start(Qt::red, Qt::green, Qt::blue);
        m_recorder->device(0).usable = false; // unplugged after the panel started
        QSignalSpy finalised(m_recorder.get(), &lb::Recorder::recordingFinalizationDone);
        panel.pressRecord();
        QCOMPARE(panel.recordButton()->text(), QStringLiteral("录 音"));
        // The failure arrives later through the same signal as a good recording, told apart only
        // by its code.
        QVERIFY(finalised.wait(1000));
        QCOMPARE(finalised.at(0).at(0).toInt(), lb::recording::DeviceFailed);
    }

    void settingsDialogShowsTempoEveryTime() {
        QVERIFY(m_settings->writeInteger("SystemSet", "Tempo", 15));
        const QByteArray before = configBytes();
        lb::TSystemSetForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("系统设置"));
        QCOMPARE(form.size(), QSize(444, 491));
        QCOMPARE(form.japanese().box->title(), QStringLiteral("日语—语音"));
        QCOMPARE(form.chinese().box->title(), QStringLiteral("汉语—语音"));
        // The same form is shown twice, closed first with OK and then with Cancel. The second
        // round must start from the stored 15 again, although the first left the sliders at −40
        // and 45.
        for (int round = 0; round < 2; ++round) {
            form.show();
            for (const auto* group : {&form.japanese(), &form.chinese()}) {
                QCOMPARE(group->speed->minimum(), -50);
                QCOMPARE(group->speed->maximum(), 50);
                QCOMPARE(group->speed->value(), 15);
                QVERIFY(group->sapi->isChecked());
                QVERIFY(!group->active->isEnabled());
                QCOMPARE(group->voices->count(), 1);
            }
            QCOMPARE(form.japanese().voices->currentText(), QStringLiteral("Misaki"));
            QCOMPARE(form.chinese().voices->currentText(), QStringLiteral("Mei Ling"));
            form.japanese().speed->setValue(-40);
            form.chinese().speed->setValue(45);
            round == 0 ? form.okButton()->click() : form.cancelButton()->click();
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(configBytes(), before); // nothing chosen there is stored
    }

    void tryOutPlaysEachSampleAtItsGroupsSpeed() {
        touch("data/JAP.mp3");
        touch("data/chi.MP3");
        lb::TSystemSetForm form;
        form.show();
        form.japanese().speed->setValue(50);
        form.chinese().speed->setValue(-50);
        form.japanese().tryOut->click();
        // The channel is stopped and released before the tempo is set and the file opened. Both
        // groups play on channel 0, so the second try-out replaces the first.
        QCOMPARE(m_player->log(0),
                 (QStringList{"stop 0", "release 0", "tempo 0 50", "openFile 0 JAP.mp3", "start 0"}));
        m_player->clearCalls();
        form.chinese().tryOut->click();
        QCOMPARE(m_player->log(0),
                 (QStringList{"stop 0", "release 0", "tempo 0 -50", "openFile 0 chi.MP3", "start 0"}));
        m_player->clearCalls();
        form.reject();
        // Closing the dialog frees the channel, so a sample does not play on after it.
        QCOMPARE(m_player->log(0), (QStringList{"stop 0", "release 0"}));
        QVERIFY(!m_player->busy(0));
    }

    void missingSamplePlaysNothing() {
        lb::TSystemSetForm form;
        form.show();
        form.chinese().tryOut->click();
        // The sequence breaks off after the tempo, before any open or start. The tempo is 0
        // because this test stores none.
        QCOMPARE(m_player->log(0), (QStringList{"stop 0", "release 0", "tempo 0 0"}));
        QCOMPARE(m_player->startCount(0), 0);
    }

    void spectrumViewFollowsTheRecorder() {
        QWidget host;
        host.resize(64, 40);
        lb::SpectrumView* view = lb::SpectrumView::attachTo(&host);
        QCOMPARE(lb::SpectrumView::attachTo(&host), view); // one view per panel
        // Main and border colour are the same, so a sampled pixel is red whether it falls on a
        // bar's edge or inside it.
        view->setColours(Qt::red, Qt::red, Qt::black);
        host.show();
        // Showing the host is not enough; the view follows the recorder's spectrum switch.
        QVERIFY(!view->isVisible());
        m_recorder->setSpectrumShown(true);
        QVERIFY(view->isVisible());
        QCOMPARE(view->size(), QSize(64, 40));
        // Four bands: silent, full, half, silent.
        Q_EMIT m_recorder->spectrumChanged({0.0f, 1.0f, 0.5f, 0.0f});
        // Four bands across 64 pixels are 16 wide each, so x = 8, 24 and 40 are the middles of the
        // first three. At height 40 the half band reaches up to about y = 20, which lies between
        // the sampled rows 2 and 36.
        const QImage image = view->grab().toImage();
        QCOMPARE(QColor(image.pixel(24, 2)), QColor(Qt::red));   // full band reaches the top
        QCOMPARE(QColor(image.pixel(40, 2)), QColor(Qt::black)); // half band does not ...
        QCOMPARE(QColor(image.pixel(40, 36)), QColor(Qt::red));  // ... but fills the lower half
        QCOMPARE(QColor(image.pixel(8, 36)), QColor(Qt::black));
        m_recorder->setSpectrumShown(false);
        QVERIFY(!view->isVisible());
        // Hiding also drops the levels, so old bars cannot show up when the view returns.
        QVERIFY(view->levels().isEmpty());
    }

    void waveformPictureDrawsTheExtremes() {
        lb::WaveformData data;
        data.minimum = {0.0f, -1.0f, -0.5f, 0.0f};
        data.maximum = {0.0f, 1.0f, 0.5f, 0.0f};
        // Four slices across 40 pixels are 10 wide, sampled at x = 5, 15 and 25. The odd height
        // gives a true middle row, 20, so half scale spans rows 10 to 30 and row 5 stays white.
        const QImage image = lb::renderWaveform(data, QSize(40, 41), Qt::white, Qt::blue);
        QCOMPARE(image.size(), QSize(40, 41));
        QCOMPARE(QColor(image.pixel(15, 0)), QColor(Qt::blue));  // the full-scale slice, top ...
        QCOMPARE(QColor(image.pixel(15, 40)), QColor(Qt::blue)); // ... to bottom
        QCOMPARE(QColor(image.pixel(25, 10)), QColor(Qt::blue)); // the half-scale slice
        QCOMPARE(QColor(image.pixel(25, 5)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(5, 10)), QColor(Qt::white)); // silence: the middle line only
        QCOMPARE(QColor(image.pixel(5, 20)), QColor(Qt::blue));
        // A size without area gives a null image.
        QVERIFY(lb::renderWaveform(data, QSize(0, 10), Qt::white, Qt::blue).isNull());
    }
};

// Widgets need a QApplication, which this macro creates when widgets are in use; the guiless
// variant would not do.
QTEST_MAIN(WidgetsTest)
#include "test_audio_widgets.moc"
