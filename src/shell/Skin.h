#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace lb {

// The program's skin. A colour choice tints the program's chrome — the sidebar with its group titles and
// panels, the work area behind the frames, the status bar, the title's shadow — by a hue and a saturation.
// Everything the learner reads or fills in (text fields, check boxes, grids, menus, the standard dialogs)
// keeps one readable palette that no choice changes, so no skin costs legibility. Every colour that carries
// text has at least 4.5 : 1 contrast against its background.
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

    // The chrome's colours for one choice, each background with the text drawn on it.
    struct Chrome {
        QColor headerTop;      // a group title: a gradient from headerTop to headerBottom
        QColor headerBottom;
        QColor headerText;
        QColor headerOpen;     // the open group's title
        QColor headerOpenText;
        QColor panel;          // the sidebar and the open group's panel
        QColor panelText;
        QColor workArea;       // behind the first page and the frames
        QColor workAreaText;
        QColor statusBar;
        QColor statusText;
        QColor border;
    };

    // Text needs this contrast against its background (the usual guideline for ordinary text).
    static constexpr double MinimumContrast = 4.5;
    // The contrast ratio of two colours, 1 (the same) to 21 (black on white).
    static double contrast(const QColor& a, const QColor& b);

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

    // The chrome of the current choice, and of any choice.
    Chrome chrome() const { return chrome(m_colour); }
    static Chrome chrome(int colour);
    // The palette of everything that is not chrome; the same for every choice.
    static QPalette palette();
    // The style sheet that paints the chrome of a choice.
    static QString styleSheet(int colour);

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
