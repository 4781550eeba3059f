/*
 * Holds a word list as text and turns it into a lookup table from phrase to syllables. parse reads
 * the text line by line and checks each entry, with isToneSyllable judging the syllables;
 * pinyinPhrases runs it once and hands out the same table from then on. An entry that fails the
 * checks does not stop the parse: it is left out of the readings and its line is kept in faults,
 * so a mistake in the list shows up there and not as a wrong reading.
 */
#include "PinyinPhrases.h"

#include "Pinyin.h"

namespace lb::speech {

namespace {

// One phrase per line: the characters, then one syllable with its tone digit per character.
constexpr char16_t kPhrases[] = uR"(
了解 liao3 jie3
为了 wei4 le5
除了 chu2 le5
得到 de2 dao4
获得 huo4 de2
取得 qu3 de2
得分 de2 fen1
觉得 jue2 de5
记得 ji4 de5
晓得 xiao3 de5
懂得 dong3 de5
值得 zhi2 de5
舍得 she3 de5
难得 nan2 de2
得去 dei3 qu4
得走 dei3 zou3
银行 yin2 hang2
行业 hang2 ye4
一行 yi1 hang2
同行 tong2 hang2
内行 nei4 hang2
行列 hang2 lie4
不行 bu4 xing2
长城 chang2 cheng2
长江 chang2 jiang1
很长 hen3 chang2
长短 chang2 duan3
长度 chang2 du4
长期 chang2 qi1
长时间 chang2 shi2 jian1
长久 chang2 jiu3
长处 chang2 chu5
擅长 shan4 chang2
成长 cheng2 zhang3
长大 zhang3 da4
校长 xiao4 zhang3
部长 bu4 zhang3
社长 she4 zhang3
班长 ban1 zhang3
家长 jia1 zhang3
市长 shi4 zhang3
科长 ke1 zhang3
组长 zu3 zhang3
院长 yuan4 zhang3
队长 dui4 zhang3
长辈 zhang3 bei4
睡觉 shui4 jiao4
午觉 wu3 jiao4
一觉 yi1 jiao4
感觉 gan3 jue2
还是 hai2 shi4
还有 hai2 you3
还给 huan2 gei3
归还 gui1 huan2
还书 huan2 shu1
还钱 huan2 qian2
首都 shou3 du1
都市 du1 shi4
成都 cheng2 du1
京都 jing1 du1
重要 zhong4 yao4
重新 chong2 xin1
重复 chong2 fu4
重叠 chong2 die2
重庆 chong2 qing4
认为 ren4 wei2
以为 yi3 wei2
成为 cheng2 wei2
作为 zuo4 wei2
行为 xing2 wei2
为难 wei2 nan2
为止 wei2 zhi3
因为 yin1 wei4
着急 zhao2 ji2
睡着 shui4 zhao2
着凉 zhao2 liang2
着火 zhao2 huo3
着陆 zhuo2 lu4
着想 zhuo2 xiang3
穿着 chuan1 zhuo2
暖和 nuan3 huo5
和面 huo2 mian4
地方 di4 fang5
地图 di4 tu2
地铁 di4 tie3
地址 di4 zhi3
地球 di4 qiu2
地点 di4 dian3
地下 di4 xia4
地上 di4 shang5
地区 di4 qu1
土地 tu3 di4
当地 dang1 di4
各地 ge4 di4
地震 di4 zhen4
本地 ben3 di4
场地 chang3 di4
爱好 ai4 hao4
好奇 hao4 qi2
好客 hao4 ke4
好学 hao4 xue2
音乐 yin1 yue4
乐器 yue4 qi4
乐队 yue4 dui4
快乐 kuai4 le4
教书 jiao1 shu1
教我 jiao1 wo3
教你 jiao1 ni3
教他 jiao1 ta1
教她 jiao1 ta1
教学 jiao4 xue2
数一数 shu3 yi5 shu3
数数 shu3 shu4
数学 shu4 xue2
数字 shu4 zi4
要求 yao1 qiu2
重量 zhong4 liang4
商量 shang1 liang5
便宜 pian2 yi5
方便 fang1 bian4
顺便 shun4 bian4
随便 sui2 bian4
种类 zhong3 lei4
各种 ge4 zhong3
这种 zhe4 zhong3
那种 na4 zhong3
哪种 na3 zhong3
种树 zhong4 shu4
种花 zhong4 hua1
照相 zhao4 xiang4
相机 xiang4 ji1
互相 hu4 xiang1
首相 shou3 xiang4
有空 you3 kong4
空闲 kong4 xian2
放假 fang4 jia4
假期 jia4 qi1
暑假 shu3 jia4
寒假 han2 jia4
请假 qing3 jia4
休假 xiu1 jia4
头发 tou2 fa5
理发 li3 fa4
出差 chu1 chai1
差不多 cha4 bu5 duo1
中奖 zhong4 jiang3
看中 kan4 zhong4
几乎 ji1 hu1
茶几 cha2 ji1
大夫 dai4 fu5
部分 bu4 fen5
分量 fen4 liang4
干净 gan1 jing4
饼干 bing3 gan1
干杯 gan1 bei1
干活 gan4 huo2
干什么 gan4 shen2 me5
什么 shen2 me5
怎么 zen3 me5
那么 na4 me5
这么 zhe4 me5
多么 duo1 me5
为什么 wei4 shen2 me5
星期 xing1 qi1
学校 xue2 xiao4
上校 shang4 xiao4
省钱 sheng3 qian2
反省 fan3 xing3
一场 yi1 chang3
称呼 cheng1 hu5
关系 guan1 xi5
系鞋带 ji4 xie2 dai4
处理 chu3 li3
相处 xiang1 chu3
到处 dao4 chu4
好处 hao3 chu5
当然 dang1 ran2
应当 ying1 dang1
上当 shang4 dang4
当作 dang4 zuo4
当天 dang4 tian1
适当 shi4 dang4
正月 zheng1 yue4
角色 jue2 se4
调查 diao4 cha2
声调 sheng1 diao4
空调 kong1 tiao2
落下 la4 xia4
传记 zhuan4 ji4
朝鲜 chao2 xian3
朝代 chao2 dai4
参差 cen1 ci1
人参 ren2 shen1
只有 zhi3 you3
一只 yi1 zhi1
两只 liang3 zhi1
朋友 peng2 you5
先生 xian1 sheng5
东西 dong1 xi5
衣服 yi1 fu5
时候 shi2 hou5
事情 shi4 qing5
意思 yi4 si5
喜欢 xi3 huan5
认识 ren4 shi5
知道 zhi1 dao5
谢谢 xie4 xie5
告诉 gao4 su5
早上 zao3 shang5
晚上 wan3 shang5
明白 ming2 bai5
漂亮 piao4 liang5
舒服 shu1 fu5
休息 xiu1 xi5
麻烦 ma2 fan5
客气 ke4 qi5
对不起 dui4 bu5 qi3
名字 ming2 zi5
聪明 cong1 ming5
清楚 qing1 chu5
眼睛 yan3 jing5
耳朵 er3 duo5
豆腐 dou4 fu5
窗户 chuang1 hu5
打算 da3 suan5
妈妈 ma1 ma5
爸爸 ba4 ba5
哥哥 ge1 ge5
姐姐 jie3 jie5
弟弟 di4 di5
妹妹 mei4 mei5
爷爷 ye2 ye5
奶奶 nai3 nai5
太太 tai4 tai5
孩子 hai2 zi5
桌子 zhuo1 zi5
椅子 yi3 zi5
杯子 bei1 zi5
房子 fang2 zi5
儿子 er2 zi5
鞋子 xie2 zi5
日子 ri4 zi5
本子 ben3 zi5
厉害 li4 hai5
热闹 re4 nao5
时间 shi2 jian1
房间 fang2 jian1
中间 zhong1 jian1
空间 kong1 jian1
看见 kan4 jian4
看书 kan4 shu1
大方 da4 fang5
老实 lao3 shi5
凉快 liang2 kuai5
看看 kan4 kan5
试试 shi4 shi5
想想 xiang3 xiang5
说说 shuo1 shuo5
听听 ting1 ting5
等等 deng3 deng5
慢慢 man4 man4
这个 zhe4 ge5
那个 na4 ge5
哪个 na3 ge5
路上 lu4 shang5
心上 xin1 shang5
身上 shen1 shang5
电子 dian4 zi3
咳嗽 ke2 sou5
闷热 men1 re4
歌曲 ge1 qu3
勉强 mian3 qiang3
宿舍 su4 she4
空出 kong4 chu1
得救 de2 jiu4
问候 wen4 hou4
气候 qi4 hou4
知识 zhi1 shi5
)";

// Splits each line at its spaces into the phrase and its syllables: "长时间 chang2 shi2 jian1" gives
// a phrase of three characters and three syllables, which is stored under 长时间.
PhraseTable parse() {
    PhraseTable table;
    const QString text = QString::fromUtf16(kPhrases);
    // The raw string starts with a line break and ends with one, so the empty parts at both ends
    // have to be skipped.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // A line of nothing but spaces is not empty for the split above, yet leaves no parts, and
        // front() below needs one.
        if (parts.isEmpty()) {
            continue;
        }
        const QString phrase = parts.front();
        const QStringList syllables = parts.mid(1);
        // The sizes are compared before the syllables are looked at. size() counts UTF-16 units,
        // which equals the number of characters as long as each fits in one unit. A single
        // character is refused, since a phrase needs at least two.
        const bool wellFormed = phrase.size() >= 2 && syllables.size() == phrase.size() &&
                                std::all_of(syllables.begin(), syllables.end(),
                                            [](const QString& s) { return isToneSyllable(s); });
        // A phrase listed twice keeps its first reading, and the later line goes to faults even
        // when both readings agree.
        if (!wellFormed || table.readings.contains(phrase)) {
            table.faults << line;
            continue;
        }
        table.readings.insert(phrase, syllables);
        // Counts accepted phrases alone, so a faulty long line cannot raise it. An entry such as
        // 为什么 brings it to 3.
        table.longest = std::max(table.longest, int(phrase.size()));
    }
    return table;
}

} // namespace

// The table is built on the first call, and C++ makes that safe when several threads call at once.
// The reference stays valid until the program ends, and callers can read it without a lock because
// nothing changes it.
const PhraseTable& pinyinPhrases() {
    static const PhraseTable table = parse();
    return table;
}

} // namespace lb::speech
