#pragma once
// A widget's font as project files store it (face, size, text colour, styles), and back. Every
// instrument with a "font" entry converts through these.
#include "codec/entries.h"

class QFont;
class QWidget;

// The font description as a toolkit font (the colour is not part of it).
QFont FLFontToQFont(const TFLFont& font);
// The toolkit font as a font description with the given colour.
TFLFont QFontToFLFont(const QFont& font, uint32_t color);

// The widget's font; the colour is its text colour.
TFLFont WidgetFLFont(const QWidget& widget);
// Gives the widget the font: no name keeps the application's face, size 0 the application's
// size. The colour becomes the widget's text colour (window, button and edit text).
void SetWidgetFLFont(QWidget& widget, const TFLFont& font);
