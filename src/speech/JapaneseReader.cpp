#include "JapaneseReader.h"

#include "Failure.h"
#include "Kana.h"

#include <QFileInfo>

#include <mecab.h>

#include <mutex>
#include <vector>

namespace lb::speech {

struct JapaneseReader::Handles {
    mecab_model_t* model = nullptr;
    mecab_t* tagger = nullptr;
    QString version;
    ~Handles() {
        if (tagger != nullptr) {
            mecab_destroy(tagger);
        }
        if (model != nullptr) {
            mecab_model_destroy(model);
        }
    }
};

namespace {

// Debian's UTF-8 build of the IPA dictionary, for a system whose default dictionary is another encoding.
const QString kUtf8Dictionary = QStringLiteral("/var/lib/mecab/dic/ipadic-utf8");

// One word of the analysis.
struct Token {
    enum Kind { Word, Pause, Silent, Unreadable };
    Kind kind = Word;
    QString surface;
    QString reading;       // katakana as written; for a pause its mark
    QString pronunciation; // katakana as said
    bool particle = false;
    bool auxiliary = false; // an auxiliary verb (助動詞)
};

// The pause marks as the spoken form writes them.
QChar pauseMark(QChar c) {
    switch (c.unicode()) {
    case u'、':
    case u',':
    case u'，':
    case u';':
    case u'；':
    case u':':
    case u'：':
        return u'、';
    case u'。':
    case u'.':
    case u'．':
        return u'。';
    case u'？':
    case u'?':
        return u'？';
    case u'！':
    case u'!':
        return u'！';
    default:
        return {};
    }
}

bool isERowKana(QChar c) {
    return QStringView(u"エケセテネヘメレゲゼデベペェ").contains(c);
}

bool isORowKana(QChar c) {
    return QStringView(u"オコソトノホモヨロゴゾドボポョォ").contains(c);
}

bool hasKanji(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isHan(c) || c == u'々'; });
}

// The long e of Sino-Japanese words: エイ is said エー (学生 ガクセー, 映画 エーガ, 丁寧 テーネー). Only in
// words written with kanji: in kana the two may be two words (いえいえ), and loan words keep theirs (ペイ).
QString lengthenE(const QString& pronunciation) {
    QString out = pronunciation;
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out.at(i) == u'イ' && isERowKana(out.at(i - 1))) {
            out[i] = u'ー';
        }
    }
    return out;
}

std::vector<Token> analyse(const JapaneseReader::Handles& handles, const QString& text) {
    std::vector<Token> tokens;
    const QByteArray utf8 = text.toUtf8();
    mecab_lattice_t* lattice = mecab_model_new_lattice(handles.model);
    mecab_lattice_set_sentence2(lattice, utf8.constData(), size_t(utf8.size()));
    if (mecab_parse_lattice(handles.tagger, lattice) == 0) {
        mecab_lattice_destroy(lattice);
        return tokens;
    }
    for (const mecab_node_t* node = mecab_lattice_get_bos_node(lattice); node != nullptr; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) {
            continue;
        }
        Token t;
        t.surface = QString::fromUtf8(node->surface, node->length);
        const QStringList features = QString::fromUtf8(node->feature).split(u',');
        const bool symbol = features.value(0) == u"記号";
        if (std::all_of(t.surface.begin(), t.surface.end(), [](QChar c) { return !pauseMark(c).isNull(); })) {
            t.kind = Token::Pause;
            t.reading = t.pronunciation = QString(pauseMark(t.surface.back()));
        } else if (symbol || t.surface.trimmed().isEmpty()) {
            t.kind = Token::Silent; // brackets, quotation marks, spaces
        } else if (node->stat != MECAB_UNK_NODE && features.size() >= 9 && features.at(7) != u"*") {
            t.reading = features.at(7);
            t.pronunciation = features.at(8) == u"*" ? t.reading : features.at(8);
            t.particle = features.at(0) == u"助詞";
            t.auxiliary = features.at(0) == u"助動詞";
        } else if (isKanaText(t.surface)) {
            t.reading = t.pronunciation = toKatakana(t.surface);
        } else {
            t.kind = Token::Unreadable;
        }
        if (t.kind == Token::Word) {
            t.pronunciation.replace(u'ヲ', u'オ');
            if (hasKanji(t.surface)) {
                t.pronunciation = lengthenE(t.pronunciation);
            }
        }
        tokens.push_back(t);
    }
    mecab_lattice_destroy(lattice);
    // The dictionary cuts the volitional う from its verb (会いましょ|う, 行こ|う): after an o it is the
    // long vowel of the word before.
    for (size_t i = 1; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        const Token& before = tokens[i - 1];
        if (t.auxiliary && t.surface == u"う" && before.kind == Token::Word &&
            !before.pronunciation.isEmpty() && isORowKana(before.pronunciation.back())) {
            t.pronunciation = QStringLiteral("ー");
        }
    }
    // A particle cannot start a phrase: kana text read that way is a word the dictionary cut wrongly (はは
    // is not two particles), so it is said as written, and so are the particles cut from the same word after
    // it. A particle after a word's own particle is a real one: には, では, ては, へは say their は as ワ.
    bool previousAsWritten = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        const bool first = i == 0 || tokens[i - 1].kind == Token::Pause;
        const bool asWritten = t.particle && (first || (tokens[i - 1].particle && previousAsWritten));
        if (asWritten && t.pronunciation != t.reading) {
            t.pronunciation = t.reading == u"ヲ" ? QStringLiteral("オ") : t.reading;
        }
        previousAsWritten = asWritten;
    }
    return tokens;
}

