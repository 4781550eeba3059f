#!/usr/bin/env python3
"""Checks the word and sentence course sources against content/README.md.

Usage: python3 content/tools/check_courses.py [--content DIR]
           [--word-lesson-size MIN:MAX] [--sentence-lesson-size MIN:MAX]

Reads catalogue/word-books.tsv, catalogue/sentence-books.tsv and the book files they name under
words/ and sentences/, prints every problem as "file:line: message", then the number of rows per
book, unit and lesson. Exits 1 when a problem was found, 0 otherwise. Standard library only.
"""

import argparse
import os
import re
import sys

WORD_HEADER = ["Unit", "Lesson", "HanZhi", "JiaMing", "Roman", "Tone", "CiXing", "CiYi", "CiYiPinyin"]
SENTENCE_HEADER = ["Unit", "Lesson", "JuZi", "Reading", "JuYi", "JuYiPinyin"]
# The optional last column of word and sentence books: the kana as said, where the analysis cannot tell.
SPOKEN = "Spoken"
CATALOGUE_HEADER = ["Book", "DBFileName"]
USER_LIBRARY = "u_Data.dat"

CIXING = {"名", "代", "动1", "动2", "动3", "形1", "形2", "副", "连体", "接续", "感", "数", "助数", "词组"}
CIXING_JOIN = "・"  # a word of two classes, e.g. a noun that takes する: 名・动3
TONE_MARKS = "⓪①②③④⑤⑥"

CIYI_PUNCT = "；，、（）"
JUYI_PUNCT = "，。？！、"
JUZI_PUNCT = "。？！、"

# ---------------------------------------------------------------------------------------------
# Kana to romaji, as README "Romaji" describes it.

_BASE = {
    "あ": "a", "い": "i", "う": "u", "え": "e", "お": "o",
    "か": "ka", "き": "ki", "く": "ku", "け": "ke", "こ": "ko",
    "さ": "sa", "し": "shi", "す": "su", "せ": "se", "そ": "so",
    "た": "ta", "ち": "chi", "つ": "tsu", "て": "te", "と": "to",
    "な": "na", "に": "ni", "ぬ": "nu", "ね": "ne", "の": "no",
    "は": "ha", "ひ": "hi", "ふ": "fu", "へ": "he", "ほ": "ho",
    "ま": "ma", "み": "mi", "む": "mu", "め": "me", "も": "mo",
    "や": "ya", "ゆ": "yu", "よ": "yo",
    "ら": "ra", "り": "ri", "る": "ru", "れ": "re", "ろ": "ro",
    "わ": "wa", "ゐ": "i", "ゑ": "e", "を": "o",
    "が": "ga", "ぎ": "gi", "ぐ": "gu", "げ": "ge", "ご": "go",
    "ざ": "za", "じ": "ji", "ず": "zu", "ぜ": "ze", "ぞ": "zo",
    "だ": "da", "ぢ": "ji", "づ": "zu", "で": "de", "ど": "do",
    "ば": "ba", "び": "bi", "ぶ": "bu", "べ": "be", "ぼ": "bo",
    "ぱ": "pa", "ぴ": "pi", "ぷ": "pu", "ぺ": "pe", "ぽ": "po",
    "ゔ": "vu",
}

# Two-kana sounds: the contracted sounds (ゃゅょ) and the ones katakana loan words use.
_PAIRS = {}
for _kana, _roma in {"き": "ky", "ぎ": "gy", "に": "ny", "ひ": "hy", "び": "by", "ぴ": "py",
                     "み": "my", "り": "ry"}.items():
    _PAIRS[_kana + "ゃ"] = _roma + "a"
    _PAIRS[_kana + "ゅ"] = _roma + "u"
    _PAIRS[_kana + "ょ"] = _roma + "o"
for _kana, _roma in {"し": "sh", "ち": "ch", "じ": "j", "ぢ": "j"}.items():
    _PAIRS[_kana + "ゃ"] = _roma + "a"
    _PAIRS[_kana + "ゅ"] = _roma + "u"
    _PAIRS[_kana + "ょ"] = _roma + "o"
_PAIRS.update({
    "しぇ": "she", "ちぇ": "che", "じぇ": "je",
    "てぃ": "ti", "でぃ": "di", "とぅ": "tu", "どぅ": "du", "でゅ": "dyu",
    "ふぁ": "fa", "ふぃ": "fi", "ふぇ": "fe", "ふぉ": "fo",
    "うぃ": "wi", "うぇ": "we", "うぉ": "wo",
    "ゔぁ": "va", "ゔぃ": "vi", "ゔぇ": "ve", "ゔぉ": "vo",
})

