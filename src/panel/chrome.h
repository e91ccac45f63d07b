#pragma once
// The program's own surroundings (ribbon, pages, property editor, status line) were designed in
// light colours. On a dark desktop the application palette is dark, and each designed colour
// passes through ChromeColor, which keeps its hue and turns its lightness around: a light grey
// page becomes a dark grey one, black text a light one, a pale yellow field a dark olive one.
// Sheets and instruments keep the project's colours: they never pass through here, and a sheet
// holds the light palette so that what an instrument leaves to the palette looks as designed.
#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <utility>

class QWidget;

namespace chrome {
// The palettes of the two schemes. Light is the style's own, as the program always looked.
QPalette LightPalette();
QPalette DarkPalette();

// Makes palette the application's (tooltips included) and tells every widget, so that colours
// set through SetColors and pictures drawn for a scheme are made anew.
void SetScheme(const QPalette& palette);

// True while the application palette is a dark one.
bool Dark();

// color as designed for the light scheme, or its dark counterpart while Dark().
QColor Color(const QColor& lightDesign);
// The same, for a colour in the project files' $BBGGRR form.
QColor Color(unsigned bgr);

// Text that reads well on background: the scheme's dark or light text, whichever contrasts more.
QColor TextOn(const QColor& background);

// Sets the given roles of w's palette to their scheme colours, now and again each time the
// application palette changes (the scheme can change while the program runs).
using TRoleColor = std::pair<QPalette::ColorRole, QColor>;
void SetColors(QWidget* w, std::initializer_list<TRoleColor> lightDesign);

// Keeps w and everything on it in the light palette whatever the scheme: a sheet shows what the
// project chose.
void KeepLight(QWidget* w);

// The contrast ratio of two colours (1 to 21), as accessibility guides define it.
double Contrast(const QColor& a, const QColor& b);
} // namespace chrome
