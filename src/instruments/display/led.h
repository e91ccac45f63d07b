#pragma once
// The single lamps: the LED, whose colour the input value picks from a table, and the blink LED,
// which flashes for a set on-time whenever a value above 0 arrives.
#include "panel/element.h"
#include "codec/entries.h"
#include <QLabel>
#include <QTimer>
#include <array>
#include <atomic>

class TSheet;

// Each of the three 8-bit channels multiplied by factor (0 <= factor < 1) and truncated.
TColor ScaleColor(TColor color, double factor);

// Built-in texts of the three lamp instruments ("upxled.*", "upxblinkled.*", "upxmultiled.*",
// menu captions).
QString LedText(std::string_view key);

// Shared by the LED and the blink LED: the whole face inside the frame is the lamp (the frame
// fill) with a centred grey caption over it showing name and formula.
class TPXLampBase : public TPXElement {
    Q_OBJECT
public:
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;

    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    QLabel* CaptionLabel() const { return caption_; }
    // The colour the lamp shows now.
    TColor LampColor() const { return BackColor(); }

protected:
    explicit TPXLampBase(QWidget* owner);
    // Fills the face with color (repaints only on a change).
    void Fill(TColor color);

private:
    bool showName_ = false;
    bool showSource_ = false;
    QLabel* caption_;
};

class TPXled : public TPXLampBase {
    Q_OBJECT
public:
    static constexpr int kColors = 10;
    static constexpr const char* kSection = "PXLED";
    static inline TFLSet* entrySetOfClass = nullptr;
    // The file entries "ledColor1".."ledColor10" (index 0 unused), whose save flags follow colorQty.
    static inline std::array<TFLEintrag*, kColors + 1> colorEntries{};

    explicit TPXled(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    TPXElement* Duplicate() override;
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
    void SwitchColorEntries() const;

    std::array<TColor, kColors + 1> colors_;
    int colorQty_ = 1;
};

class TPXBlinkLED : public TPXLampBase {
    Q_OBJECT
public:
    enum TState { kIdle = 0, kOn = 1, kPause = 2 };
    static constexpr double kMinOnTime = 0.1;
    static constexpr double kMaxOnTime = 10000;
    static constexpr const char* kSection = "PXBLINKLED";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXBlinkLED(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    // Receive thread: a value above 0 while connected starts a flash or is stored for the next.
    void SetValue(double value) override;
    void StreamStart() override;
    void StreamStop() override;
    void Trigger(int argument) override;
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override; // led_listing.cpp

    void GetLightColor(uint32_t& v) const { v = light_; }
    void SetLightColor(uint32_t& v); // also derives the dark colour
    void GetDarkColor(uint32_t& v) const { v = dark_; }
    void SetDarkColor(uint32_t& v);
    void GetOnTime(double& v) const { v = onTime_; }
    void SetOnTime(double& v); // clamped to 0.1..10000 s

    // The flash timer's tick: on -> pause; pause -> on for a stored trigger, else idle.
    void FlashTick();

    int State() const { return state_.load(); }
    bool StoredTrigger() const { return stored_.load(); }
    QTimer& FlashTimer() { return timer_; }

private:
    TColor light_ = 0x00FF00;
    TColor dark_;
    double onTime_ = 0.5;
    // Read by the receive thread, changed on the GUI thread.
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stored_{false};
    QTimer timer_;
};
