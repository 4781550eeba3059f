#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace lb {

// The program's skin: one base palette whose hue and saturation the five colour buttons shift, plus the
// shadow colour of the first page's title. Applied to the whole application through its palette and a
// small style sheet, so every window changes hue together.
class Skin : public QObject {
    Q_OBJECT
public:
    struct Choice {
        int saturation;
        int hueOffset;
        QColor titleShadow;
        QColor buttonFont; // the colour of the choice's "●" button
    };
    static constexpr int ChoiceCount = 5;
    static const Choice& choice(int colour); // colour 0..4

    static Skin& instance();

    // Shifts the skin to a colour choice; values outside 0..4 leave it unchanged (and return false).
    bool setColour(int colour);
    int colour() const { return m_colour; }
    int saturation() const { return m_saturation; }
    int hueOffset() const { return m_hueOffset; }
    QColor titleShadow() const { return m_titleShadow; }

    // Colours that frames use for what the palette does not paint (waveforms, spectrum, side panels).
    QColor borderColour() const;
    QColor shadowColour() const;
    QColor windowColour() const;

    // The base palette shifted by the current choice.
    QPalette palette() const;
    static QColor shift(const QColor& colour, int saturation, int hueOffset);

Q_SIGNALS:
    void changed(int colour);

private:
    void applyToApplication();

    int m_colour = 0;
    bool m_applied = false; // the application has this colour's palette and style sheet
    int m_saturation = 0;
    int m_hueOffset = 0;
    QColor m_titleShadow = QColor(0x36, 0x85, 0xFC);
};

} // namespace lb
