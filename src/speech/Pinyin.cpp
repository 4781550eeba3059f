/*
 * Checks pinyin syllables against a fixed list and lays a text's syllables out for reading aloud.
 * The list is lower case with v for ü and carries no tones, so isToneSyllable takes the digit off
 * before looking a syllable up. speakablePinyin does not check its syllables; it uses the Chinese
 * text just to count characters and find the pauses.
 */
#include "Pinyin.h"

#include "Kana.h"

#include <QRegularExpression>
#include <QSet>

namespace lb::speech {

namespace {

const QSet<QString>& syllables() {
    static const QSet<QString> set = [] {
        // Each piece of the literal but the last ends in a space; without it the last syllable of
        // one line and the first of the next would run together into one false entry.
        const char* const text =
            "a ai an ang ao "
            "ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu "
            "ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua "
            "chuai chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo "
            "da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou du duan dui dun duo "
            "e ei en eng er "
            "fa fan fang fei fen feng fo fou fu "
            "ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo "
            "ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo "
            "ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun "
            "ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang kui kun kuo "
            "la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lun "
            "luo lv lve "
            "ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu "
            "na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nuo nv "
            "nve "
            "o ou "
            "pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu "
            "qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun "
            "ran rang rao re ren reng ri rong rou ru rua ruan rui run ruo "
            "sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua "
            "shuai shuan shuang shui shun shuo si song sou su suan sui sun suo "
            "ta tai tan tang tao te tei teng ti tian tiao tie ting tong tou tu tuan tui tun tuo "
            "wa wai wan wang wei wen weng wo wu "
            "xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun "
            "ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun "
            "za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou "
            "zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo";
        QSet<QString> s;
        for (const QString& syllable : QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts)) {
            s.insert(syllable);
        }
        return s;
    }();
    return set;
}

} // namespace

bool isPinyinSyllable(const QString& syllable) {
    return syllables().contains(syllable);
}

bool isToneSyllable(const QString& token) {
    // The length test comes first because back() needs a non-empty string. "xue2" passes as xue
    // with tone 2; "xue" fails for want of a digit.
    return token.size() >= 2 && token.back() >= u'1' && token.back() <= u'5' &&
           isPinyinSyllable(token.chopped(1));
}

// Takes one syllable per Han character and hangs each pause on the syllable before it: 你好，世界。 with
// ni3 hao3 shi4 jie4 gives "ni3 hao3, shi4 jie4." Marks before the first syllable are dropped, as
// are letters and digits, and Han characters left without a syllable are passed over.
QString speakablePinyin(const QString& text, const QStringList& syllables) {
    QStringList out;
    qsizetype next = 0;
    for (const QChar c : text) {
        if (isHan(c)) {
            if (next < syllables.size()) {
                out << syllables.at(next++);
            }
        } else if (!out.isEmpty() && QStringView(u"、，；：。？！,;:.?!").contains(c)) {
            const bool stop = QStringView(u"。？！.?!").contains(c);
            // The first mark in a run wins, so ？！ gives one full stop and ，。 stays a comma.
            if (!out.back().endsWith(u',') && !out.back().endsWith(u'.')) {
                out.back() += stop ? u'.' : u',';
            }
        }
    }
    while (next < syllables.size()) {
        out << syllables.at(next++);
    }
    return out.join(u' ');
}

} // namespace lb::speech