// Only the kana: the text as compared with a reading.
QString kanaOnly(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (isKana(c)) {
            out += c;
        }
    }
    return out;
}

// The spoken form of a kana text: analysed, and where the analysis cannot read a part, said as written.
QString spokenFromKana(const JapaneseReader::Handles& handles, const QString& kana) {
    QString out;
    for (const Token& t : analyse(handles, kana)) {
        if (t.kind == Token::Word || t.kind == Token::Pause) {
            out += t.pronunciation;
        } else if (t.kind == Token::Unreadable) {
            out += toKatakana(t.surface);
        }
    }
    return out;
}

// For each character of a, the index of the character of b it is matched with (longest common subsequence),
// or -1.
std::vector<int> commonSubsequence(const QString& a, const QString& b) {
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<int> lengths(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return lengths[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            at(i, j) = a.at(i) == b.at(j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<int> match(size_t(n), -1);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (a.at(i) == b.at(j)) {
            match[size_t(i)] = int(j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

} // namespace

std::optional<JapaneseReader> JapaneseReader::open(const QString& dictionaryFolder, QString* error) {
    const auto tryOpen = [](const QString& folder) {
        auto handles = std::make_shared<Handles>();
        const QByteArray arguments =
            folder.isEmpty() ? QByteArray() : QByteArray("-d ") + QFile::encodeName(folder);
        handles->model = mecab_model_new2(arguments.constData());
        if (handles->model != nullptr) {
            handles->tagger = mecab_model_new_tagger(handles->model);
        }
        return handles;
    };
    std::shared_ptr<Handles> handles = tryOpen(dictionaryFolder);
    const auto charset = [](const Handles& h) {
        const mecab_dictionary_info_t* info = mecab_model_dictionary_info(h.model);
        return info != nullptr ? QString::fromLatin1(info->charset).toLower().remove(u'-') : QString();
    };
    if (handles->tagger != nullptr && charset(*handles) != u"utf8" && dictionaryFolder.isEmpty()) {
        handles = tryOpen(kUtf8Dictionary);
    }
    if (handles->tagger == nullptr) {
        return failWith<JapaneseReader>(
            error,
            QStringLiteral("MeCab cannot open its dictionary%1: %2 (Debian packages libmecab2 and "
                           "mecab-ipadic-utf8)")
                .arg(dictionaryFolder.isEmpty() ? QString() : QStringLiteral(" in ") + dictionaryFolder,
                     QString::fromUtf8(mecab_strerror(nullptr))));
    }
    if (charset(*handles) != u"utf8") {
        return failWith<JapaneseReader>(
            error,
            QStringLiteral("MeCab's dictionary is not the UTF-8 one (Debian package mecab-ipadic-utf8)"));
    }
    const mecab_dictionary_info_t* info = mecab_model_dictionary_info(handles->model);
    handles->version = QStringLiteral("MeCab %1, %2 version %3")
                           .arg(QString::fromLatin1(mecab_version()),
                                QFileInfo(QFile::decodeName(info->filename)).absolutePath())
                           .arg(info->version);
    JapaneseReader reader;
    reader.m_handles = std::move(handles);
    return reader;
}

const JapaneseReader* JapaneseReader::system(QString* error) {
    static std::once_flag once;
    static std::optional<JapaneseReader> reader;
    static QString why;
    std::call_once(once, [] { reader = open({}, &why); });
    if (!reader && error != nullptr) {
        *error = why;
    }
    return reader ? &*reader : nullptr;
}

QString JapaneseReader::version() const {
    return m_handles->version;
}

QString JapaneseReader::spokenKana(const QString& kana) {
    return toKatakana(kana);
}

std::optional<QString> JapaneseReader::spoken(const QString& text, QString* error) const {
    QString out;
    QStringList unreadable;
    for (const Token& t : analyse(*m_handles, text)) {
        if (t.kind == Token::Word || t.kind == Token::Pause) {
            out += t.pronunciation;
        } else if (t.kind == Token::Unreadable) {
            unreadable << t.surface;
        }
    }
    if (!unreadable.isEmpty()) {
        return failWith<QString>(error, QStringLiteral("no reading is known for \"%1\" in \"%2\"")
                                            .arg(unreadable.join(QStringLiteral("\", \"")), text));
    }
    if (kanaOnly(out).isEmpty()) {
        return failWith<QString>(error, QStringLiteral("\"%1\" has nothing to say").arg(text));
    }
    return out;
}

std::optional<SpokenReading> JapaneseReader::spoken(const QString& written, const QString& reading,
                                                    QString* error) const {
    QString given;
    for (const QChar c : reading) {
        if (isKana(c)) {
            given += toKatakana(QString(c));
        } else if (!pauseMark(c).isNull()) {
            given += pauseMark(c);
        } else if (!c.isSpace()) {
            return failWith<SpokenReading>(
                error, QStringLiteral("the reading \"%1\" holds %2, which is no kana").arg(reading, c));
        }
    }
    if (kanaOnly(given).isEmpty()) {
        return failWith<SpokenReading>(error, QStringLiteral("the reading \"%1\" has no kana").arg(reading));
    }

    std::vector<Token> tokens = analyse(*m_handles, written);
    std::erase_if(tokens, [](const Token& t) { return t.kind == Token::Silent; });
    SpokenReading result;
    QString analysed;          // the readings of the tokens, joined
    std::vector<size_t> owner; // for each character of analysed, its token
    for (size_t i = 0; i < tokens.size(); ++i) {
        // An unreadable word stands as a character no reading holds, so nothing of the reading matches it.
        const QString part = tokens[i].kind == Token::Unreadable ? QString(QChar(0xFFFD)) : tokens[i].reading;
        analysed += part;
        owner.insert(owner.end(), size_t(part.size()), i);
        result.analysed += tokens[i].kind == Token::Unreadable ? tokens[i].surface : tokens[i].reading;
    }
    result.agrees = kanaOnly(analysed) == kanaOnly(given) &&
                    std::none_of(tokens.begin(), tokens.end(),
                                 [](const Token& t) { return t.kind == Token::Unreadable; });
    if (result.agrees) {
        for (const Token& t : tokens) {
            result.spoken += t.pronunciation;
        }
        return result;
    }

    // The words the analysis read as the reading has them keep their pronunciation; the rest of the reading
    // is said from its own kana.
    const std::vector<int> match = commonSubsequence(analysed, given);
    qsizetype position = 0; // in given
    qsizetype start = 0;    // of the current token in analysed
    QString pending;        // kana of the reading not yet said
    const auto sayPending = [&] {
        if (!pending.isEmpty()) {
            result.spoken += spokenFromKana(*m_handles, pending);
            pending.clear();
        }
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const qsizetype length = std::count(owner.begin(), owner.end(), i);
        const qsizetype first = match[size_t(start)];
        bool whole = first >= position;
        for (qsizetype k = 0; whole && k < length; ++k) {
            whole = match[size_t(start + k)] == first + k;
        }
        if (whole && tokens[i].kind != Token::Unreadable) {
            pending += given.mid(position, first - position);
            sayPending();
            result.spoken += tokens[i].pronunciation;
            position = first + length;
        } else if (tokens[i].kind != Token::Pause) {
            result.differences << QStringLiteral("%1: %2").arg(
                tokens[i].surface,
                tokens[i].kind == Token::Unreadable ? QStringLiteral("？") : tokens[i].reading);
        }
        start += length;
    }
    pending += given.mid(position);
    sayPending();
    return result;
}

} // namespace lb::speech
