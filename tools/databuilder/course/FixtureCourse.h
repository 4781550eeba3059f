#pragma once

#include "Builder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lb::databuilder {

// A small course for tests, written as real sources and built by the same code as the delivered data.
//
//     FixtureCourse course = FixtureCourse::small();
//     course.wordBooks[0].words.push_back(
//         {"测试单元", "测试第1课", "学校", "がっこう", "", "⓪", "名", "学校", "xue2 xiao4"});
//     const BuildReport built = buildFixture(course, dir.path()); // dir/content -> dir/program
//     // built.ok; dir/program holds data\m_Data.dat, data\csck.dat, ..., data\Lingobird.ini (course.wordKey)
//     lb::ProgramFolder::setPath(dir.filePath("program"));          // the program reads it from there
//
// By default every clip is given as a recording (a short tone), so a fixture builds in about a second and
// without speech synthesis; speakCourseClips and spokenKana have the synthesiser speak some of them instead.
struct FixtureWord {
    QString unit, lesson;
    QString hanZhi; // empty for a kana-only word
    QString jiaMing;
    QString roman; // spelled from JiaMing when empty
    QString tone = QStringLiteral("⓪");
    QString ciXing = QStringLiteral("名");
    QString ciYi;
    QString ciYiPinyin;
    QString spoken = {}; // the Spoken column; the books have the column when a row fills it
};

struct FixtureSentence {
    QString unit, lesson;
    QString juZi, reading, juYi, juYiPinyin;
    QString spoken = {};
};

struct FixtureBook {
    QString name;
    QString dbFileName; // "csck.dat"
    std::vector<FixtureWord> words;
    std::vector<FixtureSentence> sentences;
};

struct FixtureCourse {
    // Listed in the catalogues before the learner's libraries ("用户词库" and "用户句子", file u_Data.dat).
    std::vector<FixtureBook> wordBooks;
    std::vector<FixtureBook> sentenceBooks;
    QString wordKey = QStringLiteral("fixture-word-key");
    QString sentenceKey = QStringLiteral("fixture-sentence-key");
    QString appId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    bool speakCourseClips = false; // words, sentences and samples synthesised instead of tones
    QStringList spokenKana;        // codes of kana synthesised instead of a tone

    // One word book "测试词库" (csck.dat): unit "测试单元", lesson "测试第1课" with 学生, これ, 先生; one
    // sentence book "测试句子" (csjz.dat): unit "测试句子单元", lesson "测试会话" with two sentences. Also
    // the whole kana chart (a document and two example words per kana), two documents in each tree, a help
    // page and the samples.
    static FixtureCourse small();

    // Writes the sources into the folder (made when missing); false with the reason in *error.
    bool write(const QString& contentFolder, QString* error = nullptr) const;
};

// Writes the course into <folder>/content and builds it with the options given; their program folder
// defaults to <folder>/program and their cache folder to <folder>/cache.
BuildReport buildFixture(const FixtureCourse& course, const QString& folder, BuildOptions options = {});

} // namespace lb::databuilder
