#include "shell/Skin.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace lb {

namespace {

const std::array<Skin::Choice, Skin::ChoiceCount> choices{{
    {0, 0, QColor(0x36, 0x85, 0xFC), QColor(0x80, 0xA4, 0xBD)},
    {40, 120, QColor(0xFF, 0x00, 0xFF), QColor(0xCD, 0x7A, 0xAC)},
    {50, 250, QColor(0x00, 0x80, 0x00), QColor(0x9A, 0xCD, 0x72)},
    {60, 70, QColor(0x80, 0x00, 0xFF), QColor(0xA7, 0x6F, 0xCF)},
    {50, 210, QColor(0x80, 0x80, 0x00), QColor(0xCC, 0x99, 0x00)},
}};

// The base skin is a cool blue-grey; a choice turns its hue and adds colour.
constexpr double BaseHue = 210.0;
constexpr double BaseSaturation = 0.35;

// Text on the light parts of the chrome, and on its dark part (the open group's title).
const QColor DarkText(0x11, 0x1A, 0x22);
const QColor LightText(0xFF, 0xFF, 0xFF);

// A little above the guideline, so that rounding to whole colour values never takes a pair below it.
constexpr double TargetContrast = 4.8;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The chrome's colour for one choice at a lightness (0 black .. 1 white).
QColor tone(int colour, double lightness) {
    const Skin::Choice& c = choices.at(colour);
    const double hue = std::fmod(BaseHue + c.hueOffset, 360.0);
    const double saturation =
        std::clamp(BaseSaturation + (1.0 - BaseSaturation) * c.saturation / 100.0 * 0.5, 0.0, 1.0);
    return QColor::fromHslF(static_cast<float>(hue / 360.0), static_cast<float>(saturation),
                            static_cast<float>(lightness));
}

// A background made light or dark enough for its text: some hues (yellow, green) are much brighter than
// others at the same lightness, so the lightness alone cannot promise the contrast.
QColor readableUnder(QColor background, const QColor& text) {
    const bool darkText = luminance(text) < 0.5;
    for (int step = 0; step < 100 && Skin::contrast(background, text) < TargetContrast; ++step) {
        float h = 0, s = 0, l = 0, a = 1;
        background.getHslF(&h, &s, &l, &a);
        l = std::clamp(l + (darkText ? 0.01f : -0.01f), 0.0f, 1.0f);
        background = QColor::fromHslF(std::max(h, 0.0f), s, l, a);
    }
    return background;
}

} // namespace

const Skin::Choice& Skin::choice(int colour) { return choices.at(std::clamp(colour, 0, ChoiceCount - 1)); }

double Skin::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Skin& Skin::instance() {
    static Skin skin;
    return skin;
}

Skin::Chrome Skin::chrome(int colour) {
    colour = std::clamp(colour, 0, ChoiceCount - 1);
    Chrome c;
    c.headerText = DarkText;
    c.headerTop = readableUnder(tone(colour, 0.96), DarkText);
    c.headerBottom = readableUnder(tone(colour, 0.83), DarkText);
    c.headerOpenText = LightText;
    c.headerOpen = readableUnder(tone(colour, 0.36), LightText);
    c.panelText = DarkText;
    c.panel = readableUnder(tone(colour, 0.93), DarkText);
    c.workAreaText = DarkText;
    c.workArea = readableUnder(tone(colour, 0.965), DarkText);
    c.statusText = DarkText;
    c.statusBar = readableUnder(tone(colour, 0.91), DarkText);
    c.border = tone(colour, 0.58);
    return c;
}

QPalette Skin::palette() {
    // Neutral and the same for every choice: what carries text stays black on white or light grey.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x6A, 0x6A, 0x6A));
    p.setColor(QPalette::Button, QColor(0xE8, 0xE8, 0xE8));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xF4, 0xF4, 0xF4));
    p.setColor(QPalette::Mid, QColor(0xB8, 0xB8, 0xB8));
    p.setColor(QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x63, 0xA8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x06, 0x45, 0xAD));
    p.setColor(QPalette::LinkVisited, QColor(0x5A, 0x36, 0x96));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    // Disabled: plainly grey, still readable.
    const QColor disabledText(0x66, 0x66, 0x66);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEF, 0xEF, 0xEF));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x6F, 0x6F, 0x6F));
    return p;
}

QString Skin::styleSheet(int colour) {
    const Chrome c = chrome(colour);
    return QStringLiteral(
               "QPushButton[sidebarHeader=\"true\"] { text-align: left; padding-left: 12px; font-weight: bold;"
               " color: %1; border: 1px solid %2;"
               " background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %3, stop:1 %4); }"
               "QPushButton[sidebarHeader=\"true\"]:checked { color: %5; background: %6; }"
               "QWidget#sFrameBar1 { background: %7; }"
               "QWidget[sidebarPanel=\"true\"] { background: %7; border: 1px solid %2; }"
               "QWidget#WorkPanel { background: %8; }"
               "QStatusBar { background: %9; border-top: 1px solid %2; }"
               "QStatusBar QLabel { color: %10; }")
        .arg(c.headerText.name(), c.border.name(), c.headerTop.name(), c.headerBottom.name(),
             c.headerOpenText.name(), c.headerOpen.name(), c.panel.name(), c.workArea.name(), c.statusBar.name())
        .arg(c.statusText.name());
}

bool Skin::setColour(int colour) {
    if (colour < 0 || colour >= ChoiceCount) {
        return false;
    }
    if (m_applied && colour == m_colour) {
        // Already in force: applying the style sheet again re-polishes every widget of the program (about
        // 0.1 s with a study frame open), which the main window's every show would otherwise pay.
        return true;
    }
    const Choice& c = choices[colour];
    m_colour = colour;
    m_saturation = c.saturation;
    m_hueOffset = c.hueOffset;
    m_titleShadow = c.titleShadow;
    applyToApplication();
    Q_EMIT changed(colour);
    return true;
}

QColor Skin::borderColour() const { return chrome().border; }
QColor Skin::shadowColour() const { return chrome().headerOpen; }
QColor Skin::windowColour() const { return chrome().panel; }

void Skin::applyToApplication() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    m_applied = true;
    QApplication::setPalette(palette());
    qApp->setStyleSheet(styleSheet(m_colour));
}

} // namespace lb
