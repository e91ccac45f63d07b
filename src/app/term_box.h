#pragma once
// The terminal page's character widget: every received byte in a cell 14 px wide, lines 30 px
// high, the byte's code in hexadecimal under it. Control characters show as their Unicode
// control pictures. The oldest lines go, so the widget keeps at most 200 lines and 35000
// characters however long the program runs.
#include <QWidget>
#include <deque>
#include <string_view>

class QScrollBar;
class TTermBox;

// One cell: the received byte and, for control characters, the picture shown instead.
struct TTermChar {
    char byte = 0;
    char16_t wide = 0; // the control picture when isWide
    bool isWide = false;

    // Below 32: the control picture 0x2400 + c; 127: 0x2421; otherwise the byte itself.
    static TTermChar Of(char c);
    // Two upper-case hexadecimal digits of the byte.
    QString Code() const;
    // The text drawn in the cell (bytes from 128 up as Latin-1).
    QString Shown() const;
};

// The drawing area: paints the lines from the scroll bar's position.
class TTermArea : public QWidget {
    Q_OBJECT
public:
    explicit TTermArea(TTermBox& box, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    TTermBox& box_;
};

class TTermBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 14;
    static constexpr int kLineHeight = 30;
    static constexpr int kCodeBand = 11; // height of the hexadecimal code band at a line's foot
    static constexpr int kMaxLines = 200;
    static constexpr int kMaxChars = 35000;

    explicit TTermBox(QWidget* parent = nullptr);

    // Appends the bytes in order and redraws once, showing the newest line.
    void AddChars(std::string_view bytes);
    // Empties the widget.
    void Clear();

    int Count() const { return int(chars_.size()); }
    // Lines in use; 1 when empty.
    int LineCount() const;
    // Cells per line at the area's current width (at least 1).
    int PerLine() const;
    const TTermChar& At(int index) const { return chars_[std::size_t(index)]; }
    // The cell rectangle of character index in area coordinates (scrolling included).
    QRect CellRect(int index) const;

    TTermArea* Area() const { return area_; }
    QScrollBar* ScrollBar() const { return scroll_; }

    // Fonts of the cells: characters, control pictures, codes.
    const QFont& CharFont() const { return charFont_; }
    const QFont& PictureFont() const { return pictureFont_; }
    const QFont& CodeFont() const { return codeFont_; }

private:
    friend class TTermArea;
    // Drops whole first lines until both limits hold.
    void Trim();
    // Scroll range after a change of content or size; with newest, the last line is shown.
    void UpdateScroll(bool newest);
    int VisibleLines() const;

    std::deque<TTermChar> chars_;
    TTermArea* area_;
    QScrollBar* scroll_;
    QFont charFont_;
    QFont pictureFont_;
    QFont codeFont_;
    bool pictureGlyphs_ = false; // the picture face has the control pictures' glyphs
};
