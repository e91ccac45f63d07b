/*
 * Carries out what the output instruments have in common: sending a command, composing captions
 * and drawing their small pictures. SendOutput turns the state of the connection and of the
 * formula into an animation code, so a caller learns the outcome from the return value alone. The
 * picture functions pass a painting lambda to Draw, which sets up the pixmap and hands over its
 * real size; coordinates are fractions of that size, so the pictures scale with it.
 */
#include "instruments/common/output_common.h"

#include "codec/entry_set.h"
#include "panel/anim.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/encoder.h"
#include "protocol/terminal.h"
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxinout.sioonrun", "Beim Ausführen"},
    {"upxinout.siohide", "ausblenden"},
};

QColor Rgb(TColor c) {
    return ToQColor(c);
}
} // namespace

QString OutputText(std::string_view key) {
    return LookupText(kTexts, key);
}

// The owner is also the Qt parent, so the sub-element is destroyed with its instrument. It is
// hidden at once because it only holds a formula and has no face to show.
TSubElement::TSubElement(TPXElement* owner, std::string classTag, int kind) : TPXElement(owner) {
    SetClassTag(std::move(classTag));
    binding.ioKind = kind;
    subElement = true;
    hide();
}

TCaptionedOutput::TCaptionedOutput(QWidget* owner) : TPXElement(owner) {
    binding.ioKind = kIOOutput;
}

void TCaptionedOutput::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TCaptionedOutput::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

// The connection is tested before the formula: an invalid formula on a closed connection gives
// kAnimNotSent, and kAnimInvalid appears only while connected.
int SendOutput(TPXElement& e, std::string_view payload) {
    TTerminal* terminal = e.Terminal();
    if (!terminal || !terminal->Connected())
        return kAnimNotSent;
    if (!e.binding.formulaValid)
        return kAnimInvalid;
    // Starts as false, so the result is kAnimSent only if SendCommand sets it.
    bool sent = false;
    terminal->SendCommand(e.binding.outputChannel, OutputCommand(e.binding.outputChannel, payload), sent);
    return sent ? kAnimSent : kAnimNotSent;
}

QString NameAndFormula(const TPXElement& e, bool showName, bool showSource, std::string_view separator) {
    QString text;
    if (showName && !e.Denom().empty())
        text = QString::fromStdString(e.Denom());
    // The separator belongs to the formula, not to the gap between two parts: with "=" the name
    // "Motor" and formula "a" give "Motor=a", and the formula alone gives "=a". The length is
    // passed along because a string_view need not end in a null character.
    if (showSource && !e.Source().empty())
        text += QString::fromUtf8(separator.data(), qsizetype(separator.size())) +
                QString::fromStdString(e.Source());
    return text;
}

QLabel* NewCaptionLabel(QWidget* parent) {
    auto* label = NewPlainLabel(parent);
    // Clicks pass through the label to the instrument beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// ---- pictures ----

namespace {
// A transparent pixmap (at least 8 x 8) painted antialiased by paint(painter, width, height).
template <class F> QPixmap Draw(int w, int h, F paint) {
    // The lower bound also covers a zero or negative size, which would otherwise give a null
    // pixmap that cannot be painted on. The lambda therefore gets the pixmap's size, not w and h.
    QPixmap pm(std::max(w, 8), std::max(h, 8));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, double(pm.width()), double(pm.height()));
    // Ends painting before the pixmap is returned, since a pixmap must not be handed on while a
    // painter is still active on it.
    p.end();
    return pm;
}
} // namespace

QPixmap SendPicture(int size) {
    return Draw(size, size, [](QPainter& p, double s, double) {
        // A box with an arrow leaving it to the right.
        p.setPen(QPen(Rgb(0x505050), std::max(1.0, s / 16)));
        p.setBrush(Rgb(0xF0F0F0));
        p.drawRect(QRectF(s * 0.08, s * 0.2, s * 0.45, s * 0.6));
        // Drawn after the box because the two overlap: the shaft starts at 0.3, inside the box
        // that ends at 0.53, and the tip lies at 0.94.
        QPainterPath arrow;
        arrow.moveTo(s * 0.3, s * 0.42);
        arrow.lineTo(s * 0.62, s * 0.42);
        arrow.lineTo(s * 0.62, s * 0.26);
        arrow.lineTo(s * 0.94, s * 0.5);
        arrow.lineTo(s * 0.62, s * 0.74);
        arrow.lineTo(s * 0.62, s * 0.58);
        arrow.lineTo(s * 0.3, s * 0.58);
        arrow.closeSubpath();
        p.setPen(QPen(Rgb(0x006000), 1));
        p.setBrush(Rgb(0x20A020));
        p.drawPath(arrow);
    });
}

QPixmap ForwardPicture(int w, int h) {
    return Draw(w, h, [](QPainter& p, double x, double y) {
        // A bent arrow from the input line down to the output line.
        p.setPen(QPen(Rgb(0x404040), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(x * 0.15, y * 0.1);
        path.lineTo(x * 0.15, y * 0.7);
        path.lineTo(x * 0.75, y * 0.7);
        p.drawPath(path);
        // The head begins at 0.7, a little before the shaft ends at 0.75, so no gap shows between
        // them.
        QPainterPath head;
        head.moveTo(x * 0.95, y * 0.7);
        head.lineTo(x * 0.7, y * 0.45);
        head.lineTo(x * 0.7, y * 0.95);
        head.closeSubpath();
        p.setBrush(Rgb(0x404040));
        p.drawPath(head);
    });
}

QPixmap ClockPicture(int size) {
    return Draw(size, size, [](QPainter& p, double s, double) {
        // The pen grows with the picture but never falls below one pixel: size 48 gives width 4,
        // size 8 gives 1.
        p.setPen(QPen(Rgb(0x404040), std::max(1.0, s / 12)));
        p.setBrush(Rgb(0xFFFFFF));
        p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.22));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.72, s * 0.6));
    });
}

QPixmap RecorderPicture(int w, int h) {
    return Draw(w, h, [](QPainter& p, double x, double y) {
        // A sheet of paper with lines and a red record dot.
        p.setPen(QPen(Rgb(0x505050), 1));
        p.setBrush(Rgb(0xFFFFFF));
        p.drawRect(QRectF(x * 0.1, y * 0.05, x * 0.6, y * 0.9));
        // The four lines lie at 0.23, 0.41, 0.59 and 0.77 of the height, all within the sheet.
        for (int i = 1; i <= 4; ++i)
            p.drawLine(QPointF(x * 0.18, y * (0.05 + 0.18 * i)), QPointF(x * 0.6, y * (0.05 + 0.18 * i)));
        p.setPen(Qt::NoPen);
        // Red, as the low byte of a TColor is the red channel. The dot comes last so that it
        // covers the sheet's lower right corner.
        p.setBrush(Rgb(0x0000E0));
        p.drawEllipse(QRectF(x * 0.55, y * 0.55, x * 0.4, y * 0.4));
    });
}
