#pragma once
// The switch bar: 1 to 10 switch elements that send the bar's state after every click, as
// radio buttons (xor), single switches (switchbar) or a DIP switch (binary sum).
#include "codec/entries.h"
#include "instruments/common/output_common.h"
#include <QLabel>
#include <array>

class TFLEintrag;
class TSheet;
struct TInstrumentRegistration;

// One element of the switch bar: a key drawn raised (released) or light blue (pressed).
class TSwitch : public QWidget {
    Q_OBJECT
public:
    TSwitch(int tag, QWidget* parent);

    int Tag() const { return tag_; }
    bool Pressed() const { return pressed_; }
    // Does nothing if the state is unchanged; otherwise stores it and repaints.
    void SetPressed(bool state);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

signals:
    void Clicked(TSwitch* element);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Enter click; the arrows move to the neighbouring element.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The next (step 1) or previous (-1) shown element of the bar, round at the ends.
    void FocusNeighbour(int step);

    int tag_;
    bool pressed_ = false;
    bool mouseDown_ = false;
    QString caption_;
};

class TPXSwitch : public TCaptionedOutput {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXSWITCH";
    static constexpr int kElements = 10;
    enum TMode { kXor = 0, kSwitchBar = 1, kDipSwitch = 2 };
    enum TOrientation { kHorz = 0, kVert = 1 };

    explicit TPXSwitch(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateCaption() override;
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override;

    // A click on element i: changes the pressed states by the mode, then sends.
    void ButtonClick(int i);

    // The name-show flag is stored under the file key "showSource" and the formula-show flag
    // under "showDenom": existing files keep these two keys swapped.
    void GetOrientation(int& v) const { v = orientation_; }
    void SetOrientation(int& v);
    void GetMode(int& v) const { v = mode_; }
    void SetMode(int& v);
    // The getter and the setter also switch the caption entries of the file to the count.
    void GetSwitchQty(int& v) const;
    void SetSwitchQty(int& v); // clamped to 1..10
    void GetCaption(int index, std::string& v) const;
    void SetCaption(int index, std::string& v); // ignored (traced) outside 0..switchQty-1
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v); // all ten elements; the caption label keeps its own font

    TSwitch* Element(int i) const { return elements_[size_t(i)]; }
    QLabel* CaptionLabel() const { return captionLabel_; }
    int SwitchQty() const { return switchQty_; }
    int CaptionHeight() const { return captionHeight_; }
    int PressedIndex() const { return pressedIndex_; }

    static TFLSet* entrySetOfClass;

private:
    std::array<TSwitch*, kElements> elements_{};
    QLabel* captionLabel_;
    int switchQty_ = 2;
    int mode_ = kXor;
    int orientation_ = kHorz;
    int pressedIndex_ = 0;
    int captionHeight_ = 0;
};

// Built-in texts of the class ("upxswitch.*", its menu caption).
QString SwitchText(std::string_view key);

// The class's section and insert-menu entry (switch_bar_section.cpp).
extern const TInstrumentRegistration kSwitchRegistration;
