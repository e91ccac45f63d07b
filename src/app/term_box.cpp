/*
 * Stores received bytes as cells in a deque and paints them as a grid, each glyph above its
 * hexadecimal code. No line breaks are stored: a cell's line and column follow from its index and
 * PerLine(), so a new width reflows the content. AddChars and Clear change the deque and then call
 * UpdateScroll, whose scroll bar value is the first line that paintEvent draws. A changed value
 * repaints the area through the connection made in the constructor.
 */
#include "app/term_box.h"

#include "panel/chrome.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

namespace {
constexpr QColor kBack{0xFF, 0xFF, 0xFF};
constexpr QColor kBand{0xE0, 0xE0, 0xE0};
constexpr QColor kSeparator{0x80, 0x80, 0x80};
constexpr QColor kCodeColor{0x50, 0x50, 0x50};

// The abbreviations that the control pictures show, for bytes 0..31 and 127.
constexpr const char* kControlNames[33] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                           "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1",
                                           "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB",
                                           "ESC", "FS",  "GS",  "RS",  "US",  "DEL"};

// Draws a control picture as its glyph does: the abbreviation's letters stepping down from the
// top left to the bottom right. Used when no installed face has the picture's glyph.
void DrawControlName(QPainter& p, const QRect& cell, unsigned char byte, const QFont& font) {
    // Entry 32 is DEL, so byte 127 lands there.
    const char* name = kControlNames[byte < 32 ? byte : 32];
    const int n = int(std::strlen(name));
    p.setFont(font);
    const QFontMetrics fm(font);
    // For a three-letter name in the 14 by 19 pixel glyph area, with an M 6 pixels wide and an
    // ascent of 7, the letters move (14 - 2 - 6) / 2 = 3 pixels right and (19 - 7) / 3 = 4 down
    // each time.
    const int stepX = (cell.width() - 2 - fm.horizontalAdvance(QLatin1Char('M'))) / std::max(1, n - 1);
    const int stepY = (cell.height() - fm.ascent()) / std::max(1, n);
    for (int i = 0; i < n; ++i) {
        // drawText takes the baseline as y, so the ascent is added to keep the first letter inside
        // the cell.
        p.drawText(cell.left() + 1 + i * stepX, cell.top() + fm.ascent() + i * stepY,
                   QString(QLatin1Char(name[i])));
    }
}
} // namespace

// ---- cell ----

TTermChar TTermChar::Of(char c) {
    // Where char is signed, bytes from 128 up are negative and would pass the test for control
    // characters below.
    const auto u = static_cast<unsigned char>(c);
    TTermChar t;
    t.byte = c;
    if (u < 32) {
        t.wide = char16_t(0x2400 + u);
        t.isWide = true;
    } else if (u == 127) {
        t.wide = char16_t(0x2421);
        t.isWide = true;
    }
    return t;
}

QString TTermChar::Code() const {
    // Without the cast to unsigned char a negative char would be sign-extended: 0xE4 would print
    // as FFFFFFE4.
    return QString::asprintf("%02X", unsigned(static_cast<unsigned char>(byte)));
}

QString TTermChar::Shown() const {
    return isWide ? QString(QChar(wide)) : QString(QChar(static_cast<unsigned char>(byte)));
}

// ---- area ----

TTermArea::TTermArea(TTermBox& box, QWidget* parent) : QWidget(parent), box_(box) {
    // Qt no longer erases the background before painting, so paintEvent has to cover the whole
    // area itself, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTermArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chrome::Color(kBack));
    const int perLine = box_.PerLine();
    const int top = box_.scroll_->value();
    // The end is exclusive. At a height of 265, 265 / 30 + 2 = 10 lines are tried: 8 whole ones,
    // the one cut by the lower edge and a spare.
    const int last = std::min(box_.LineCount(), top + height() / TTermBox::kLineHeight + 2);
    const int glyphHeight = TTermBox::kLineHeight - TTermBox::kCodeBand;
    for (int line = top; line < last; ++line) {
        const int y = (line - top) * TTermBox::kLineHeight;
        const int first = line * perLine;
        const int n = std::clamp(box_.Count() - first, 0, perLine);
        // A band for the codes and a line under each text line, as wide as the line is filled.
        p.fillRect(0, y + glyphHeight, n * TTermBox::kCellWidth, TTermBox::kCodeBand, chrome::Color(kBand));
        p.setPen(chrome::Color(kSeparator));
        p.drawLine(0, y + TTermBox::kLineHeight - 1, width(), y + TTermBox::kLineHeight - 1);
        for (int col = 0; col < n; ++col) {
            const TTermChar& c = box_.At(first + col);
            const int x = col * TTermBox::kCellWidth;
            p.setPen(chrome::Color(kSeparator));
            p.drawLine(x + TTermBox::kCellWidth - 1, y + glyphHeight, x + TTermBox::kCellWidth - 1,
                       y + TTermBox::kLineHeight - 1);
            p.setPen(chrome::Color(QColor(Qt::black)));
            const QRect glyph(x, y, TTermBox::kCellWidth, glyphHeight);
            if (c.isWide && !box_.pictureGlyphs_) {
                DrawControlName(p, glyph, static_cast<unsigned char>(c.byte), box_.CodeFont());
            } else {
                p.setFont(c.isWide ? box_.PictureFont() : box_.CharFont());
                p.drawText(glyph, Qt::AlignCenter, c.Shown());
            }
            p.setPen(chrome::Color(kCodeColor));
            p.setFont(box_.CodeFont());
            p.drawText(QRect(x, y + glyphHeight, TTermBox::kCellWidth - 1, TTermBox::kCodeBand),
                       Qt::AlignCenter, c.Code());
        }
    }
}

