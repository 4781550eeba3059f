#pragma once

#include "storage/SessionLoader.h"

#include <QList>
#include <QString>

#include <array>

namespace lb::kanaquiz {

enum class Mode { Choose = 0, Write = 1 };

// The questions of one pass: row numbers (1-based, in the order of the content's rows) still to be answered
// right. A right answer removes the head; a wrong one sends it to the tail, so the pass ends only when every
// kana was answered right once.
class Queue {
public:
    Queue() = default;
    explicit Queue(QList<int> order) : m_rows(std::move(order)), m_total(int(m_rows.size())) {}

    bool isEmpty() const { return m_rows.isEmpty(); }
    int head() const { return m_rows.isEmpty() ? 0 : m_rows.front(); }
    int size() const { return int(m_rows.size()); }
    int total() const { return m_total; }
    const QList<int>& rows() const { return m_rows; }
    void answered(bool right);
    // "(total − left)/total", e.g. "3/46".
    QString progress() const;

private:
    QList<int> m_rows;
    int m_total = 0;
};

// The order of a pass of n rows: 1..n, shuffled as a lesson is when it loads (studyOrder).
QList<int> passOrder(int n, bool random, const RandomSource& source);

// The four choices A–D of a listen-and-choose question.
struct Choices {
    int rightPosition = 0;     // 0..3
    std::array<int, 4> rows{}; // the row each position shows; 0: nothing (too few kana to fill it)
};

// From the pass's rows without the current one, three are drawn one by one (an index uniform over the rows
// left; the row drawn leaves them), then the right position uniformly from 0..3. The right row takes its
// position and the drawn rows fill the others in the order drawn, the first in the first free position.
Choices drawChoices(const QList<int>& allRows, int current, const RandomSource& random);

// The hint line of listen-and-choose: kana hint and romaji as "ア  [a]", either alone, or nothing.
QString hintLine(bool kanaHint, bool romajiHint, const QString& otherScript, const QString& romaji);

// The message at the end of a pass: "「清  音」 在听选练习中已学习完，…".
QString endMessage(Mode mode, const QString& contentText);

} // namespace lb::kanaquiz
