#include "shell/Skin.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <array>

namespace lb {

namespace {

const std::array<Skin::Choice, Skin::ChoiceCount> choices{{
    {0, 0, QColor(0x36, 0x85, 0xFC), QColor(0x80, 0xA4, 0xBD)},
    {40, 120, QColor(0xFF, 0x00, 0xFF), QColor(0xCD, 0x7A, 0xAC)},
    {50, 250, QColor(0x00, 0x80, 0x00), QColor(0x9A, 0xCD, 0x72)},
    {60, 70, QColor(0x80, 0x00, 0xFF), QColor(0xA7, 0x6F, 0xCF)},
    {50, 210, QColor(0x80, 0x80, 0x00), QColor(0xCC, 0x99, 0x00)},
}};

// The base skin: cool blue-grey surfaces with a blue accent.
struct Base {
    QColor window{0xE4, 0xEB, 0xF2};
    QColor base{0xFF, 0xFF, 0xFF};
    QColor alternate{0xF0, 0xF4, 0xF8};
    QColor button{0xD6, 0xE1, 0xEC};
    QColor highlight{0x3A, 0x78, 0xC2};
    QColor border{0x7F, 0x9D, 0xB9};
    QColor shadow{0x4A, 0x6A, 0x8A};
    QColor text{0x10, 0x20, 0x30};
};

} // namespace

const Skin::Choice& Skin::choice(int colour) { return choices.at(std::clamp(colour, 0, ChoiceCount - 1)); }

Skin& Skin::instance() {
    static Skin skin;
    return skin;
}

QColor Skin::shift(const QColor& colour, int saturation, int hueOffset) {
    float h = 0, s = 0, v = 0, a = 1;
    colour.getHsvF(&h, &s, &v, &a);
    if (h < 0) {
        h = 0; // achromatic colours take the shifted hue once saturation is added
    }
    h = std::fmod(h + static_cast<float>(hueOffset) / 360.0f, 1.0f);
    // Saturation is added in percent of the room left, so greys gain colour and strong colours stay in range.
    s = std::clamp(s + (1.0f - s) * static_cast<float>(saturation) / 100.0f * 0.6f + static_cast<float>(saturation) / 400.0f, 0.0f, 1.0f);
    return QColor::fromHsvF(h, s, v, a);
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

QColor Skin::borderColour() const { return shift(Base{}.border, m_saturation, m_hueOffset); }
QColor Skin::shadowColour() const { return shift(Base{}.shadow, m_saturation, m_hueOffset); }
QColor Skin::windowColour() const { return shift(Base{}.window, m_saturation, m_hueOffset); }

QPalette Skin::palette() const {
    const Base b;
    auto s = [this](const QColor& c) { return shift(c, m_saturation, m_hueOffset); };
    QPalette p;
    p.setColor(QPalette::Window, s(b.window));
    p.setColor(QPalette::Base, s(b.base));
    p.setColor(QPalette::AlternateBase, s(b.alternate));
    p.setColor(QPalette::Button, s(b.button));
    p.setColor(QPalette::Highlight, s(b.highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::WindowText, b.text);
    p.setColor(QPalette::Text, b.text);
    p.setColor(QPalette::ButtonText, b.text);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Mid, s(b.border));
    p.setColor(QPalette::Dark, s(b.shadow));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

void Skin::applyToApplication() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    m_applied = true;
    QApplication::setPalette(palette());
    const QString border = borderColour().name();
    const QString shadow = shadowColour().name();
    const QString window = windowColour().name();
    const QString headerTop = shift(QColor(0xF4, 0xF8, 0xFC), m_saturation, m_hueOffset).name();
    const QString headerBottom = shift(QColor(0xB8, 0xCC, 0xE0), m_saturation, m_hueOffset).name();
    qApp->setStyleSheet(QStringLiteral(
        "QPushButton[sidebarHeader=\"true\"] { text-align: left; padding-left: 12px; font-weight: bold;"
        " border: 1px solid %1; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %4, stop:1 %5); }"
        "QPushButton[sidebarHeader=\"true\"]:checked { color: white; background: %2; }"
        "QWidget[sidebarPanel=\"true\"] { background: %3; border: 1px solid %1; }"
        "QStatusBar { border-top: 1px solid %1; }")
                            .arg(border, shadow, window, headerTop, headerBottom));
}

} // namespace lb
