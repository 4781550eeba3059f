#pragma once

#include "SourceFiles.h"

#include "storage/InstallSettings.h"

#include <QString>

#include <vector>

namespace lb::databuilder {

// The course sources under content/ (content/README.md describes the formats), read and checked. Every row
// remembers its file and line so that later steps can say where a fault comes from.

struct CatalogueBook {
    QString name;
    QString dbFileName; // "dxry.dat"; the user libraries name "u_Data.dat"
    QString file;       // the catalogue file and line of the row
    int line = 0;
    bool isUserLibrary() const;
    QString stem() const { return dbFileName.chopped(4); } // "dxry"
};

struct WordSource {
    QString file;
    int line = 0;
    QString book;
    QString dbFileName;
    QString unit, lesson;
    QString hanZhi, jiaMing, roman, tone, ciXing, ciYi, ciYiPinyin;
    QString spoken; // the optional column Spoken: the kana as said, where the analysis cannot tell
};

struct SentenceSource {
    QString file;
    int line = 0;
    QString book;
    QString dbFileName;
    QString unit, lesson;
    QString juZi, reading, juYi, juYiPinyin;
    int numberInLesson = 0; // 1-based, the row's place in its lesson (names its recordings)
    QString spoken;         // the optional column Spoken, as for words
};

struct KanaSource {
    QString file;
    int line = 0;
    QString code, type, hiragana, katakana, romaji;
    QString fayinHtml; // the pronunciation document, kana/fayin/<code>.html
};

struct KanaExample {
    QString file;
    int line = 0;
    QString code, hanZhi, jiaMing, chinese;
};

struct DocumentNode {
    QString file; // tree.tsv and line
    int line = 0;
    QString key, parent, title;
    QString documentFile; // empty for a node that only groups others
    int level = 0;        // the root is 0
    QString html;
};

struct DocumentTree {
    QString folder;
    int openLevel = 1; // the level from which a title opens a document
    std::vector<DocumentNode> nodes;
    int documentCount() const;
};

// The try-out samples "Data\Jap.MP3" and "Data\Chi.mp3" (install/samples.tsv).
struct SampleSource {
    QString file;
    int line = 0;
    QString programName; // "Data\Jap.MP3"
    bool japanese = true;
    QString text;    // the sentence
    QString reading; // kana (Japanese) or pinyin with tone digits (Chinese)
};

struct CourseSources {
    QString root;
    QString settingsFile; // install/Lingobird.ini
    InstallSettings settings;
    std::vector<CatalogueBook> wordBooks;
    std::vector<CatalogueBook> sentenceBooks;
    std::vector<WordSource> words;
    std::vector<SentenceSource> sentences;
    std::vector<KanaSource> kana;
    std::vector<KanaExample> examples;
    DocumentTree pronunciation;
    DocumentTree grammar;
    QStringList helpFiles; // paths of help/*.htm, sorted
    std::vector<SampleSource> samples;

    // content/audio/<kind>/<key>: a recording there replaces the synthesised clip.
    QString recordingsFolder() const { return root + QStringLiteral("/audio"); }
};

// Reads every source under the content folder and checks it; every fault found is added to problems.
// The result is complete only when problems stays empty.
CourseSources readCourseSources(const QString& contentFolder, SourceProblems& problems);

// The parts, for tests and for readCourseSources.
void readCatalogues(CourseSources& sources, SourceProblems& problems);
void readKana(CourseSources& sources, SourceProblems& problems);
void readDocuments(CourseSources& sources, SourceProblems& problems);
void readInstallSources(CourseSources& sources, SourceProblems& problems);

// The fixed rules the sources follow.
namespace rules {
inline constexpr int MinExamplesPerKana = 2;
inline const QString UserLibraryFile = QStringLiteral("u_Data.dat");
inline constexpr char16_t CiYiPunctuation[] = u"；，、（）";
inline constexpr char16_t JuYiPunctuation[] = u"，。？！、";
inline constexpr char16_t JuZiPunctuation[] = u"。？！、";
// The optional last column of the word and sentence books: the kana as said.
inline const QString SpokenColumn = QStringLiteral("Spoken");
} // namespace rules

} // namespace lb::databuilder
