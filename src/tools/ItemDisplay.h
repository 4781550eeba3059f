#pragma once

#include <QWidget>

class QLabel;

namespace lb {

class SessionCursor;

// The item on show in the voice repeater and the MP3 maker: the word with its reading (or the sentence)
// and its romaji in the Japanese face, the meaning in the Chinese face, one row each. The item row and the
// meaning row each take a fixed share of the panel's height (rounded); the romaji row has the rest.
class ItemDisplay : public QWidget {
    Q_OBJECT
public:
    ItemDisplay(int rowPercent, QWidget* parent = nullptr);

    // The current row of WordTextTemp: a word (kanji 『kana』 or the kana alone, the romaji, "[part of
    // speech] meaning" or the meaning alone) or a sentence (`JuZi` and `JuYi`).
    void showRow(const SessionCursor& row, bool sentences);
    void clear();

    QLabel* itemLabel() const { return m_item; }
    QLabel* romajiLabel() const { return m_romaji; }
    QLabel* meaningLabel() const { return m_meaning; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_rowPercent;
    QLabel* m_item;
    QLabel* m_romaji;
    QLabel* m_meaning;
};

} // namespace lb
