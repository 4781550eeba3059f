// The catalogue and the word and sentence books: the rules of content/tools/check_courses.py.
#include "CourseSources.h"
#include "Kana.h"
#include "Pinyin.h"

#include "storage/CodePage.h"
#include "storage/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace lb::databuilder {

namespace {

// The rows are read by position, not by name, so a change in the order of these columns needs the
// same change where the rows are turned into books, words and sentences.
const QStringList kCatalogueHeader{"Book", "DBFileName"};
const QStringList kWordHeader{"Unit", "Lesson", "HanZhi", "JiaMing",   "Roman",
                              "Tone", "CiXing", "CiYi",   "CiYiPinyin"};
const QStringList kSentenceHeader{"Unit", "Lesson", "JuZi", "Reading", "JuYi", "JuYiPinyin"};

// Built at the first call and kept, so later rows only look values up.
const QSet<QString>& partsOfSpeech() {
    static const QSet<QString> set{"名", "代",   "动1",  "动2", "动3", "形1",  "形2",
                                   "副", "连体", "接续", "感",  "数",  "助数", "词组"};
    return set;
}
constexpr QStringView kToneMarks = u"⓪①②③④⑤⑥";

// One part of speech, or two different ones joined by ・: a noun that takes する is 名・动3.
bool isPartOfSpeech(const QString& ciXing) {
    // An empty value splits into one empty class and 名・ into 名 and an empty one; neither empty
    // class is in the set, so both values are refused. 名・名 fails for the repeat.
    const QStringList classes = ciXing.split(u'・');
    if (classes.size() > 2 || (classes.size() == 2 && classes.front() == classes.back())) {
        return false;
    }
    for (const QString& c : classes) {
        if (!partsOfSpeech().contains(c)) {
            return false;
        }
    }
    return true;
}

// A text the program's cipher can store: every character has a place in the field's code page.
bool fitsCodePage(const QString& text, CodePage page) {
    // Empty text fails as well, so callers first make sure there is text; otherwise an empty field
    // would be reported as a code page fault.
    return !text.isEmpty() && encodeCodePage(text, page).has_value();
}

// Reads one catalogue in file order. A row with faults is reported and still kept, so its book
// file is checked in the same run. The list is empty when the file cannot be read.
std::vector<CatalogueBook> readCatalogue(const QString& path, SourceProblems& problems) {
    std::vector<CatalogueBook> books;
    const auto rows = readTsv(path, kCatalogueHeader, problems);
    if (!rows) {
        return books;
    }
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_]+\\.dat$"));
    QSet<QString> names;
    QSet<QString> files;
    for (const TsvRow& row : *rows) {
        const CatalogueBook book{row.at(0), row.at(1), path, row.line};
        if (book.name.isEmpty()) {
            problems.add(path, row.line, QStringLiteral("empty Book"));
        } else if (names.contains(book.name)) {
            problems.add(path, row.line, QStringLiteral("the book \"%1\" is listed twice").arg(book.name));
        }
        // The pattern is case-sensitive and wants at least one letter, digit or underscore before
        // .dat, so A.DAT and .dat are both refused.
        if (!fileName.match(book.dbFileName).hasMatch()) {
            // Names are compared in lower case because two that differ only in case would be the
            // same file on Windows.
            problems.add(path, row.line,
                         QStringLiteral("DBFileName \"%1\" is not <name>.dat").arg(book.dbFileName));
        } else if (files.contains(book.dbFileName.toLower())) {
            problems.add(path, row.line,
                         QStringLiteral("DBFileName \"%1\" is listed twice").arg(book.dbFileName));
        }
        // Recorded even after a fault, so a third listing is reported like the second.
        names.insert(book.name);
        files.insert(book.dbFileName.toLower());
        books.push_back(book);
    }
    return books;
}

void checkKanaWord(const QString& path, int line, const QString& field, const QString& kana,
                   SourceProblems& problems) {
    if (!isKanaText(kana)) {
        problems.add(path, line,
                     QStringLiteral("%1 \"%2\" holds characters other than kana and ー").arg(field, kana));
    }
}

