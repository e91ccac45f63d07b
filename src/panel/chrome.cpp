#include "panel/chrome.h"

#include "panel/colors.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace chrome {
namespace {

// Lightness runs from 0.12 (what was white) to 0.92 (what was black): pure black and white are
// harsh on a dark screen, and the ends keep text readable on both. Half the saturation: a pale
// tint turned dark at full strength looks muddy.
QColor Turned(const QColor& c) {
    float h = 0, s = 0, l = 0, a = 0;
    c.toHsl().getHslF(&h, &s, &l, &a);
    return QColor::fromHslF(h, 0.5f * s, 0.12f + 0.8f * (1.0f - l), a).toRgb();
}

// A palette whose every colour is set, so nothing of it follows the application palette.
QPalette Pinned(const QPalette& from) {
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setBrush(group, role, from.brush(group, role));
        }
    return p;
}

class TSchemeColors : public QObject {
public:
    explicit TSchemeColors(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }

    void Take(std::initializer_list<TRoleColor> colors) {
        for (const TRoleColor& c : colors) {
            auto same = std::find_if(colors_.begin(), colors_.end(),
                                     [&](const TRoleColor& o) { return o.first == c.first; });
            if (same != colors_.end())
                same->second = c.second;
            else
                colors_.push_back(c);
        }
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == widget_ && e->type() == QEvent::ApplicationPaletteChange)
            Apply();
        return false;
    }

private:
    void Apply() {
        QPalette p = widget_->palette();
        for (const auto& [role, light] : colors_)
            p.setColor(role, Color(light));
        widget_->setPalette(p);
    }

    QWidget* widget_;
    std::vector<TRoleColor> colors_;
};

} // namespace

QPalette LightPalette() {
    return QApplication::style()->standardPalette();
}

QPalette DarkPalette() {
    const QColor text(0xEB, 0xEB, 0xEB);
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor button(0x35, 0x35, 0x35);
    const QColor disabledText(0x80, 0x80, 0x80);
    QPalette p(text, button, QColor(0x4A, 0x4A, 0x4A), QColor(0x1A, 0x1A, 0x1A), QColor(0x26, 0x26, 0x26),
               text, QColor(0xFF, 0xFF, 0xFF), QColor(0x1F, 0x1F, 0x1F), window);
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
    p.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xC0));
    p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::Link, QColor(0x6A, 0xB0, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0xB0, 0x8C, 0xFF));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

void SetScheme(const QPalette& palette) {
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    // Qt tells only the widgets that are not windows, and none before the event loop runs; each
    // widget's answer to this is to make its colours anew, so hearing it twice does no harm.
    for (QWidget* w : QApplication::allWidgets()) {
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(w, &changed);
    }
}

bool Dark() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor Color(const QColor& lightDesign) {
    return Dark() ? Turned(lightDesign) : lightDesign;
}

QColor Color(unsigned bgr) {
    return Color(ToQColor(bgr));
}

QColor TextOn(const QColor& background) {
    const QColor dark(Qt::black);
    const QColor light(0xEB, 0xEB, 0xEB);
    return Contrast(dark, background) >= Contrast(light, background) ? dark : light;
}

void SetColors(QWidget* w, std::initializer_list<TRoleColor> lightDesign) {
    // Not a Q_OBJECT, so findChild would take any child for one.
    TSchemeColors* colors = nullptr;
    for (QObject* child : w->children())
        if ((colors = dynamic_cast<TSchemeColors*>(child)))
            break;
    if (!colors)
        colors = new TSchemeColors(w);
    colors->Take(lightDesign);
}

void KeepLight(QWidget* w) {
    w->setPalette(Pinned(LightPalette()));
}

double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace chrome
