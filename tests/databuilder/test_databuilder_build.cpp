// Whole builds of a small fixture course: what verify accepts, what the program reads back, the same data
// from the same sources, the cache, and a program folder left as it was when a build cannot finish.
#include "AudioData.h"
#include "CommandRun.h"
#include "FixtureCourse.h"
#include "Kana.h"
#include "SoundMaker.h"

#include "storage/Catalogue.h"
#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/TextCipher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <optional>

using namespace lb::databuilder;
using lb::CodePage;
using lb::Database;
using lb::OpenMode;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file. Comparisons
// through this helper say something only when the other side is known to hold data.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder with a hash of its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    // Keys are paths relative to the folder, so snapshots of two different folders can be compared
    // entry by entry. Only files are recorded: an empty folder that appears or vanishes does not
    // change the result.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
    }
    return files;
}

// Recreates the tree file by file, hidden files included; empty folders are not carried over. It
// stops at the first file that cannot be copied and leaves what was copied so far. QFile::copy
// does not overwrite, so the target should be a new folder.
bool copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Every table of a database file with every row and value, in a form that compares byte for byte.
std::optional<QByteArray> tableContents(const QString& path) {
    // Returns nullopt when the file does not open, so a caller can tell that apart from a database
    // without tables, which gives empty bytes.
    Database db(QStringLiteral("contents"));
    if (!db.open(path, OpenMode::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray out;
    // Sorting by name keeps the order in which tables were created out of the result. The CREATE
    // text of every object goes in as well, so a changed column or index shows even where no row
    // differs.
    lb::Statement tables = db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
    QStringList names;
    while (tables.next()) {
        out += tables.text(0).toUtf8() + '\n' + tables.text(1).toUtf8() + '\n';
        // Only tables have rows to read; indexes contribute just their text. sqlite_sequence is
        // SQLite's own table of AUTOINCREMENT counters, so its rows are left out.
        if (tables.text(1).startsWith(QLatin1String("CREATE TABLE")) &&
            tables.text(0) != QLatin1String("sqlite_sequence")) {
            names << tables.text(0);
        }
    }
    for (const QString& name : names) {
        lb::Statement rows = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        while (rows.next()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                // NULL gets a marker of its own because its blob would look like an empty value. A
                // row holding NULL and then empty text becomes "<null>", tab, tab, newline.
                out += rows.isNull(c) ? QByteArray("<null>") : rows.blob(c);
                out += '\t';
            }
            out += '\n';
        }
    }
    return out;
}

using Run = lbtest::CommandRun;

Run runTool(const QStringList& arguments) {
    return lbtest::runCommand(arguments);
}

// Staging folders are direct children of the program folder. Their names start with a dot, which
// makes them hidden on Unix, hence QDir::Hidden. This check is separate from snapshot(), which
// would not notice an empty folder left behind.
bool hasStagingFolder(const QString& program) {
    return !QDir(program)
                .entryList({QStringLiteral(".lingobird-data-build-*")}, QDir::Dirs | QDir::Hidden)
                .isEmpty();
}

} // namespace

// Builds the fixture course once in initTestCase() and then tests that one program folder from all
// sides, through the library, the databases and the command line tool. Qt Test runs the slots in
// the order they are declared, and they share m_program: some only read it, others rebuild it in
// place or rename files in it. verifyFindsFaults() depends on the "Data" folder name that
// filesAreReplacedWhateverTheirCase() leaves behind, so slots cannot be moved freely. Tests that
// need other sources, an empty cache or a damaged program work in further folders below m_dir,
// which is deleted at the end.
class BuildTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FixtureCourse m_course;
    QString m_work;    // content/, program/ and cache/ of the first build
    QString m_program; // its program folder
    BuildReport m_first;

    QString content() const { return QDir(m_work).filePath(QStringLiteral("content")); }
    QString cache() const { return QDir(m_work).filePath(QStringLiteral("cache")); }
    QString programFile(const QString& name) const { return QDir(m_program).filePath(name); }

    // Fills in only the folders the caller left empty, so a test names just what it changes. With
    // no options at all it builds again over m_program, from the first build's sources and with
    // its cache. The options are taken by value, so the caller's copy keeps its empty fields.
    BuildReport rebuild(BuildOptions options = {}) {
        options.programFolder = options.programFolder.isEmpty() ? m_program : options.programFolder;
        options.contentFolder = options.contentFolder.isEmpty() ? content() : options.contentFolder;
        if (options.cacheFolder.isEmpty()) {
            options.cacheFolder = cache();
        }
        return buildDeliveredData(options);
    }