_VOWELS = "aeiou"


def katakana_to_hiragana(text):
    """Maps katakana letters to hiragana; leaves ー and everything else as it is."""
    out = []
    for ch in text:
        code = ord(ch)
        if 0x30A1 <= code <= 0x30F6:
            out.append(chr(code - 0x60))
        else:
            out.append(ch)
    return "".join(out)


def is_kana(ch):
    code = ord(ch)
    return (0x3041 <= code <= 0x3096) or (0x30A1 <= code <= 0x30FA) or ch == "ー"


def kana_to_romaji(kana):
    """Returns the README romaji of a kana word, or raises ValueError naming what cannot be spelled."""
    text = katakana_to_hiragana(kana)
    syllables = []  # romaji of each sound, with markers for っ and ん resolved afterwards
    i = 0
    while i < len(text):
        pair = text[i:i + 2]
        ch = text[i]
        if pair in _PAIRS:
            syllables.append(_PAIRS[pair])
            i += 2
        elif ch in _BASE:
            syllables.append(_BASE[ch])
            i += 1
        elif ch == "っ":
            syllables.append("っ")
            i += 1
        elif ch == "ん":
            syllables.append("ん")
            i += 1
        elif ch == "ー":
            syllables.append("ー")
            i += 1
        else:
            raise ValueError("cannot spell %r in romaji" % ch)

    out = []
    for index, syl in enumerate(syllables):
        following = syllables[index + 1] if index + 1 < len(syllables) else ""
        if syl == "っ":
            if not following or following[0] in _VOWELS or following in ("っ", "ん", "ー"):
                raise ValueError("っ is not followed by a consonant")
            out.append("t" if following.startswith("ch") else following[0])
        elif syl == "ん":
            if following and (following[0] in _VOWELS or following[0] == "y"):
                out.append("n'")
            else:
                out.append("n")
        elif syl == "ー":
            previous = "".join(out)
            if not previous or previous[-1] not in _VOWELS:
                raise ValueError("ー does not follow a vowel")
            out.append(previous[-1])
        else:
            out.append(syl)
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Pinyin

_PINYIN_SYLLABLES = set("""
a ai an ang ao
ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu
ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai
chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo
da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou du duan dui dun duo
e ei en eng er
fa fan fang fei fen feng fo fou fu
ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo
ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo
ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun
ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang kui kun kuo
la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lun luo lv lve
ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu
na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nuo nv nve
o ou
pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu
qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun
ran rang rao re ren reng ri rong rou ru rua ruan rui run ruo
sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua shuai
shuan shuang shui shun shuo si song sou su suan sui sun suo
ta tai tan tang tao te tei teng ti tian tiao tie ting tong tou tu tuan tui tun tuo
wa wai wan wang wei wen weng wo wu
xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun
ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun
za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu
zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo
""".split())

_PINYIN_TOKEN = re.compile(r"^([a-z]+)([1-5])$")


def is_han(ch):
    code = ord(ch)
    return (0x4E00 <= code <= 0x9FFF) or (0x3400 <= code <= 0x4DBF) or (0xF900 <= code <= 0xFAFF)


def pinyin_problems(text, pinyin, allowed_punct):
    """Problems of a Chinese text and its pinyin: characters outside Han + allowed_punct,
    malformed or unknown syllables, and a syllable count that differs from the Han count."""
    problems = []
    if not text:
        return ["empty Chinese text"]
    stray = sorted({ch for ch in text if not is_han(ch) and ch not in allowed_punct})
    if stray:
        problems.append("Chinese text holds characters other than Han and %s: %s"
                        % (" ".join(allowed_punct), " ".join(repr(c) for c in stray)))
    if pinyin != pinyin.strip() or "  " in pinyin:
        problems.append("pinyin has stray spaces")
    tokens = pinyin.split()
    for token in tokens:
        match = _PINYIN_TOKEN.match(token)
        if not match:
            problems.append("pinyin syllable %r is not letters followed by a tone digit 1-5" % token)
        elif match.group(1) not in _PINYIN_SYLLABLES:
            problems.append("%r is not a pinyin syllable" % match.group(1))
    han_count = sum(1 for ch in text if is_han(ch))
    if han_count != len(tokens):
        problems.append("%d Han characters but %d pinyin syllables" % (han_count, len(tokens)))
    # An opening bracket may lead ("（雨、雪）下，降"); other punctuation may not.
    if text and text[0] in allowed_punct and text[0] != "（":
        problems.append("Chinese text starts with punctuation")
    return problems