// A Spoken value: kana as said, phrase by phrase, with the pause marks of the item's reading (a word has
// none) between the phrases.
void checkSpoken(const QString& path, int line, const QString& spoken, const QString& punctuation,
                 SourceProblems& problems) {
    // stray collects each foreign character once for the message, while marks keeps every pause
    // mark in order, repeats included, for the comparison with the reading.
    QString stray;
    QString marks;
    QString phrase;
    QStringList faults;
    // Each phrase must be spellable by itself, as speech stops between phrases. Two marks in a row
    // or a closing mark leave an empty phrase, which is no fault.
    const auto endPhrase = [&] {
        QString why;
        if (!phrase.isEmpty() && !kanaToRomaji(phrase, &why)) {
            faults << why;
        }
        phrase.clear();
    };
    for (const QChar c : spoken) {
        if (isKana(c)) {
            // はい。そう。 gives the phrases はい and そう and the marks 。。. A stray character does not end
            // the phrase, so the kana on both sides of it are joined.
            phrase += c;
        } else if (QStringView(rules::JuZiPunctuation).contains(c)) {
            endPhrase();
            marks += c;
        } else if (!stray.contains(c)) {
            stray += c;
        }
    }
    // The text may end without a mark, so the last phrase still has to be tested.
    endPhrase();
    // Only the first kind of fault is reported, in this order: no kana, foreign characters, kana
    // that cannot be spelled, different punctuation. A later test would often only repeat the
    // cause of an earlier one.
    if (!std::any_of(spoken.begin(), spoken.end(), [](QChar c) { return isKana(c); })) {
        problems.add(path, line, QStringLiteral("Spoken \"%1\" has no kana").arg(spoken));
    } else if (!stray.isEmpty()) {
        problems.add(
            path, line,
            QStringLiteral("Spoken \"%1\" holds \"%2\"; it is kana as said%3")
                .arg(spoken, stray,
                     punctuation.isEmpty() ? QString() : QStringLiteral(" with the reading's punctuation")));
    } else if (!faults.isEmpty()) {
        problems.add(path, line,
                     QStringLiteral("Spoken \"%1\": %2").arg(spoken, faults.join(QLatin1String("; "))));
    } else if (marks != punctuation) {
        problems.add(
            path, line,
            punctuation.isEmpty()
                ? QStringLiteral("Spoken \"%1\" holds punctuation; a word has none").arg(spoken)
                : QStringLiteral("Spoken \"%1\" and Reading have different punctuation").arg(spoken));
    }
}

