#include "base/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using lb::IniFile;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Config.ini")); }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void missingFileReadsDefaultsAndFirstWriteCreatesIt() {
        IniFile ini(path());
        QCOMPARE(ini.readInteger("SystemSet", "SkinColor", 0), 0);
        QCOMPARE(ini.readBool("SystemSet", "FirstRun", true), true);
        QCOMPARE(ini.readString("VoiceOut", "OutPath", "C:\\灵鸟日语MP3"), QString("C:\\灵鸟日语MP3"));
        QVERIFY(!QFile::exists(path()));
        QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 2));
        QVERIFY(QFile::exists(path()));
        QCOMPARE(IniFile(path()).readInteger("SystemSet", "SkinColor", 0), 2);
    }

    void readsBack_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("intDefault");
        QTest::addColumn<int>("expectedInt");
        QTest::addColumn<bool>("expectedBool");

        const QByteArray file = "[WordSteno]\r\nLbSpeakCiShu=3\r\nJGTime= 7 \r\nMute=0\r\nSpeakChinese=5\r\n"
                                "Big=99999999999\r\nWord=abc\r\nHalf=3abc\r\nNeg=-4\r\nEmpty=\r\n"
                                "garbage line without equals\r\n=novalue\r\n";
        QTest::newRow("text written by a number box") << file << "WordSteno" << "LbSpeakCiShu" << 1 << 3 << true;
        QTest::newRow("spaces around the value") << file << "WordSteno" << "JGTime" << 2 << 7 << true;
        QTest::newRow("zero is false") << file << "WordSteno" << "Mute" << 1 << 0 << false;
        QTest::newRow("nonzero is true") << file << "WordSteno" << "SpeakChinese" << 0 << 5 << true;
        QTest::newRow("too large for an integer") << file << "WordSteno" << "Big" << 2 << 2 << true;
        QTest::newRow("not a number") << file << "WordSteno" << "Word" << 4 << 4 << true;
        QTest::newRow("digits then letters") << file << "WordSteno" << "Half" << 6 << 6 << true;
        QTest::newRow("negative") << file << "WordSteno" << "Neg" << 0 << -4 << true;
        QTest::newRow("empty value") << file << "WordSteno" << "Empty" << 9 << 9 << true;
        QTest::newRow("section name in other case") << file << "wordsteno" << "LBSPEAKCISHU" << 1 << 3 << true;
        QTest::newRow("missing key") << file << "WordSteno" << "Nothing" << 1 << 1 << true;
        QTest::newRow("missing section") << file << "Sentence" << "LbSpeakCiShu" << 3 << 3 << true;
        QTest::newRow("garbage file") << QByteArray("\x01\x02\xff\xfe[[[\n==\n[x") << "SystemSet" << "Tempo" << 0
                                      << 0 << false;
    }

    void readsBack() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, intDefault);
        QFETCH(int, expectedInt);
        QFETCH(bool, expectedBool);
        writeAll(path(), content);
        IniFile ini(path());
        QCOMPARE(ini.readInteger(section, key, intDefault), expectedInt);
        QCOMPARE(ini.readBool(section, key, intDefault != 0), expectedBool);
    }

    void valuesRoundTripExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("commas") << "128kBPS, 44kHz, Stereo";
        QTest::newRow("backslash and Chinese") << "C:\\灵鸟日语MP3";
        QTest::newRow("Japanese") << "大学日語第1冊『ありがとう』";
        QTest::newRow("quotes and semicolons") << "\"a\";b=c";
        QTest::newRow("percent and slashes") << "%AppData%/x\\y";
    }

    void valuesRoundTripExactly() {
        QFETCH(QString, value);
        {
            IniFile ini(path());
            QVERIFY(ini.writeString("VoiceOut", "WaveFormatName", value));
        }
        QCOMPARE(IniFile(path()).readString("VoiceOut", "WaveFormatName", "x"), value);
    }

    void booleansAndIntegersAreWrittenAsDecimalText() {
        IniFile ini(path());
        QVERIFY(ini.writeBool("WordSteno", "Mute", true));
        QVERIFY(ini.writeBool("WordSteno", "LoopSpeak", false));
        QVERIFY(ini.writeInteger("SystemSet", "Tempo", -50));
        const QByteArray text = readAll(path());
        QVERIFY(text.contains("Mute=1\r\n"));
        QVERIFY(text.contains("LoopSpeak=0\r\n"));
        QVERIFY(text.contains("Tempo=-50\r\n"));
    }

    void writesKeepEverythingElseInPlace() {
        const QByteArray before = "; the learner's settings\r\n[SystemSet]\r\nSkinColor=1\r\nodd line\r\n\r\n"
                                  "[WordSteno]\r\nBookName=大学日语\r\nJGTime=2\r\n\r\n[Other]\r\nA=1\r\n";
        writeAll(path(), before);
        IniFile ini(path());
        QVERIFY(ini.writeInteger("wordSTENO", "jgtime", 5));    // existing key, other case
        QVERIFY(ini.writeString("SystemSet", "BackupPath", "D:\\备份")); // new key in an existing section
        QVERIFY(ini.writeBool("Game01", "ICOTS", false));       // new section
        const QByteArray after = readAll(path());
        QCOMPARE(after, QByteArray("; the learner's settings\r\n[SystemSet]\r\nSkinColor=1\r\nodd line\r\n"
                                   "BackupPath=D:\\备份\r\n\r\n[WordSteno]\r\nBookName=大学日语\r\nJGTime=5\r\n\r\n"
                                   "[Other]\r\nA=1\r\n\r\n[Game01]\r\nICOTS=0\r\n"));
    }

    void everyWriteReachesTheFileAtOnce() {
        IniFile writer(path());
        QVERIFY(writer.writeInteger("SystemSet", "SkinColor", 3));
        QCOMPARE(IniFile(path()).readInteger("SystemSet", "SkinColor", 0), 3);
        QVERIFY(writer.writeInteger("SystemSet", "SkinColor", 4));
        QCOMPARE(IniFile(path()).readInteger("SystemSet", "SkinColor", 0), 4);
    }

    void crashBeforeRenameLeavesTheOldFile() {
        IniFile ini(path());
        QVERIFY(ini.writeString("Sentence", "LessonName", "道歉与应答"));
        const QByteArray before = readAll(path());
        ini.setStopBeforeRenameForTesting(true);
        QVERIFY(!ini.writeString("Sentence", "LessonName", "问候"));
        QCOMPARE(readAll(path()), before);
        // A leftover temporary file from the interrupted write does not disturb the next start.
        IniFile restarted(path());
        QCOMPARE(restarted.readString("Sentence", "LessonName", ""), QString("道歉与应答"));
        QVERIFY(restarted.writeString("Sentence", "LessonName", "问候"));
        QCOMPARE(IniFile(path()).readString("Sentence", "LessonName", ""), QString("问候"));
    }

    void readOnlyFileIsNotChangedAndTheCallerIsTold() {
        IniFile ini(path());
        QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 1));
        const QByteArray before = readAll(path());
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup);
        QVERIFY(!ini.writeInteger("SystemSet", "SkinColor", 2));
        QVERIFY(!ini.lastError().isEmpty());
        QCOMPARE(readAll(path()), before);
        QCOMPARE(IniFile(path()).readInteger("SystemSet", "SkinColor", 0), 1);
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void unwritableFolderFailsWithoutAFile() {
        const QString missingFolderFile = m_dir.filePath(QStringLiteral("no/such/folder/Config.ini"));
        IniFile ini(missingFolderFile);
        QVERIFY(!ini.writeInteger("SystemSet", "SkinColor", 2));
        QVERIFY(!QFile::exists(missingFolderFile));
        QCOMPARE(ini.readInteger("SystemSet", "SkinColor", 0), 0);
    }

    void firstSectionWinsAndBomIsIgnored() {
        writeAll(path(), "\xEF\xBB\xBF[A]\nK=1\n[a]\nK=2\n");
        IniFile ini(path());
        QCOMPARE(ini.readInteger("A", "K", 0), 1);
        QVERIFY(ini.writeInteger("A", "K", 7));
        QCOMPARE(IniFile(path()).readInteger("a", "k", 0), 7);
        // Only the changed line changes; the mark and the other lines keep their bytes.
        QCOMPARE(readAll(path()), QByteArray("\xEF\xBB\xBF[A]\nK=7\n[a]\nK=2\n"));
    }

    // A file written in the Chinese Windows code page: its lines read right, and an unrelated write keeps
    // their bytes exactly.
    void linesInAnotherEncodingSurviveAnUnrelatedWrite() {
        const QByteArray gbkPath = "D:\\\xC1\xE9\xC4\xF1\xC8\xD5\xD3\xEF\\\xB1\xB8\xB7\xDD"; // D:\灵鸟日语\备份 in GBK
        const QByteArray before = "[SystemSet]\r\nBackupPath=" + gbkPath + "\r\nSkinColor=1\nTempo=0";
        writeAll(path(), before);
        IniFile ini(path());
        QCOMPARE(ini.readString("SystemSet", "BackupPath", ""), QString("D:\\灵鸟日语\\备份"));
        QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 3));
        QCOMPARE(readAll(path()), QByteArray("[SystemSet]\r\nBackupPath=" + gbkPath + "\r\nSkinColor=3\nTempo=0"));
        QVERIFY(ini.writeString("Sentence", "LessonName", "道歉与应答"));
        QCOMPARE(readAll(path()), QByteArray("[SystemSet]\r\nBackupPath=" + gbkPath + "\r\nSkinColor=3\nTempo=0\r\n\r\n"
                                             "[Sentence]\r\nLessonName=" + QString("道歉与应答").toUtf8() + "\r\n"));
        QCOMPARE(IniFile(path()).readString("SystemSet", "BackupPath", ""), QString("D:\\灵鸟日语\\备份"));
    }

    // Each write reads the file again first: two programs writing different keys keep each other's change.
    void aWriteKeepsChangesMadeMeanwhile() {
        IniFile first(path());
        IniFile second(path());
        QVERIFY(first.writeString("WordSteno", "LessonName", "第1课"));
        QVERIFY(second.writeString("Sentence", "LessonName", "问候"));
        QVERIFY(first.writeInteger("SystemSet", "SkinColor", 2));
        const IniFile reread(path());
        QCOMPARE(reread.readString("WordSteno", "LessonName", ""), QString("第1课"));
        QCOMPARE(reread.readString("Sentence", "LessonName", ""), QString("问候"));
        QCOMPARE(reread.readInteger("SystemSet", "SkinColor", 0), 2);
        QCOMPARE(first.readString("Sentence", "LessonName", ""), QString("问候"));
        // Deleting a key the other program wrote deletes it, though this one had not read it yet.
        QVERIFY(second.writeString("Sentence", "UnitName", "第1单元"));
        QVERIFY(first.deleteKey("Sentence", "UnitName"));
        QVERIFY(!IniFile(path()).hasKey("Sentence", "UnitName"));
        QCOMPARE(IniFile(path()).readString("Sentence", "LessonName", ""), QString("问候"));
    }

    void aLinkedFileStaysLinked() {
        QTemporaryDir elsewhere;
        const QString real = elsewhere.filePath("Config.ini");
        writeAll(real, "[SystemSet]\r\nSkinColor=1\r\n");
        QVERIFY(QFile::link(real, path()));
        IniFile ini(path());
        QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 4));
        QVERIFY(QFileInfo(path()).isSymLink());
        QCOMPARE(IniFile(real).readInteger("SystemSet", "SkinColor", 0), 4);
    }

    // The learner is told of failed writes through the handler, once: the program writes dozens of keys.
    void aFailedWriteIsPassedOnOnce() {
        const QString blocked = m_dir.filePath(QStringLiteral("plain-file"));
        writeAll(blocked, "not a folder");
        IniFile ini(blocked + "/Config.ini");
        QStringList told;
        ini.setWriteFailureHandler([&](const QString& error) { told << error; });
        QVERIFY(!ini.writeInteger("SystemSet", "SkinColor", 1));
        QVERIFY(!ini.writeInteger("SystemSet", "SkinColor", 2));
        QVERIFY(!ini.writeString("VoiceOut", "OutPath", "x"));
        QCOMPARE(told.size(), 1);
        QVERIFY(!told.front().isEmpty());
        // The program's own mistake (a name that would break the file) is not the learner's to hear.
        IniFile fine(path());
        fine.setWriteFailureHandler([&](const QString& error) { told << error; });
        QVERIFY(!fine.writeString("S", "a=b", "x"));
        QCOMPARE(told.size(), 1);
    }

    // Found by fuzzing: a name with blanks around it was written as given but looked up without them, so a
    // value written could not be read back. Names are taken without the blanks, as the file's are read.
    void namesWithBlanksReadBack() {
        IniFile ini(path());
        QVERIFY(ini.writeString(" Sentence\t", "\vLessonName ", "问候"));
        QCOMPARE(ini.readString("Sentence", "LessonName", ""), QString("问候"));
        QCOMPARE(IniFile(path()).readString(" Sentence ", " LessonName", ""), QString("问候"));
        QVERIFY(ini.writeString("Sentence", "LessonName", "道歉"));
        QCOMPARE(readAll(path()), QByteArray("[Sentence]\r\nLessonName=道歉\r\n"));
        // Also found by fuzzing: a line beginning with the byte-order mark's character lost it when read.
        QVERIFY(ini.writeString("Sentence", QString(QChar(0xFEFF)) + "Mark", "x"));
        QCOMPARE(IniFile(path()).readString("Sentence", QString(QChar(0xFEFF)) + "Mark", ""), QString("x"));
    }

    void refusesNamesThatWouldBreakTheFile() {
        IniFile ini(path());
        QVERIFY(!ini.writeString("S", "a=b", "x"));
        QVERIFY(!ini.writeString("S", "k", "line\nbreak"));
        QVERIFY(!ini.writeString("S]", "k", "x"));
        QVERIFY(!ini.writeString("S", "[k]", "x"));
        QVERIFY(!ini.writeString("S", ";k", "x"));
        QVERIFY(!QFile::exists(path()));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "test_inifile.moc"
