#pragma once

// The world of the pronunciation frames' tests: the frames' test world and small fixture databases, a kana
// database with a handful of kana and a document database with both trees.

#include "../framekit/FrameFixture.h"

#include "storage/Database.h"
#include "storage/DeliveredSchema.h"

namespace pronunciationtest {

// A kana of the fixture database: its recording is "wav:<code>" unless given (empty: no recording).
struct FixtureKana {
    QString code;
    QString type;
    QString hiragana;
    QString katakana;
    QString romaji;
    QByteArray sound = {};
};

// The handful of kana: three plain sounds, two voiced ones, one contracted, and う without a recording.
inline QList<FixtureKana> handfulOfKana() {
    return {
        {"001", "QingYing", QStringLiteral("あ"), QStringLiteral("ア"), "a"},
        {"002", "QingYing", QStringLiteral("い"), QStringLiteral("イ"), "i"},
        {"003", "QingYing", QStringLiteral("う"), QStringLiteral("ウ"), "u", "-"},
        {"006", "QingYing", QStringLiteral("か"), QStringLiteral("カ"), "ka"},
        {"047", "ZhuoYing", QStringLiteral("が"), QStringLiteral("ガ"), "ga"},
        {"048", "ZhuoYing", QStringLiteral("ぎ"), QStringLiteral("ギ"), "gi"},
        {"072", "AoYing", QStringLiteral("きゃ"), QStringLiteral("キャ"), "kya"},
    };
}

// A waveform analysis result of a clip of the given length (a tone of the given pitch when above 0).
inline lb::WaveformData analysis(qint64 durationMs, float pitchHz = 0.0f) {
    lb::WaveformData data;
    data.durationMs = durationMs;
    data.minimum = QVector<float>(64, -0.5f);
    data.maximum = QVector<float>(64, 0.5f);
    data.pitch.durationMs = durationMs;
    data.pitch.hz = QVector<float>(int(durationMs / 10) + 1, pitchHz);
    return data;
}

// The frames' test world (program folder, settings, manual clock, scripted dialogs, fake player and recorder)
// with one recording device and the fixture databases, written where the program's database set finds them
// ("Foreign_Voice", "Grammar"); the connections here are the tests' own, to fill and change them.
class Fixture : public frametest::FrameFixture {
public:
    lb::Database voice{QStringLiteral("Foreign_Voice")};
    lb::Database grammar{QStringLiteral("Grammar")};

    Fixture() {
        lb::FakeRecorder::Device mic;
        mic.name = QStringLiteral("USB Microphone");
        recorder->addDevice(mic);
    }
    ~Fixture() override {
        voice.close();
        grammar.close();
    }

    // data\VoiceDB.dat with the kana given, each with a rule document "<h3>rules of <kana></h3>" and two
    // example words ("<kana>語1", "<kana>語2").
    void makeVoice(const QList<FixtureKana>& kana = handfulOfKana()) {
        QVERIFY(voice.open(dir.filePath("data/VoiceDB.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createDeliveredTables(voice, lb::DeliveredFile::Voice).ok());
        lb::Statement row =
            voice.prepare("INSERT INTO Voice(ChaXunBZ, Type, PingJia, PianJia, LuoMa, Sound, FaYin) "
                          "VALUES(:code, :type, :hira, :kata, :roma, :sound, :rules)");
        lb::Statement word =
            voice.prepare("INSERT INTO Word(ChaXunBZ, Japanese_HanZhi, Japanese_JiaMing, Chinese) "
                          "VALUES(:code, :han, :kana, :chinese)");
        for (const FixtureKana& k : kana) {
            const QByteArray sound = k.sound == "-"      ? QByteArray()
                                     : k.sound.isEmpty() ? "wav:" + k.code.toUtf8()
                                                         : k.sound;
            row.bind(":code", k.code)
                .bind(":type", k.type)
                .bind(":hira", k.hiragana)
                .bind(":kata", k.katakana);
            row.bind(":roma", k.romaji).bindBlob(":sound", sound);
            row.bind(":rules", QStringLiteral("<h3>rules of %1</h3>").arg(k.hiragana));
            QVERIFY2(row.exec(), qPrintable(row.error()));
            for (int i = 1; i <= 2; ++i) {
                word.bind(":code", k.code)
                    .bind(":han", k.hiragana + QStringLiteral("語") + QString::number(i));
                word.bind(":kana", k.hiragana + QString::number(i))
                    .bind(":chinese", QStringLiteral("例") + QString::number(i));
                QVERIFY2(word.exec(), qPrintable(word.error()));
            }
        }
    }

    struct Node {
        QString key, parent, title, document; // no document: empty
    };
    // data\GData.dat with both trees.
    void makeGrammar(const QList<Node>& pronunciation, const QList<Node>& grammarTree) {
        QVERIFY(grammar.open(dir.filePath("data/GData.dat"), lb::OpenMode::ReadWriteCreate).ok());
        QVERIFY(lb::createDeliveredTables(grammar, lb::DeliveredFile::Grammar).ok());
        const auto fill = [this](const QString& treeTable, const QString& dataTable,
                                 const QList<Node>& nodes) {
            lb::Statement node = grammar.prepare(
                QStringLiteral("INSERT INTO %1(Key, Parent, List) VALUES(:k, :p, :l)").arg(treeTable));
            lb::Statement doc =
                grammar.prepare(QStringLiteral("INSERT INTO %1(Title, Data) VALUES(:t, :d)").arg(dataTable));
            for (const Node& n : nodes) {
                node.bind(":k", n.key).bind(":l", n.title);
                n.parent.isEmpty() ? node.bindNull(":p") : node.bind(":p", n.parent);
                QVERIFY2(node.exec(), qPrintable(node.error()));
                if (!n.document.isEmpty()) {
                    doc.bind(":t", n.title).bind(":d", n.document);
                    QVERIFY2(doc.exec(), qPrintable(doc.error()));
                }
            }
        };
        fill(lb::schema::Introduction_TV, lb::schema::Introduction_Data, pronunciation);
        fill(lb::schema::Quintara_TV, lb::schema::NewJapaneseCJ_Data, grammarTree);
    }
};

} // namespace pronunciationtest