// The fields are tested one after another without an early return, so a row can give several
// faults in one run. The word is not changed, and the caller keeps it whatever is found.
void checkWord(const WordSource& w, SourceProblems& problems) {
    const QString& path = w.file;
    const int line = w.line;
    if (w.jiaMing.isEmpty()) {
        problems.add(path, line, QStringLiteral("empty JiaMing"));
    } else if (!isKanaText(w.jiaMing)) {
        checkKanaWord(path, line, QStringLiteral("JiaMing"), w.jiaMing, problems);
    } else {
        // The romanisation is made from the kana and must equal Roman exactly, capitals and spaces
        // included. This and the code page test run only on pure kana, so a foreign character
        // gives one message and not three.
        QString why;
        const std::optional<QString> romaji = kanaToRomaji(w.jiaMing, &why);
        if (!romaji) {
            problems.add(path, line, QStringLiteral("JiaMing: %1").arg(why));
        } else if (*romaji != w.roman) {
            problems.add(path, line,
                         QStringLiteral("Roman \"%1\" does not match the kana \"%2\", which spell \"%3\"")
                             .arg(w.roman, w.jiaMing, *romaji));
        }
        if (!fitsCodePage(w.jiaMing, CodePage::Japanese932)) {
            problems.add(path, line,
                         QStringLiteral("JiaMing \"%1\" has characters code page 932 lacks").arg(w.jiaMing));
        }
    }
    if (!w.hanZhi.isEmpty()) {
        if (w.hanZhi == w.jiaMing) {
            problems.add(path, line,
                         QStringLiteral("HanZhi repeats JiaMing; leave it empty for a kana-only word"));
        }
        // 々 is allowed beside kanji and kana. A character that is neither goes into stray, and
        // each occurrence is listed.
        bool hasHan = false;
        QString stray;
        for (const QChar c : w.hanZhi) {
            hasHan = hasHan || isHan(c);
            if (!isHan(c) && !isKana(c) && c != u'々') {
                stray += c;
            }
        }
        if (!hasHan) {
            problems.add(path, line, QStringLiteral("HanZhi \"%1\" has no kanji").arg(w.hanZhi));
        }
        if (!stray.isEmpty()) {
            problems.add(path, line, QStringLiteral("HanZhi \"%1\" holds \"%2\"").arg(w.hanZhi, stray));
        }
        // The kana written around the kanji are the kana at the same ends of JiaMing.
        qsizetype head = 0;
        // For 食べる, head is 0 and tail is 2, so たべる must end in べる. Kana between kanji, as in 食べ物,
        // belong to neither end and are not compared.
        while (head < w.hanZhi.size() && isKana(w.hanZhi.at(head))) {
            ++head;
        }
        qsizetype tail = 0;
        // The limit keeps tail from counting kana already in head, which matters when the whole
        // text is kana.
        while (tail < w.hanZhi.size() - head && isKana(w.hanZhi.at(w.hanZhi.size() - 1 - tail))) {
            ++tail;
        }
        // Compared character by character: katakana here does not match hiragana in JiaMing,
        // unlike the check of sentences, which folds both to hiragana.
        if (head > 0 && !w.jiaMing.startsWith(w.hanZhi.left(head))) {
            problems.add(path, line,
                         QStringLiteral("HanZhi \"%1\" starts with \"%2\" but JiaMing is \"%3\"")
                             .arg(w.hanZhi, w.hanZhi.left(head), w.jiaMing));
        }
        if (tail > 0 && !w.jiaMing.endsWith(w.hanZhi.right(tail))) {
            problems.add(path, line,
                         QStringLiteral("HanZhi \"%1\" ends with \"%2\" but JiaMing is \"%3\"")
                             .arg(w.hanZhi, w.hanZhi.right(tail), w.jiaMing));
        }
        if (!fitsCodePage(w.hanZhi, CodePage::Japanese932)) {
            problems.add(path, line,
                         QStringLiteral("HanZhi \"%1\" has characters code page 932 lacks").arg(w.hanZhi));
        }
    }
    // The empty punctuation makes any pause mark in a word's Spoken value a fault.
    if (!w.spoken.isEmpty()) {
        checkSpoken(path, line, w.spoken, QString(), problems);
    }
    bool toneOk = !w.tone.isEmpty() && w.tone.size() <= 2;
    for (qsizetype i = 0; toneOk && i < w.tone.size(); ++i) {
        // The first place of a mark must be its own place, which refuses repeats: in ①① the second
        // mark is at 1 but is first found at 0.
        toneOk = kToneMarks.contains(w.tone.at(i)) && w.tone.indexOf(w.tone.at(i)) == i;
    }
    if (!toneOk) {
        problems.add(path, line,
                     QStringLiteral("Tone \"%1\" is not one or two different marks of %2")
                         .arg(w.tone, kToneMarks.toString()));
    }
    if (!isPartOfSpeech(w.ciXing)) {
        problems.add(path, line,
                     QStringLiteral("CiXing \"%1\" is not a known part of speech, nor two joined by ・")
                         .arg(w.ciXing));
    }
    if (w.ciYi.isEmpty()) {
        problems.add(path, line, QStringLiteral("empty meaning (CiYi)"));
    } else {
        // Every problem found in the pinyin becomes its own fault, with the field's name in front
        // because JuYi gets the same check.
        for (const QString& p : pinyinProblems(w.ciYi, w.ciYiPinyin, rules::CiYiPunctuation)) {
            problems.add(path, line, QStringLiteral("CiYi: ") + p);
        }
        if (!fitsCodePage(w.ciYi, CodePage::Chinese936)) {
            problems.add(path, line,
                         QStringLiteral("CiYi \"%1\" has characters code page 936 lacks").arg(w.ciYi));
        }
    }
}

// Keeps the marks in order with their repeats, so comparing two results finds a missing, added,
// exchanged or moved mark.
QString punctuationOf(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (QStringView(rules::JuZiPunctuation).contains(c)) {
            out += c;
        }
    }
    return out;
}

