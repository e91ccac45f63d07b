#pragma once
// The LED, whose colour the input value picks from a table.
#include "instruments/common/lamp.h"
#include <array>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the LED ("upxled.*", its menu caption).
QString LedText(std::string_view key);

class TPXled : public TPXLampBase {
    Q_OBJECT
public:
    static constexpr int kColors = 10;
    static constexpr const char* kSection = "PXLED";
    static inline TFLSet* entrySetOfClass = nullptr;
    // The file entries "ledColor1".."ledColor10" (index 0 unused), whose save flags follow colorQty.

    explicit TPXled(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    TEEListing* GetListing() override; // led_listing.cpp

    void GetColorQty(int& v) const; // also switches the colour entries' save flags
    void SetColorQty(int& v);       // clamped to 1..10
    void GetDarkColor(uint32_t& v) const { v = colors_[0]; }
    void SetDarkColor(uint32_t& v) { StoreColor(0, v); }
    // index 1..10
    void GetLightColor(int index, uint32_t& v) const;
    void SetLightColor(int index, uint32_t& v);

    int ColorQty() const { return colorQty_; }
    TColor Color(int index) const { return colors_[size_t(index)]; }
    // The table index the value picks with colorQty light colours in use.
    static int ColorIndex(double value, int colorQty);

private:
    void StoreColor(int index, TColor color);

    std::array<TColor, kColors + 1> colors_;
    int colorQty_ = 1;
};

// The class's section and insert-menu entry (led_section.cpp).
extern const TInstrumentRegistration kLedRegistration;
