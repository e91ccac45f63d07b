#pragma once
#include <QLabel>

// A label of the read-only displays (numeric display, remote label): text in a font of points
// size, aligned as given.
QLabel* NewSizedLabel(QWidget* parent, int points, Qt::Alignment align, const QString& text);