# ---------------------------------------------------------------------------------------------
# Reading the files


class Report:
    def __init__(self):
        self.problems = []

    def add(self, path, line, message):
        self.problems.append("%s:%s: %s" % (path, line, message))


def read_tsv(path, header, report, optional=()):
    """Returns [(line number, fields)] of the data rows; reports a wrong header or column count.

    The file may also have the optional columns after the header's (all or the first few, in order), and a
    row may leave out the optional fields at its end; every row comes with a field for each column of the
    header and of the optional columns, empty where the file has none."""
    rows = []
    full = list(header) + list(optional)
    try:
        with open(path, encoding="utf-8", newline="") as handle:
            lines = handle.read().split("\n")
    except UnicodeDecodeError:
        report.add(path, 0, "not UTF-8")
        return rows
    seen_header = False
    columns = list(header)
    for number, raw in enumerate(lines, start=1):
        line = raw[:-1] if raw.endswith("\r") else raw
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("\ufeff"):
            report.add(path, number, "starts with a byte order mark")
            line = line[1:]
        fields = line.split("\t")
        if not seen_header:
            seen_header = True
            if len(header) <= len(fields) <= len(full) and fields == full[:len(fields)]:
                columns = fields
            else:
                expected = repr(list(header))
                if optional:
                    expected += " with the optional %r after it" % list(optional)
                report.add(path, number, "header is %r, expected %s" % (fields, expected))
            continue
        if not len(header) <= len(fields) <= len(columns):
            if len(columns) == len(header):
                report.add(path, number, "%d columns, expected %d" % (len(fields), len(header)))
            else:
                report.add(path, number, "%d columns, expected %d to %d" % (len(fields), len(header), len(columns)))
            continue
        fields = fields + [""] * (len(full) - len(fields))
        for name, value in zip(full, fields):
            if value != value.strip():
                report.add(path, number, "%s has leading or trailing spaces" % name)
        rows.append((number, [f.strip() for f in fields]))
    if not seen_header:
        report.add(path, 0, "no header line")
    return rows


def read_catalogue(path, report):
    books = []
    names = set()
    files = set()
    for number, (book, dbfile) in read_tsv(path, CATALOGUE_HEADER, report):
        if not book:
            report.add(path, number, "empty Book")
        if book in names:
            report.add(path, number, "book %r is listed twice" % book)
        names.add(book)
        if not re.match(r"^[A-Za-z0-9_]+\.dat$", dbfile):
            report.add(path, number, "DBFileName %r is not <name>.dat" % dbfile)
        if dbfile in files:
            report.add(path, number, "DBFileName %r is listed twice" % dbfile)
        files.add(dbfile)
        books.append((book, dbfile))
    return books


def check_structure(path, rows, report, unit_owner, book):
    """Checks unit and lesson names of one book file; returns [(unit, [[lesson, count]])]."""
    units = []
    unit_index = {}
    lesson_unit = {}
    last_lesson = None
    closed_lessons = set()
    for number, fields in rows:
        unit, lesson = fields[0], fields[1]
        if not unit or not lesson:
            report.add(path, number, "empty Unit or Lesson")
            continue
        owner = unit_owner.setdefault(unit, book)
        if owner != book:
            report.add(path, number, "unit %r already belongs to book %r" % (unit, owner))
        if lesson in lesson_unit and lesson_unit[lesson] != unit:
            report.add(path, number, "lesson %r already belongs to unit %r" % (lesson, lesson_unit[lesson]))
            continue
        if lesson != last_lesson and lesson in closed_lessons:
            report.add(path, number, "rows of lesson %r are not together" % lesson)
        if last_lesson is not None and lesson != last_lesson:
            closed_lessons.add(last_lesson)
        last_lesson = lesson
        lesson_unit[lesson] = unit
        if unit not in unit_index:
            unit_index[unit] = len(units)
            units.append((unit, []))
        lessons = units[unit_index[unit]][1]
        for entry in lessons:
            if entry[0] == lesson:
                entry[1] += 1
                break
        else:
            lessons.append([lesson, 1])
    return units


def cixing_ok(cixing):
    """One part of speech, or two different ones joined by ・ (名・动3)."""
    classes = cixing.split(CIXING_JOIN)
    return len(classes) in (1, 2) and all(c in CIXING for c in classes) and len(set(classes)) == len(classes)