void TTermArea::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The width decides the cells per line and the height the visible lines, so both change the
    // scroll range. Passing false lets a reader who has scrolled back stay there.
    box_.UpdateScroll(false);
}

void TTermArea::wheelEvent(QWheelEvent* e) {
    // One line per notch, as the scroll bar steps.
    const int notches = e->angleDelta().y() / 120;
    // A positive angle lowers the value, towards older lines; the scroll bar itself keeps the
    // value within its range.
    box_.scroll_->setValue(box_.scroll_->value() - notches);
    e->accept();
}

// ---- box ----

TTermBox::TTermBox(QWidget* parent)
    : QWidget(parent), area_(new TTermArea(*this, this)), scroll_(new QScrollBar(Qt::Vertical, this)),
      charFont_("Lucida Console", 11), pictureFont_("Arial Unicode MS", 12), codeFont_("Segoe UI", 6) {
    // The Windows faces are seldom installed here: let the font system pick a near one.
    charFont_.setStyleHint(QFont::TypeWriter);
    pictureFont_.setStyleHint(QFont::SansSerif);
    codeFont_.setStyleHint(QFont::SansSerif);
    // One picture, that of CR, is tested on behalf of all; if it is absent, paintEvent draws the
    // abbreviations instead.
    pictureGlyphs_ = QFontMetrics(pictureFont_).inFont(QChar(0x240D));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area_, 1);
    layout->addWidget(scroll_);
    scroll_->setSingleStep(1);
    connect(scroll_, &QScrollBar::valueChanged, area_, qOverload<>(&QWidget::update));
    UpdateScroll(true);
}

int TTermBox::PerLine() const {
    // Other methods divide by this, so it must not become 0 while the area is narrower than one
    // cell.
    return std::max(1, area_->width() / kCellWidth);
}

int TTermBox::LineCount() const {
    // Rounds up: at 19 cells per line, 19 characters give 18 / 19 + 1 = 1 line and 20 give 2.
    return chars_.empty() ? 1 : (Count() - 1) / PerLine() + 1;
}

int TTermBox::VisibleLines() const {
    return std::max(1, area_->height() / kLineHeight);
}

QRect TTermBox::CellRect(int index) const {
    const int perLine = PerLine();
    return QRect((index % perLine) * kCellWidth, (index / perLine - scroll_->value()) * kLineHeight,
                 kCellWidth, kLineHeight);
}

void TTermBox::AddChars(std::string_view bytes) {
    // The page calls this on every pass, often with nothing new. Going on would scroll a reader of
    // older lines back to the end.
    if (bytes.empty()) {
        return;
    }
    for (char c : bytes) {
        chars_.push_back(TTermChar::Of(c));
    }
    // Trimming comes first so that the scroll range is computed from the lines that remain.
    Trim();
    UpdateScroll(true);
    // Once the widget is full the scroll value can stay at the same maximum, and then valueChanged
    // does not trigger a repaint.
    area_->update();
}

void TTermBox::Trim() {
    // Removing whole lines keeps the remaining characters in their columns. At 19 per line, 3801
    // characters make 201 lines; 19 go and 3782 remain in 200 lines. Above 175 cells per line the
    // character limit is reached first.
    const int perLine = PerLine();
    while (LineCount() > kMaxLines || Count() > kMaxChars) {
        const auto n = std::min<std::size_t>(std::size_t(perLine), chars_.size());
        chars_.erase(chars_.begin(), chars_.begin() + std::ptrdiff_t(n));
    }
}

void TTermBox::Clear() {
    chars_.clear();
    // Frees the memory of a long session, not just the elements.
    chars_.shrink_to_fit();
    UpdateScroll(true);
    area_->update();
}

void TTermBox::UpdateScroll(bool newest) {
    const int max = std::max(0, LineCount() - VisibleLines());
    // Must be read before setRange moves the maximum. With 40 lines and 8 visible the end is 32;
    // if only 6 stay visible it becomes 34, and a view that stood at 32 follows.
    const bool atEnd = scroll_->value() >= scroll_->maximum();
    scroll_->setRange(0, max);
    scroll_->setPageStep(VisibleLines());
    scroll_->setEnabled(max > 0);
    if (newest || atEnd) {
        scroll_->setValue(max);
    }
}
