/*
 * Holds the rules of the kana quiz apart from its widgets: the queue of open questions, the
 * drawing of choices, and the texts for progress, hints and the end of a pass.
 */
#include "pronunciation/KanaQuiz.h"

#include <algorithm>

namespace lb::kanaquiz {

// With 2, 3, 1 queued, a wrong answer gives 3, 1, 2 and a right one 3, 1. An empty queue stays as
// it is.
void Queue::answered(bool right) {
    if (m_rows.isEmpty()) {
        return;
    }
    const int row = m_rows.takeFirst();
    if (!right) {
        m_rows.append(row);
    }
}

QString Queue::progress() const {
    return QStringLiteral("%1/%2").arg(m_total - size()).arg(m_total);
}

QList<int> passOrder(int n, bool random, const RandomSource& source) {
    const std::vector<int> order = studyOrder(n, random, source);
    return QList<int>(order.begin(), order.end());
}

// With rows 1 to 5, current 2 and draws 0, 2, 0, the wrong rows are 1, 5, 3; a final draw of 1
// gives 1, 2, 5, 3. Clamping keeps a source that returns too much inside the pool.
Choices drawChoices(const QList<int>& allRows, int current, const RandomSource& random) {
    const RandomSource& draw = random ? random : randomSource();
    QList<int> pool = allRows;
    pool.removeOne(current);
    int drawn[3] = {0, 0, 0};
    for (int& row : drawn) {
        // Places that cannot be filled keep row 0.
        if (pool.isEmpty()) {
            break;
        }
        row = pool.takeAt(std::clamp(draw(int(pool.size())), 0, int(pool.size()) - 1));
    }
    Choices choices;
    choices.rightPosition = std::clamp(draw(4), 0, 3);
    choices.rows[size_t(choices.rightPosition)] = current;
    int next = 0;
    for (int position = 0; position < 4; ++position) {
        if (position != choices.rightPosition) {
            choices.rows[size_t(position)] = drawn[next++];
        }
    }
    return choices;
}

QString hintLine(bool kanaHint, bool romajiHint, const QString& otherScript, const QString& romaji) {
    if (kanaHint && romajiHint) {
        return otherScript + QStringLiteral("  [") + romaji + QLatin1Char(']');
    }
    if (kanaHint) {
        return otherScript;
    }
    if (romajiHint) {
        return romaji;
    }
    return {};
}

QString endMessage(Mode mode, const QString& contentText) {
    const QString done = mode == Mode::Choose
                             ? QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。")
                             : QStringLiteral(" 在听写练习中已学习完，可以继续选择新的内容进行听选练习。");
    return QStringLiteral("「") + contentText.trimmed() + QStringLiteral("」") + done;
}

} // namespace lb::kanaquiz