def check_spoken(path, number, spoken, punctuation, report):
    """A Spoken value: kana as said, phrase by phrase, with the pause marks of the reading (a word has none)."""
    if not any(is_kana(ch) for ch in spoken):
        report.add(path, number, "Spoken %r has no kana" % spoken)
        return
    stray = sorted({ch for ch in spoken if not (is_kana(ch) or ch in JUZI_PUNCT)})
    if stray:
        report.add(path, number, "Spoken %r holds %s; it is kana as said" % (spoken, " ".join(repr(c) for c in stray)))
        return
    for phrase in re.split("[%s]" % JUZI_PUNCT, spoken):
        if phrase:
            try:
                kana_to_romaji(phrase)
            except ValueError as error:
                report.add(path, number, "Spoken %r: %s" % (spoken, error))
                return
    if _punctuation(spoken, JUZI_PUNCT) != list(punctuation):
        if punctuation:
            report.add(path, number, "Spoken %r and Reading have different punctuation" % spoken)
        else:
            report.add(path, number, "Spoken %r holds punctuation; a word has none" % spoken)


def check_word_row(path, number, fields, report):
    _unit, _lesson, hanzhi, jiaming, roman, tone, cixing, ciyi, ciyi_pinyin, spoken = fields
    if spoken:
        check_spoken(path, number, spoken, "", report)
    if not jiaming:
        report.add(path, number, "empty JiaMing")
        return
    if not all(is_kana(ch) for ch in jiaming):
        report.add(path, number, "JiaMing %r holds characters other than kana and ー" % jiaming)
    else:
        try:
            expected = kana_to_romaji(jiaming)
            if roman != expected:
                report.add(path, number, "Roman %r, the kana %r spell %r" % (roman, jiaming, expected))
        except ValueError as error:
            report.add(path, number, "JiaMing %r: %s" % (jiaming, error))
    if hanzhi:
        if hanzhi == jiaming:
            report.add(path, number, "HanZhi repeats JiaMing; leave it empty for a kana-only word")
        if not any(is_han(ch) for ch in hanzhi):
            report.add(path, number, "HanZhi %r has no kanji" % hanzhi)
        stray = [ch for ch in hanzhi if not (is_han(ch) or is_kana(ch) or ch == "々")]
        if stray:
            report.add(path, number, "HanZhi %r holds %r" % (hanzhi, "".join(stray)))
        # The kana written around the kanji must be the kana at the same ends of JiaMing.
        head = re.match(r"^[\u3041-\u309f\u30a0-\u30ffー]*", hanzhi).group(0)
        tail = re.search(r"[\u3041-\u309f\u30a0-\u30ffー]*$", hanzhi).group(0)
        if head and not jiaming.startswith(head):
            report.add(path, number, "HanZhi %r starts with %r but JiaMing is %r" % (hanzhi, head, jiaming))
        if tail and not jiaming.endswith(tail):
            report.add(path, number, "HanZhi %r ends with %r but JiaMing is %r" % (hanzhi, tail, jiaming))
    if not tone or len(tone) > 2 or any(ch not in TONE_MARKS for ch in tone) or len(set(tone)) != len(tone):
        report.add(path, number, "Tone %r is not one or two different marks of %s" % (tone, TONE_MARKS))
    if not cixing_ok(cixing):
        report.add(path, number, "CiXing %r is not one of %s, nor two different ones joined by %s"
                   % (cixing, " ".join(sorted(CIXING)), CIXING_JOIN))
    for problem in pinyin_problems(ciyi, ciyi_pinyin, CIYI_PUNCT):
        report.add(path, number, "CiYi: " + problem)


def _punctuation(text, marks):
    return [ch for ch in text if ch in marks]


