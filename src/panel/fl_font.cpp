/*
 * Carries fonts between widgets and the stored description: family, size and styles come from the
 * QFont, while the colour is read from and written to the widget's palette.
 */
#include "panel/fl_font.h"

#include "panel/colors.h"
#include <QApplication>
#include <QWidget>
#include <algorithm>

TFLFont WidgetFLFont(const QWidget& widget) {
    return QFontToFLFont(widget.font(), FromQColor(widget.palette().color(QPalette::WindowText)));
}

TFLFont QFontToFLFont(const QFont& font, uint32_t color) {
    TFLFont out;
    out.name = font.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; stored as 0, it makes FLFontToQFont keep the
    // application's size.
    out.size = std::max(0, font.pointSize());
    out.color = color;
    out.bold = font.bold();
    out.italic = font.italic();
    out.strikeout = font.strikeOut();
    out.underline = font.underline();
    return out;
}

QFont FLFontToQFont(const TFLFont& font) {
    QFont f = QApplication::font();
    if (!font.name.empty())
        f.setFamily(QString::fromStdString(font.name));
    if (font.size > 0)
        f.setPointSize(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStrikeOut(font.strikeout);
    f.setUnderline(font.underline);
    return f;
}

void SetWidgetFLFont(QWidget& widget, const TFLFont& font) {
    widget.setFont(FLFontToQFont(font));
    QPalette pal = widget.palette();
    const QColor color = ToQColor(font.color);
    // WidgetFLFont reads the colour back from WindowText, so that role must stay in this list or a
    // stored colour would not survive the round trip.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, color);
    widget.setPalette(pal);
}
