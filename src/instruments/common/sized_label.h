#pragma once
#include <QLabel>

// A label of the read-only displays (numeric display, remote label): text in a font of points
// size, aligned as given; a text that does not fit ends in "…" (a TElidedLabel).
QLabel* NewSizedLabel(QWidget* parent, int points, Qt::Alignment align, const QString& text);