def check_sentence_row(path, number, fields, report):
    _unit, _lesson, juzi, reading, juyi, juyi_pinyin, spoken = fields
    if not juzi or not reading:
        report.add(path, number, "empty JuZi or Reading")
        return
    if spoken:
        check_spoken(path, number, spoken, "".join(_punctuation(reading, JUZI_PUNCT)), report)
    allowed = set(JUZI_PUNCT) | {"々", "ー"}
    stray = sorted({ch for ch in juzi if not (is_han(ch) or is_kana(ch) or ch in allowed)})
    if stray:
        report.add(path, number, "JuZi holds %s" % " ".join(repr(c) for c in stray))
    stray = sorted({ch for ch in reading if not (is_kana(ch) or ch in JUZI_PUNCT)})
    if stray:
        report.add(path, number, "Reading holds characters other than kana: %s" % " ".join(repr(c) for c in stray))
    if _punctuation(juzi, JUZI_PUNCT) != _punctuation(reading, JUZI_PUNCT):
        report.add(path, number, "JuZi and Reading have different punctuation")
    if juzi[-1] not in "。？！":
        report.add(path, number, "JuZi does not end with 。？！")
    # Kana written in JuZi outside kanji must come in the same order in Reading.
    reading_kana = katakana_to_hiragana(reading)
    position = 0
    for run in re.findall(r"[\u3041-\u3096\u30a1-\u30faー]+", juzi):
        found = reading_kana.find(katakana_to_hiragana(run), position)
        if found < 0:
            report.add(path, number, "Reading does not contain the kana %r of JuZi in order" % run)
            break
        position = found + len(run)
    for problem in pinyin_problems(juyi, juyi_pinyin, JUYI_PUNCT):
        report.add(path, number, "JuYi: " + problem)
    if juyi and juyi[-1] not in "。？！":
        report.add(path, number, "JuYi does not end with 。？！")


def check_catalogue(content, kind, header, row_check, report, lesson_size):
    catalogue_path = os.path.join(content, "catalogue", "%s-books.tsv" % kind[:-1])
    folder = os.path.join(content, kind)
    if not os.path.exists(catalogue_path):
        report.add(catalogue_path, 0, "missing")
        return []
    books = read_catalogue(catalogue_path, report)
    unit_owner = {}
    summary = []
    named_files = set()
    for book, dbfile in books:
        stem = dbfile[:-len(".dat")]
        path = os.path.join(folder, stem + ".tsv")
        named_files.add(stem + ".tsv")
        if not os.path.exists(path):
            if dbfile != USER_LIBRARY:
                report.add(path, 0, "book %r has no file" % book)
            summary.append((book, dbfile, []))
            continue
        rows = read_tsv(path, header, report, [SPOKEN])
        for number, fields in rows:
            row_check(path, number, fields, report)
        if kind == "words":
            seen = {}
            for number, fields in rows:
                key = (fields[1], fields[3])
                if key in seen:
                    report.add(path, number, "JiaMing %r is already in lesson %r (line %d)"
                               % (fields[3], fields[1], seen[key]))
                seen.setdefault(key, number)
        else:
            seen = {}
            for number, fields in rows:
                key = (fields[1], fields[2])
                if key in seen:
                    report.add(path, number, "sentence repeats line %d of lesson %r" % (seen[key], fields[1]))
                seen.setdefault(key, number)
        units = check_structure(path, rows, report, unit_owner, book)
        if lesson_size:
            low, high = lesson_size
            for _unit, lessons in units:
                for lesson, count in lessons:
                    if not low <= count <= high:
                        report.add(path, 0, "lesson %r has %d rows, outside %d-%d" % (lesson, count, low, high))
        summary.append((book, dbfile, units))
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".tsv") and name not in named_files:
                report.add(os.path.join(folder, name), 0, "no book in %s names this file" % catalogue_path)
    return summary


def print_summary(kind, summary):
    total = 0
    print("%s:" % kind)
    for book, dbfile, units in summary:
        book_total = sum(count for _unit, lessons in units for _lesson, count in lessons)
        total += book_total
        print("  %s (%s): %d" % (book, dbfile, book_total))
        for unit, lessons in units:
            print("    %s: %d" % (unit, sum(count for _lesson, count in lessons)))
            for lesson, count in lessons:
                print("      %s: %d" % (lesson, count))
    print("  total: %d" % total)


def parse_size(text):
    match = re.match(r"^(\d+):(\d+)$", text or "")
    if not match:
        raise argparse.ArgumentTypeError("expected MIN:MAX")
    return int(match.group(1)), int(match.group(2))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check the word and sentence course sources.")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--word-lesson-size", type=parse_size, default=None, metavar="MIN:MAX")
    parser.add_argument("--sentence-lesson-size", type=parse_size, default=None, metavar="MIN:MAX")
    args = parser.parse_args(argv)
    content = os.path.normpath(args.content)
    report = Report()
    words = check_catalogue(content, "words", WORD_HEADER, check_word_row, report, args.word_lesson_size)
    sentences = check_catalogue(content, "sentences", SENTENCE_HEADER, check_sentence_row, report,
                                args.sentence_lesson_size)
    for problem in report.problems:
        print(problem)
    print_summary("words", words)
    print_summary("sentences", sentences)
    print("%d problems" % len(report.problems))
    return 1 if report.problems else 0


if __name__ == "__main__":
    sys.exit(main())
