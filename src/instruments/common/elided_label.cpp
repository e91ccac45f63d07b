#include "instruments/common/elided_label.h"

#include "panel/plain_text.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

QFont TElidedLabel::ShownFont() const {
    QFont f = font();
    const int room = contentsRect().width();
    if (shrinkMin_ <= 0 || wordWrap() || f.pointSizeF() <= 0 || room <= 0)
        return f;
    const int wide = QFontMetrics(f).horizontalAdvance(text());
    if (wide <= room)
        return f;
    // Scaled by the ratio first; hinting does not scale exactly, so step down until it fits.
    qreal size = std::max(shrinkMin_, f.pointSizeF() * room / wide);
    f.setPointSizeF(size);
    while (size > shrinkMin_ && QFontMetrics(f).horizontalAdvance(text()) > room) {
        size = std::max(shrinkMin_, size - 0.5);
        f.setPointSizeF(size);
    }
    return f;
}

void TElidedLabel::paintEvent(QPaintEvent* e) {
    const QRect area = contentsRect();
    const QFont shown = ShownFont();
    const QFontMetrics fm(shown);
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect needed = fm.boundingRect(area, flags, text());
    // A single line fits by its advance, the measure the instruments lay their labels out with;
    // the bounding rectangle adds the glyphs' side bearings (a pixel on X11), which would cut a
    // name that was given exactly its width.
    const int neededWidth = wordWrap() ? needed.width() : fm.horizontalAdvance(text());
    const bool fits = neededWidth <= area.width() && needed.height() <= area.height();
    const bool wasElided = elided_;
    elided_ = !fits && !text().isEmpty() && area.width() > 0;
    if (elided_ != wasElided)
        setToolTip(elided_ ? PlainTip(text()) : QString());
    if (!elided_ && shown == font()) {
        QLabel::paintEvent(e);
        return;
    }
    // Lay the text out in lines as wide as the label; the last line that fits is cut with "…".
    const int lineHeight = fm.lineSpacing();
    const int maxLines = wordWrap() ? std::max(1, area.height() / std::max(1, lineHeight)) : 1;
    QStringList lines;
    QTextLayout layout(text(), shown);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wordWrap() ? area.width() : 1e6);
        if (int(lines.size()) + 1 == maxLines) {
            lines << fm.elidedText(text().mid(line.textStart()), Qt::ElideRight, area.width());
            break;
        }
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();

    QPainter p(this);
    p.setFont(shown);
    p.setPen(palette().color(foregroundRole()));
    const int total = int(lines.size()) * lineHeight;
    int y = area.top();
    if (alignment() & Qt::AlignVCenter)
        y += (area.height() - total) / 2;
    else if (alignment() & Qt::AlignBottom)
        y += area.height() - total;
    for (const QString& line : lines) {
        p.drawText(QRect(area.left(), y, area.width(), lineHeight),
                   int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}