// Checks the Japanese text against its reading first, then the meaning. It returns early on an
// empty JuZi, Reading or JuYi because the tests that follow need text in them, such as the look at
// the last character.
void checkSentence(const SentenceSource& s, SourceProblems& problems) {
    const QString& path = s.file;
    const int line = s.line;
    if (s.juZi.isEmpty() || s.reading.isEmpty()) {
        problems.add(path, line, QStringLiteral("empty JuZi or Reading"));
        return;
    }
    const QStringView juZiPunct(rules::JuZiPunctuation);
    QString stray;
    // Each foreign character is listed once, however often it occurs.
    for (const QChar c : s.juZi) {
        if (!isHan(c) && !isKana(c) && !juZiPunct.contains(c) && c != u'々' && !stray.contains(c)) {
            stray += c;
        }
    }
    if (!stray.isEmpty()) {
        problems.add(path, line, QStringLiteral("JuZi holds \"%1\"").arg(stray));
    }
    stray.clear();
    for (const QChar c : s.reading) {
        if (!isKana(c) && !juZiPunct.contains(c) && !stray.contains(c)) {
            stray += c;
        }
    }
    if (!stray.isEmpty()) {
        problems.add(
            path, line,
            QStringLiteral("the kana field Reading holds characters other than kana: \"%1\"").arg(stray));
    }
    // Only the sequence of marks is compared, not their places among the words, since kanji and
    // their kana differ in length.
    if (punctuationOf(s.juZi) != punctuationOf(s.reading)) {
        problems.add(path, line, QStringLiteral("JuZi and Reading have different punctuation"));
    }
    // Spoken is measured against the marks of Reading, which may already have been reported as
    // different from those of JuZi.
    if (!s.spoken.isEmpty()) {
        checkSpoken(path, line, s.spoken, punctuationOf(s.reading), problems);
    }
    if (!QStringView(u"。？！").contains(s.juZi.back())) {
        problems.add(path, line, QStringLiteral("JuZi does not end with 。？！"));
    }
    // The kana written in JuZi outside kanji come in the same order in Reading.
    static const QRegularExpression kanaRun(QStringLiteral("[\\x{3041}-\\x{3096}\\x{30a1}-\\x{30fa}ー]+"));
    // Both sides are folded to hiragana, so a word written in katakana in JuZi may stand in
    // hiragana in Reading.
    const QString readingKana = toHiragana(s.reading);
    qsizetype position = 0;
    // For 私は学生です。 with わたしはがくせいです。 the runs are は and です: は is found at 3, the search goes on from
    // 4, and です is found at 8.
    for (auto it = kanaRun.globalMatch(s.juZi); it.hasNext();) {
        const QString run = toHiragana(it.next().captured());
        // Taking the earliest place leaves the most text for the later runs, so a reading that
        // holds all runs in order is never refused.
        const qsizetype found = readingKana.indexOf(run, position);
        if (found < 0) {
            problems.add(path, line,
                         QStringLiteral("Reading does not hold the kana \"%1\" of JuZi in order").arg(run));
            // After one missing run the position means nothing for the rest, so only the first is
            // reported.
            break;
        }
        // Going on behind the match makes a run that occurs twice in JuZi need two places in
        // Reading.
        position = found + run.size();
    }
    if (!fitsCodePage(s.juZi, CodePage::Japanese932)) {
        problems.add(path, line, QStringLiteral("JuZi has characters code page 932 lacks"));
    }
    if (s.juYi.isEmpty()) {
        problems.add(path, line, QStringLiteral("empty meaning (JuYi)"));
        return;
    }
    for (const QString& p : pinyinProblems(s.juYi, s.juYiPinyin, rules::JuYiPunctuation)) {
        problems.add(path, line, QStringLiteral("JuYi: ") + p);
    }
    if (!QStringView(u"。？！").contains(s.juYi.back())) {
        problems.add(path, line, QStringLiteral("JuYi does not end with 。？！"));
    }
    if (!fitsCodePage(s.juYi, CodePage::Chinese936)) {
        problems.add(path, line, QStringLiteral("JuYi has characters code page 936 lacks"));
    }
}