private Q_SLOTS:
    void initTestCase() {
        // The synthesiser speaks the words, sentences, samples and two kana; the other kana are recordings.
        m_course = FixtureCourse::small();
        // The first build has to speak real clips: later tests measure them, compare two syntheses
        // and count what the cache returns.
        m_course.speakCourseClips = true;
        // Of the 104 kana these two get no recording, which leaves the 102 recorded clips counted
        // below. recordingsReplaceSynthesis() relies on 001 being spoken and 002 being recorded.
        m_course.spokenKana = {QStringLiteral("001"), QStringLiteral("046")};
        m_work = m_dir.filePath(QStringLiteral("first"));
        m_program = QDir(m_work).filePath(QStringLiteral("program"));
        m_first = buildFixture(m_course, m_work);
        // When this slot fails, Qt Test skips the other slots, so they can take a finished program
        // folder for granted.
        QVERIFY2(m_first.ok, qPrintable(m_first.problems.join(u'\n')));
        // Three words and two sentences have a Japanese and a Chinese clip each, which gives 6 +
        // 4; two samples and two kana make 14. Spoken and cached clips are added up because only
        // their sum is fixed here.
        QCOMPARE(m_first.clips.synthesised + m_first.clips.cached, 6 + 4 + 2 + 2);
        QCOMPARE(m_first.clips.recorded, 102);
    }

    void verifyAcceptsTheBuild() {
        // Runs the command line tool rather than calling the library, so the exit code and the
        // printed report are tested too. The counts in the lines below come from the fixture and
        // change with it.
        const Run r = runTool({QStringLiteral("verify"), m_program});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("测试词库 (csck.dat): units 1, lessons 1, 3 words")),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("测试句子 (csjz.dat): units 1, lessons 1, 2 sentences")));
        QVERIFY(r.out.contains(QStringLiteral("用户词库 (u_Data.dat): units 1, lessons 1, 0 words")));
        QVERIFY(r.out.contains(
            QStringLiteral("kana: 104 of 104 with recording, document and examples; 208 example words")));
        QVERIFY(r.out.contains(QStringLiteral("documents: 2 pronunciation, 2 grammar")));
        QVERIFY(r.out.contains(QStringLiteral("pictures: 18 icons, 24 pictures")));
        QVERIFY(r.out.endsWith(QStringLiteral("no problems\n")));
        QVERIFY(!hasStagingFolder(m_program));
    }

    // What the program reads: the catalogue, and the words and sentences deciphered with its own cipher.
    void theProgramReadsTheSourcesBack() {
        Database menu(QStringLiteral("Menu_Data"));
        QVERIFY(menu.open(programFile(QStringLiteral("data/m_Data.dat")), OpenMode::ReadOnly));
        const auto books = lb::readBooks(menu, lb::Library::Word);
        QVERIFY(books);
        QCOMPARE(books->size(), size_t(2));
        // Book name and file name are joined so that one comparison covers both. The order matters
        // as well: the delivered book comes before the learner's own.
        QCOMPARE(books->at(0).book + books->at(0).dbFileName, QStringLiteral("测试词库csck.dat"));
        QCOMPARE(books->at(1).book + books->at(1).dbFileName, QStringLiteral("用户词库u_Data.dat"));
        const auto units = lb::readUnits(menu, lb::Library::Word, QStringLiteral("测试词库"));
        QVERIFY(units && units->size() == 1);
        const auto lessons = lb::readLessons(menu, lb::Library::Word, units->front().unit);
        QVERIFY(lessons && lessons->size() == 1);
        QCOMPARE(lessons->front().lesson, QStringLiteral("测试第1课"));

        // Words and sentences are enciphered with different keys, so each library gets a cipher of
        // its own. Japanese columns decipher through code page 932 and Chinese ones through 936;
        // the wrong page would give other characters.
        const lb::TextCipher words(m_course.wordKey.toLatin1());
        Database book(QStringLiteral("Word_Data"));
        QVERIFY(book.open(programFile(QStringLiteral("data/csck.dat")), OpenMode::ReadOnly));
        lb::Statement q = lb::lessonQuery(book, lb::Library::Word, QStringLiteral("测试第1课"));
        // Walks the rows and the fixture's words in step, so this also checks that the lesson
        // keeps the order of the sources. The next() after the loop must fail, which rules out
        // extra rows.
        for (const FixtureWord& w : m_course.wordBooks.front().words) {
            QVERIFY(q.next());
            QCOMPARE(q.text("Book"), QStringLiteral("测试词库"));
            // A word without kanji must be stored as NULL, not as empty text. The deciphering
            // below would not show the difference as clearly, and verify reports the empty text as
            // a fault.
            QCOMPARE(q.isNull("HanZhi"), w.hanZhi.isEmpty());
            QCOMPARE(words.decipher(q.text("HanZhi"), CodePage::Japanese932), w.hanZhi);
            QCOMPARE(words.decipher(q.text("JiaMing"), CodePage::Japanese932), w.jiaMing);
            QCOMPARE(words.decipher(q.text("CiYi"), CodePage::Chinese936), w.ciYi);
            // These three columns are compared without deciphering, since they are stored in plain
            // text. The expected romanisation is worked out from the kana here, not taken from the
            // fixture.
            QCOMPARE(q.text("Roman") + q.text("Tone") + q.text("CiXing"),
                     kanaToRomaji(w.jiaMing).value() + w.tone + w.ciXing);
            // Both clips are MP3 the program can play, and they say different things.
            const auto ja = soundDurationMs(q.blob("Sound_Lb"));
            const auto zh = soundDurationMs(q.blob("Sound_Chi"));
            // More than 200 ms rules out a clip that decodes but holds next to nothing.
            QVERIFY(ja && *ja > 200 && zh && *zh > 200);
            QVERIFY(q.blob("Sound_Lb") != q.blob("Sound_Chi"));
        }
        QVERIFY(!q.next());

        const lb::TextCipher sentences(m_course.sentenceKey.toLatin1());
        Database sentenceBook(QStringLiteral("Sentence_Data"));
        QVERIFY(sentenceBook.open(programFile(QStringLiteral("data/csjz.dat")), OpenMode::ReadOnly));
        lb::Statement s = lb::lessonQuery(sentenceBook, lb::Library::Sentence, QStringLiteral("测试会话"));
        for (const FixtureSentence& expected : m_course.sentenceBooks.front().sentences) {
            QVERIFY(s.next());
            QCOMPARE(sentences.decipher(s.text("JuZi"), CodePage::Japanese932), expected.juZi);
            QCOMPARE(sentences.decipher(s.text("JuYi"), CodePage::Chinese936), expected.juYi);
        }
        QVERIFY(!s.next());

        // The learner's libraries start with one unit and its first group each, and no words.
        Database user(QStringLiteral("User_Data"));
        QVERIFY(user.open(programFile(QStringLiteral("data/u_Data.dat")), OpenMode::ReadOnly));
        const auto userUnits = lb::readUnits(user, lb::Library::Sentence, lb::schema::UserSentenceBook);
        QVERIFY(userUnits && userUnits->size() == 1);
        const auto groups = lb::readLessons(user, lb::Library::Sentence, userUnits->front().unit);
        QVERIFY(groups && groups->size() == 1);
        // The first group is named after its unit with 第1组 added, so the expected name is put
        // together from the unit just read.
        QCOMPARE(groups->front().lesson, userUnits->front().unit + QStringLiteral("第1组"));
    }

    // A recording in the sources is delivered as it is; a kana without one is spoken and stored as WAV.
    void recordingsReplaceSynthesis() {
        Database voice(QStringLiteral("Foreign_Voice"));
        QVERIFY(voice.open(programFile(QStringLiteral("data/VoiceDB.dat")), OpenMode::ReadOnly));
        // ORDER BY ID fixes which row comes first: the spoken kana 001, then the recorded kana
        // 002.
        lb::Statement q = voice.prepare(QStringLiteral(
            "SELECT ChaXunBZ, Sound, FaYin FROM Voice WHERE ChaXunBZ IN ('001', '002') ORDER BY ID"));
        QVERIFY(q.next());
        const QByteArray spoken = q.blob(1);
        QVERIFY(spoken.startsWith("RIFF"));
        const auto pcm = pcmFromWav(spoken);
        QVERIFY(pcm && pcm->durationMs() > 200);
        QVERIFY(q.text(2).contains(QStringLiteral("あ")));
        QVERIFY(q.next());
        // Byte equality, not just equal length: a recording already in the wanted format must not
        // be decoded and encoded again on its way in.
        QCOMPARE(q.blob(1), fileBytes(QDir(content()).filePath(QStringLiteral("audio/kana/002.wav"))));
    }

    // A recording in the other format is converted: an MP3 kana recording is delivered as WAV, and an MP3
    // word recording as it is.
    void recordingsInEitherFormat() {
        // Works on a copy of the sources, because the later rebuilds of m_program read the
        // original content folder and expect its clips unchanged.
        const QString sources = m_dir.filePath(QStringLiteral("mp3-recordings"));
        QVERIFY(copyFolder(content(), sources));
        const QDir audio(QDir(sources).filePath(QStringLiteral("audio")));
        // A tone of 600 ms at 500 Hz. Its known length is what identifies it after the conversion
        // to WAV, where the bytes can no longer be compared.
        const std::optional<QByteArray> mp3 = mp3FromPcm(*pcmFromWav(toneWav(600, 500)), kClipMp3);
        QVERIFY(mp3);
        // The WAV goes away first, so the MP3 is the only recording of kana 003 the build can
        // find.
        QVERIFY(QFile::remove(audio.filePath(QStringLiteral("kana/003.wav"))));
        // The file name carries the book, the lesson, the word's kana and the language. It matches
        // the first word of the book, the row with ID 1 read at the end of this test.
        const QString wordKey = QStringLiteral("words/csck-测试第1课-がくせい-ja.mp3");
        for (const QString& name : {QStringLiteral("kana/003.mp3"), wordKey}) {
            QFile file(audio.filePath(name));
            // The folder for word recordings may not exist in the sources yet, so it is made
            // before the file is opened. The file closes at the end of each round, which puts the
            // bytes on disk before the build reads them.
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly));
            file.write(*mp3);
        }
        BuildOptions options;
        options.contentFolder = sources;
        options.programFolder = m_dir.filePath(QStringLiteral("mp3-recordings-program"));
        const BuildReport report = rebuild(options);
        QVERIFY2(report.ok, qPrintable(report.problems.join(u'\n')));

        Database voice(QStringLiteral("Foreign_Voice"));
        QVERIFY(voice.open(QDir(options.programFolder).filePath(QStringLiteral("data/VoiceDB.dat")),
                           OpenMode::ReadOnly));
        lb::Statement kana = voice.prepare(QStringLiteral("SELECT Sound FROM Voice WHERE ChaXunBZ = '003'"));
        QVERIFY(kana.next());
        const auto pcm = pcmFromWav(kana.blob(0));
        QVERIFY(pcm);
        // MP3 coding works in whole frames and adds delay and padding, so the length may be off by
        // up to 30 ms.
        QVERIFY2(std::abs(pcm->durationMs() - 600) <= 30, qPrintable(QString::number(pcm->durationMs())));

        Database book(QStringLiteral("Word_Data"));
        QVERIFY(book.open(QDir(options.programFolder).filePath(QStringLiteral("data/csck.dat")),
                          OpenMode::ReadOnly));
        lb::Statement word = book.prepare(QStringLiteral("SELECT Sound_Lb FROM TB_Word WHERE ID = 1"));
        QVERIFY(word.next());
        // The word clip is stored as MP3 anyway, so the recording has to arrive with the same
        // bytes.
        QCOMPARE(word.blob(0), *mp3);
    }

    void soundsBesideTheProgram() {
        for (int s = 1; s <= 5; ++s) {
            // The number in the file name is the length in seconds: 3.MP3 has to last between 2970
            // and 3030 ms.
            const auto ms = soundDurationMs(fileBytes(programFile(QStringLiteral("MuteData/%1.MP3").arg(s))));
            QVERIFY(ms);
            QVERIFY2(std::abs(*ms - s * 1000) <= 30, qPrintable(QString::number(*ms)));
        }
        for (const QString& name : soundEffectNames()) {
            QCOMPARE(fileBytes(programFile(name)), soundEffectWav(name));
        }
        // A missing or undecodable file counts as 0 ms here and so fails the comparison.
        QVERIFY(soundDurationMs(fileBytes(programFile(QStringLiteral("data/Jap.MP3")))).value_or(0) > 200);
        QVERIFY(QFile::exists(programFile(QStringLiteral("Help/Main.htm"))));
        QCOMPARE(fileBytes(programFile(QStringLiteral("data/Lingobird.ini"))),
                 fileBytes(QDir(content()).filePath(QStringLiteral("install/Lingobird.ini"))));
    }

    // Two builds from the same sources, each speaking its clips afresh, give the same tables and files.
    void sameSourcesGiveTheSameData() {
        BuildOptions options;
        // The content folder stays empty in these options, so rebuild() fills in the same sources
        // as for the first build. Only the program and the cache are new.
        options.programFolder = m_dir.filePath(QStringLiteral("second/program"));
        options.cacheFolder = m_dir.filePath(QStringLiteral("second/cache"));
        const BuildReport second = rebuild(options);
        QVERIFY2(second.ok, qPrintable(second.problems.join(u'\n')));
        // Without this the comparison would prove little: clips taken from a shared cache are
        // equal whether or not speaking them twice gives the same sound.
        QCOMPARE(second.clips.cached, 0);
        const auto a = snapshot(m_program);
        const auto b = snapshot(options.programFolder);
        // Equal counts, together with every name of the first build being found in the second,
        // mean that both folders hold the same set of files.
        QCOMPARE(a.size(), b.size());
        for (const auto& [name, hash] : a) {
            QVERIFY2(b.count(name) == 1, qPrintable(name));
            // Databases are compared by their tables, because SQLite files with equal rows can
            // still differ in their bytes. All other files must have the same hash.
            if (name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
                const std::optional<QByteArray> contents = tableContents(QDir(m_program).filePath(name));
                QVERIFY2(contents, qPrintable(name));
                // An empty optional never equals one with a value, so a second database that does
                // not open fails here as well.
                QVERIFY2(contents == tableContents(QDir(options.programFolder).filePath(name)),
                         qPrintable(name));
            } else {
                QVERIFY2(hash == b.at(name), qPrintable(name));
            }
        }
    }

    void secondBuildTakesClipsFromTheCache() {
        // Same sources and the first build's cache: all 14 spoken clips counted in initTestCase()
        // must now come from the cache and none may be spoken again.
        const BuildReport again = rebuild();
        QVERIFY2(again.ok, qPrintable(again.problems.join(u'\n')));
        QCOMPARE(again.clips.synthesised, 0);
        QCOMPARE(again.clips.cached, 14);
    }

    void faultySourcesLeaveTheFolderAsItWas() {
        const QString broken = m_dir.filePath(QStringLiteral("broken"));
        QVERIFY(copyFolder(content(), broken));
        QFile words(QDir(broken).filePath(QStringLiteral("words/csck.tsv")));
        QVERIFY(words.open(QIODevice::Append));
        // The row has no HanZhi, which is allowed for a word written only in kana, and no meaning,
        // which is not. Just one problem is therefore expected.
        words.write("测试单元\t测试第1课\t\tあい\tai\t①\t名\t\t\n");
        // Closing flushes the row to disk; otherwise the build could read the file without it.
        words.close();
        const auto before = snapshot(m_program);
        BuildOptions options;
        options.contentFolder = broken;
        const BuildReport report = rebuild(options);
        QVERIFY(!report.ok);
        QCOMPARE(report.problems, QStringList{QDir(broken).filePath(
                                      QStringLiteral("words/csck.tsv:5: empty meaning (CiYi)"))});
        QVERIFY(snapshot(m_program) == before);
        QVERIFY(!hasStagingFolder(m_program));
    }

    // A build that fails after the checks (here: a speech data folder without espeak-ng's data, for clips
    // the cache does not have) moves nothing into place and leaves no staging folder behind.
    void failedBuildLeavesTheFolderAsItWas() {
        const auto before = snapshot(m_program);
        const QString noData = m_dir.filePath(QStringLiteral("no-speech-data"));
        QVERIFY(QDir().mkpath(noData));
        BuildOptions options;
        // The empty cache is what makes this build fail. With the usual one all 14 clips would be
        // found, and the speech data would not be needed to make them.
        options.cacheFolder = m_dir.filePath(QStringLiteral("empty-cache"));
        options.speechData = noData;
        const BuildReport report = rebuild(options);
        QVERIFY(!report.ok);
        // The message has to name the folder, so that the user can see which path to correct.
        QVERIFY2(report.problems.join(u'\n').contains(noData), qPrintable(report.problems.join(u'\n')));
        QVERIFY(snapshot(m_program) == before);
        QVERIFY(!hasStagingFolder(m_program));
    }

    // The learner's own words and saved sessions survive a new build of the delivered data.
    void learnersFilesAreKept() {
        const QString userFile = programFile(QStringLiteral("data/u_Data.dat"));
        {
            // The block closes the database before its bytes are read, so that the new unit is in
            // the file and nothing holds it open during the rebuild.
            Database user(QStringLiteral("User_Data"));
            QVERIFY(user.open(userFile, OpenMode::ReadWrite));
            QVERIFY(
                lb::appendUnit(user, lb::Library::Word, lb::schema::UserWordBook, QStringLiteral("动物")));
        }
        const QByteArray learners = fileBytes(userFile);
        const BuildReport kept = rebuild();
        QVERIFY(kept.ok);
        // The report lists kept files in a fixed order and with backslashes, whatever separator
        // the system uses.
        QCOMPARE(kept.kept,
                 (QStringList{QStringLiteral("data\\u_Data.dat"), QStringLiteral("data\\TempDB.dat")}));
        QCOMPARE(fileBytes(userFile), learners);

        BuildOptions replace;
        replace.replaceLearnerFiles = true;
        const BuildReport replaced = rebuild(replace);
        QVERIFY(replaced.ok);
        QVERIFY(replaced.kept.isEmpty());
        // The added unit is gone again, so the slots after this one find a newly delivered
        // learner's file in m_program.
        QVERIFY(fileBytes(userFile) != learners);
    }

    // Files already delivered under another spelling ("Data", "OK.wav") are replaced where they are.
    void filesAreReplacedWhateverTheirCase() {
        // The renames stay in the shared folder. From here on the program's data folder is called
        // "Data", and the slots below use that spelling.
        QVERIFY(QDir(m_program).rename(QStringLiteral("data"), QStringLiteral("Data")));
        QVERIFY(QFile::rename(programFile(QStringLiteral("ok.wav")), programFile(QStringLiteral("OK.wav"))));
        QFile stale(programFile(QStringLiteral("OK.wav")));
        // Emptying the file makes the later comparison count: the right sound can only be there if
        // the build wrote to this very file.
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.close();
        const BuildReport report = rebuild();
        QVERIFY2(report.ok, qPrintable(report.problems.join(u'\n')));
        // The build must not put a second copy beside the old spelling. These two checks need a
        // file system that tells upper and lower case apart; elsewhere "data" would find "Data".
        QVERIFY(!QFileInfo::exists(programFile(QStringLiteral("data"))));
        QVERIFY(!QFileInfo::exists(programFile(QStringLiteral("ok.wav"))));
        QCOMPARE(fileBytes(programFile(QStringLiteral("OK.wav"))), soundEffectWav(QStringLiteral("ok.wav")));
        QVERIFY(QFile::exists(programFile(QStringLiteral("Data/m_Data.dat"))));
        QCOMPARE(runTool({QStringLiteral("verify"), m_program}).code, 0);
    }

    // verify names what is wrong with a damaged program folder. Each row damages a fresh copy.
    void verifyFindsFaults_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>(
            "damage"); // SQL run on the file, "remove", "copy FILE" over it, or "text TEXT"
        QTest::addColumn<QString>("expected");
        // Four bytes that are present but are no sound. The next row sets the clip to NULL
        // instead, and verify has to word the two cases differently.
        QTest::newRow("clip that does not decode") << "Data/csck.dat"
                                                   << "UPDATE TB_Word SET Sound_Lb = x'00010203' WHERE ID = 2"
                                                   << "data\\csck.dat: TB_Word row 2 (lesson \"测试第1课\"): "
                                                      "Sound_Lb has a clip that does not decode";
        QTest::newRow("clip missing") << "Data/csjz.dat"
                                      << "UPDATE TB_Sentence SET Sound_Chi = NULL WHERE ID = 1"
                                      << "TB_Sentence row 1 (lesson \"测试会话\"): Sound_Chi has no clip";
        QTest::newRow("text that does not decipher")
            << "Data/csck.dat"
            << "UPDATE TB_Word SET CiYi = 'ABCD' WHERE ID = 3"
            << "TB_Word row 3 (lesson \"测试第1课\"): CiYi does not decipher";
        QTest::newRow("kana-only word stored as empty text, not null")
            << "Data/csck.dat"
            << "UPDATE TB_Word SET HanZhi = '' WHERE ID = 2"
            << "TB_Word row 2 (lesson \"测试第1课\"): HanZhi does not decipher";
        QTest::newRow("lesson without rows")
            << "Data/csjz.dat"
            << "DELETE FROM TB_Sentence"
            << "the lesson \"测试会话\" of the book \"测试句子\" has no rows in data\\csjz.dat";
        // Moves one row to a lesson the catalogue does not know, so the message counts exactly 1
        // row.
        QTest::newRow("rows the catalogue does not list")
            << "Data/csck.dat"
            << "UPDATE TB_Word SET Lesson = '别的课' WHERE ID = 1"
            << "has 1 rows of the lesson \"别的课\"";
        QTest::newRow("book file missing") << "Data/csjz.dat"
                                           << "remove"
                                           << "csjz.dat";
        QTest::newRow("kana without its recording") << "Data/VoiceDB.dat"
                                                    << "UPDATE Voice SET Sound = NULL WHERE ChaXunBZ = '050'"
                                                    << "the kana 050 (げ) has no usable recording";
        QTest::newRow("kana without its document") << "Data/VoiceDB.dat"
                                                   << "UPDATE Voice SET FaYin = '' WHERE ChaXunBZ = '104'"
                                                   << "the kana 104 (ぴょ) has no pronunciation document";
        QTest::newRow("document missing") << "Data/GData.dat"
                                          << "DELETE FROM NewJapaneseCJ_Data WHERE Title = 'を的用法'"
                                          << "the grammar document \"を的用法\" is missing";
        // Of the 24 pictures the rows with ID 21 to 24 go, which leaves the 20 named in the
        // message. The 18 icons are not touched.
        QTest::newRow("too few pictures") << "Data/Resource.dat"
                                          << "DELETE FROM PIC WHERE ID > 20"
                                          << "holds 18 icons and 20 pictures";
        // Puts the two-second silence in place of the three-second one: it still decodes, but its
        // length of 2000 ms does not fit its name.
        QTest::newRow("silence of the wrong length") << "MuteData/3.MP3"
                                                     << "copy MuteData/2.MP3"
                                                     << "MuteData\\3.MP3 lasts 2000 ms";
        QTest::newRow("sound effect missing") << "WRONG.wav"
                                              << "remove"
                                              << "WRONG.wav is missing";
        // The other settings are all filled in, so the file loads and the fault shows only when
        // the words are deciphered. JiaMing of row 1 is named because HanZhi may be NULL.
        QTest::newRow("settings with another word key")
            << "Data/Lingobird.ini"
            << "text [Cipher]\nWordKey=another-key\nSentenceKey=fixture-sentence-key\n[Translation]\nHost=h\n"
               "AppId=0123456789abcdef0123456789abcdef01234567\n[Maker]\nHomePage=p\nSupportMail=m\n"
            << "TB_Word row 1 (lesson \"测试第1课\"): JiaMing does not decipher";
        // Here loading the settings already fails. The expected text is a piece of the Chinese
        // message for an incomplete file.
        QTest::newRow("settings file that is no settings file") << "Data/Lingobird.ini"
                                                                << "copy Help/Main.htm"
                                                                << "不完整";
    }
    void verifyFindsFaults() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        // Each row gets a folder named after its tag, so no damage carries over to the next row
        // and m_program stays as it is.
        const QString copy = m_dir.filePath(QStringLiteral("damaged/%1").arg(QTest::currentDataTag()));
        QVERIFY(copyFolder(m_program, copy));
        const QString target = QDir(copy).filePath(file);
        // Anything without one of the three known forms is run as SQL. Both prefixes are five
        // characters long with their space, so mid(5) leaves the rest: "copy MuteData/2.MP3" gives
        // "MuteData/2.MP3".
        if (damage == QLatin1String("remove")) {
            QVERIFY(QFile::remove(target));
        } else if (damage.startsWith(QLatin1String("text "))) {
            QFile settings(target);
            QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(damage.mid(5).toUtf8());
        } else if (damage.startsWith(QLatin1String("copy "))) {
            // QFile::copy refuses to overwrite, so the old file has to go first.
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::copy(QDir(copy).filePath(damage.mid(5)), target));
        } else {
            // The database is local to this branch and closes before the tool reads the folder.
            Database db(QStringLiteral("damage"));
            QVERIFY(db.open(target, OpenMode::ReadWrite));
            QVERIFY(db.exec(damage));
        }
        const Run r = runTool({QStringLiteral("verify"), copy});
        QCOMPARE(r.code, 1);
        // Only a part of the output is compared, since one kind of damage may lead to more than
        // one message.
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    // Exit codes tell the outcomes apart: 0 for success, 2 for a command line that is not usable,
    // and 1 for a proper command whose work cannot be done.
    void commandLine() {
        QCOMPARE(runTool({QStringLiteral("help"), QStringLiteral("build")}).code,
                 0); // scripts/prepare.sh asks this
        QCOMPARE(runTool({QStringLiteral("help"), QStringLiteral("verify")}).code, 0);
        QCOMPARE(runTool({QStringLiteral("build"), m_program}).code, 2); // no --content
        // The content folder is valid here, so the value of --jobs is the only thing wrong.
        QCOMPARE(runTool({QStringLiteral("build"), m_program, QStringLiteral("--content"), content(),
                          QStringLiteral("--jobs"), QStringLiteral("x")})
                     .code,
                 2);
        QCOMPARE(runTool({QStringLiteral("verify")}).code, 2);
        const Run refused =
            runTool({QStringLiteral("build"), m_dir.filePath(QStringLiteral("elsewhere")),
                     QStringLiteral("--content"), m_dir.filePath(QStringLiteral("no-content"))});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains(QStringLiteral("the content folder does not exist")));
        // The sources are checked before anything is created, so a refused build must not leave a
        // new program folder behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("elsewhere"))));
    }
};

// Runs the slots under QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(BuildTest)
#include "test_databuilder_build.moc"
