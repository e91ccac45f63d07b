/*
 * Creates labels that keep their default font apart from its point size; a parent, if given, owns
 * the new label.
 */
#include "instruments/common/sized_label.h"

#include "instruments/common/elided_label.h"

namespace {
QFont SizedFont(const QFont& base, int points) {
    QFont f = base;
    f.setPointSize(points);
    return f;
}
} // namespace

QLabel* NewSizedLabel(QWidget* parent, int points, Qt::Alignment align, const QString& text) {
    auto* l = new TElidedLabel(text, parent);
    l->setFont(SizedFont(l->font(), points));
    l->setAlignment(align);
    return l;
}