// Unit and lesson names of one book file: a unit belongs to one book of the catalogue, a lesson to one unit
// of its book, and a lesson's rows stand together.
template <typename Row>
void checkStructure(const std::vector<Row>& rows, QHash<QString, QString>& unitOwner,
                    SourceProblems& problems) {
    // These are local to one book, so two books may use the same lesson name. unitOwner comes from
    // the caller and spans all books of one catalogue.
    QHash<QString, QString> lessonUnit;
    QSet<QString> closedLessons;
    QString lastLesson;
    for (const Row& r : rows) {
        if (r.unit.isEmpty() || r.lesson.isEmpty()) {
            problems.add(r.file, r.line, QStringLiteral("empty Unit or Lesson"));
            continue;
        }
        // The first book to use a unit name becomes its owner. The default value covers a new
        // name, and inserting the same owner again changes nothing, so every later book with that
        // name is reported.
        const QString owner = unitOwner.value(r.unit, r.book);
        unitOwner.insert(r.unit, owner);
        if (owner != r.book) {
            problems.add(
                r.file, r.line,
                QStringLiteral("the unit name \"%1\" is used twice in the catalogue: it already belongs "
                               "to the book \"%2\"")
                    .arg(r.unit, owner));
        }
        if (lessonUnit.contains(r.lesson) && lessonUnit.value(r.lesson) != r.unit) {
            problems.add(
                r.file, r.line,
                QStringLiteral("the lesson name \"%1\" is used twice in the book: it already belongs to "
                               "the unit \"%2\"")
                    .arg(r.lesson, lessonUnit.value(r.lesson)));
            // The row is left out of the tracking below, so the lesson keeps its first unit and
            // the order check is not upset by the clash.
            continue;
        }
        // For the lessons A, A, B, A the move to B closes A, so the fourth row is reported.
        // Further A rows right after it are not, because A is then the last lesson again.
        if (r.lesson != lastLesson && closedLessons.contains(r.lesson)) {
            problems.add(r.file, r.line,
                         QStringLiteral("the rows of the lesson \"%1\" are not together").arg(r.lesson));
        }
        if (!lastLesson.isEmpty() && r.lesson != lastLesson) {
            closedLessons.insert(lastLesson);
        }
        lastLesson = r.lesson;
        lessonUnit.insert(r.lesson, r.unit);
    }
}

struct Library {
    const char* catalogue; // catalogue/<name>
    const char* folder;    // words, sentences
    const QStringList* header;
};

} // namespace

// Ignores case, in line with the catalogue's test for files listed twice. The build also uses it
// to leave these books out of its list of book files.
bool CatalogueBook::isUserLibrary() const {
    return dbFileName.compare(rules::UserLibraryFile, Qt::CaseInsensitive) == 0;
}

