#pragma once
// The multi-LED: a row of 2 to 32 lamps showing the rounded input value in binary, least
// significant bit on the right.
#include "codec/entries.h"
#include "panel/element.h"
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the multi-LED ("upxmultiled.*", its menu caption).
QString MultiLedText(std::string_view key);

// The row of lamps. Paints into an off-screen buffer and copies it in one step.
class TLEDBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinBits = 2;
    static constexpr int kMaxBits = 32;
    static constexpr int kGap = 2;

    explicit TLEDBar(QWidget* parent);

    void SetValue(int32_t value);
    int32_t Value() const { return value_; }
    void SetBits(int bits) { bits_ = bits; }
    int Bits() const { return bits_; }

    TColor gapColor = 0xC0C0C0;
    TColor lightColor = 0xFFFFFF;
    TColor darkColor = 0x808080;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int bits_ = 8;
    int32_t value_ = 0;
    QPixmap buffer_;
};

class TPXMultiLED : public TPXElement {
    Q_OBJECT
public:
    static constexpr TColor kLight = 0x11BCEE; // amber
    static constexpr const char* kSection = "PXMultiLED";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXMultiLED(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void SetValue(double value) override; // then shows the value on the GUI thread
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void Trigger(int argument) override;
    void SetFrameColor(TColor color) override;
    TEEListing* GetListing() override; // led_listing.cpp

    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v) { SetShowFlag(showName_, v); }
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v) { SetShowFlag(showSource_, v); }
    void GetShowValue(bool& v) const { v = showValue_; }
    void SetShowValue(bool& v) { SetShowFlag(showValue_, v); }
    void GetBits(int& v) const { v = bar_->Bits(); }
    void SetBits(int& v); // clamped to 2..32
    void GetLightColor(uint32_t& v) const { v = bar_->lightColor; }
    void SetLightColor(uint32_t& v); // also derives the dark colour
    void GetDarkColor(uint32_t& v) const { v = bar_->darkColor; }
    void SetDarkColor(uint32_t& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    TLEDBar* Bar() const { return bar_; }
    QLabel* CaptionLabel() const { return caption_; }
    QLabel* ValueLabel() const { return valueLabel_; }
    // Height of the caption line (the text height of the caption font).
    int LabelHeight() const;
    // The value reduced as the row shows it: rounded (halves to even), lowest 32 bits.
    static int32_t Reduce(double value);

private:
    void SetShowFlag(bool& flag, bool on);
    bool AnyCaption() const { return showName_ || showSource_ || showValue_; }

    bool showName_ = false;
    bool showSource_ = false;
    bool showValue_ = false;
    QLabel* caption_;
    QLabel* valueLabel_;
    TLEDBar* bar_;
};

// The class's section and insert-menu entry (multi_led_section.cpp).
extern const TInstrumentRegistration kMultiLedRegistration;
