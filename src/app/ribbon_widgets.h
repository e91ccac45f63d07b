#pragma once
// Small custom-drawn controls of the ribbon: the icon button, the ribbon button (picture with
// caption) and the coloured rectangles (status field, Alive indicator, group separators).
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

// Shared hover and press colouring: the background turns light blue under the mouse and a
// little darker while pressed, then returns to the normal colour. A release inside is a click.
class THoverButton : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kHoverColor{0xD2, 0xED, 0xFB};   // $FBEDD2
    static constexpr QColor kPressedColor{0xC2, 0xE7, 0xFA}; // $FAE7C2

    explicit THoverButton(QWidget* parent = nullptr);

    // Normal background; an invalid colour leaves the parent's background visible.
    void SetNormalColor(const QColor& c);
    QColor NormalColor() const { return normalColor_; }
    // The colour the background is painted with now.
    QColor CurrentColor() const;
    bool Hovered() const { return hovered_; }
    bool Pressed() const { return pressed_; }

    // A colour of the picture that is treated as transparent (invalid: none).
    void SetAlpha(const QColor& c);
    void SetPicture(const QPixmap& pm);
    // The picture comes from source, asked again when the colour scheme changes.
    void SetPicture(std::function<QPixmap()> source);
    const QPixmap& Picture() const { return picture_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Space and Enter click, as on a push button.
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    void PaintBackground(QPainter& p);
    // The picture as shown: masked by Alpha, greyed while disabled.
    QPixmap ShownPicture() const;

private:
    QColor normalColor_;
    QColor alpha_;
    QPixmap picture_;
    QPixmap masked_;
    std::function<QPixmap()> source_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A borderless square that paints its picture centred.
class TIconButton : public THoverButton {
    Q_OBJECT
public:
    explicit TIconButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A button with a picture and a caption at given offsets. With AlignHorz false the caption is
// centred horizontally under the picture (the tall buttons); a negative TextTop centres the
// caption vertically beside the picture.
class TRibbonButton : public THoverButton {
    Q_OBJECT
public:
    explicit TRibbonButton(QWidget* parent = nullptr);

    void SetCaption(const QString& text);
    QString Caption() const { return caption_; }
    void SetLayout(int picLeft, int picTop, int textLeft, int textTop, bool alignHorz);
    bool AlignHorz() const { return alignHorz_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    int picLeft_ = 4;
    int picTop_ = 4;
    int textLeft_ = 30;
    int textTop_ = 4;
    bool alignHorz_ = true;
};

// A plain filled rectangle (status field, Alive indicator, separator lines).
class TColorRect : public QWidget {
    Q_OBJECT
public:
    explicit TColorRect(const QColor& color, QWidget* parent = nullptr);
    void SetColor(const QColor& c);
    QColor Color() const { return color_; }
    void SetBorder(const QColor& c) {
        border_ = c;
        update();
    }
    // A swatch shows a colour the user chose as it is; everything else follows the colour scheme.
    void ShowAsChosen() { asChosen_ = true; }
    // A widget drawn over this rectangle: its text is made dark or light, whichever reads better
    // on the colour shown, as the colour and the scheme change.
    void AddTextOver(QWidget* w);
    // The colour painted: as chosen, or in the colour scheme.
    QColor Shown() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FitTexts();

    QColor color_;
    QColor border_;
    bool asChosen_ = false;
    std::vector<QPointer<QWidget>> over_;
};