// Reads the word side and then the sentence side, each from its catalogue to its book files.
// Faults are gathered and reading goes on, so one run shows as many as possible; what ends up in
// sources can be used only if problems is empty.
void readCatalogues(CourseSources& sources, SourceProblems& problems) {
    const QDir root(sources.root);
    for (const bool words : {true, false}) {
        const QString cataloguePath = root.filePath(words ? QStringLiteral("catalogue/word-books.tsv")
                                                          : QStringLiteral("catalogue/sentence-books.tsv"));
        const QString folder = root.filePath(words ? QStringLiteral("words") : QStringLiteral("sentences"));
        std::vector<CatalogueBook> books = readCatalogue(cataloguePath, problems);
        // Made anew for each catalogue, so a word book and a sentence book may have units of the
        // same name.
        QHash<QString, QString> unitOwner;
        QSet<QString> namedFiles;
        int userLibraries = 0;
        const QString userBook = words ? schema::UserWordBook : schema::UserSentenceBook;
        for (const CatalogueBook& book : books) {
            // The learner's library has no source file, so only its name and number are checked.
            // It stays in the list of books that is handed on.
            if (book.isUserLibrary()) {
                ++userLibraries;
                if (book.name != userBook) {
                    problems.add(book.file, book.line,
                                 QStringLiteral("the learner's library is the book \"%1\", not \"%2\"")
                                     .arg(userBook, book.name));
                }
                continue;
            }
            // The ending .dat alone takes four characters, so a name this short has nothing before
            // it to name a source file with.
            if (book.dbFileName.size() <= 4) {
                continue; // reported with the catalogue
            }
            const QString path = QDir(folder).filePath(book.stem() + QStringLiteral(".tsv"));
            // Noted before the file is looked for, so that the search for unclaimed files at the
            // end knows every name the catalogue gives.
            namedFiles.insert(QFileInfo(path).fileName());
            if (!QFileInfo(path).isFile()) {
                problems.add(book.file, book.line,
                             QStringLiteral("the book \"%1\" has no file %2").arg(book.name, path));
                continue;
            }
            // Spoken is passed apart from the fixed header. Its value is read right after the
            // fixed columns, at index 9 for words and 6 for sentences.
            const auto rows =
                readTsv(path, words ? kWordHeader : kSentenceHeader, problems, {rules::SpokenColumn});
            if (!rows) {
                continue;
            }
            if (rows->empty()) {
                problems.add(path, QStringLiteral("the book \"%1\" has no rows").arg(book.name));
            }
            if (words) {
                std::vector<WordSource> added;
                QHash<QString, int> seen; // lesson + kana -> line
                for (const TsvRow& row : *rows) {
                    // Filled by position, so the order of these values must follow the order of
                    // the fields in WordSource.
                    WordSource w{path,      row.line,  book.name, book.dbFileName, row.at(0),
                                 row.at(1), row.at(2), row.at(3), row.at(4),       row.at(5),
                                 row.at(6), row.at(7), row.at(8), row.at(9)};
                    checkWord(w, problems);
                    // The tab marks where the lesson ends and the kana begins, so different pairs
                    // do not run together into one key. The same kana may occur again in another
                    // lesson.
                    const QString key = w.lesson + u'\t' + w.jiaMing;
                    if (seen.contains(key)) {
                        problems.add(
                            path, row.line,
                            QStringLiteral("JiaMing \"%1\" is already in the lesson \"%2\" (line %3)")
                                .arg(w.jiaMing, w.lesson)
                                .arg(seen.value(key)));
                    }
                    // Replaces the earlier line, so a third occurrence is reported against the
                    // second.
                    seen.insert(key, row.line);
                    added.push_back(w);
                }
                // Needs the rows of the whole book in file order, so it comes after the loop.
                checkStructure(added, unitOwner, problems);
                sources.words.insert(sources.words.end(), added.begin(), added.end());
            } else {
                std::vector<SentenceSource> added;
                QHash<QString, int> seen;
                QHash<QString, int> numberInLesson;
                for (const TsvRow& row : *rows) {
                    SentenceSource s{path,      row.line,  book.name, book.dbFileName, row.at(0), row.at(1),
                                     row.at(2), row.at(3), row.at(4), row.at(5),       0,         row.at(6)};
                    // A new lesson starts from 0, so its first sentence gets 1 and replaces the 0
                    // given above. It must be set before the sentence is copied into the list.
                    s.numberInLesson = ++numberInLesson[s.lesson];
                    checkSentence(s, problems);
                    // A sentence counts as repeated by its Japanese text alone, even with another
                    // reading or meaning.
                    const QString key = s.lesson + u'\t' + s.juZi;
                    if (seen.contains(key)) {
                        problems.add(path, row.line,
                                     QStringLiteral("the sentence repeats line %1 of the lesson \"%2\"")
                                         .arg(seen.value(key))
                                         .arg(s.lesson));
                    }
                    seen.insert(key, row.line);
                    added.push_back(s);
                }
                checkStructure(added, unitOwner, problems);
                sources.sentences.insert(sources.sentences.end(), added.begin(), added.end());
            }
        }
        // Zero and two or more are both faults. An empty list is passed over, so a catalogue that
        // could not be read does not get this message as well.
        if (!books.empty() && userLibraries != 1) {
            problems.add(cataloguePath, QStringLiteral("%1 books name the user library %2, expected one")
                                            .arg(userLibraries)
                                            .arg(rules::UserLibraryFile));
        }
        // The check in the other direction: a book file that no catalogue row names would
        // otherwise be left out of the course without a word. Sorting by name keeps the order of
        // the messages steady.
        const QStringList present =
            QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
        for (const QString& name : present) {
            if (!namedFiles.contains(name)) {
                problems.add(QDir(folder).filePath(name),
                             QStringLiteral("no book of %1 names this file").arg(cataloguePath));
            }
        }
        (words ? sources.wordBooks : sources.sentenceBooks) = std::move(books);
    }
}

} // namespace lb::databuilder
