#pragma once
// The blink LED, which flashes for a set on-time whenever a value above 0 arrives.
#include "instruments/common/lamp.h"
#include <QTimer>
#include <atomic>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the blink LED ("upxblinkled.*", its menu caption).
QString BlinkLedText(std::string_view key);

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
    TEEListing* GetListing() override; // blink_led_listing.cpp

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

// The class's section and insert-menu entry (blink_led_section.cpp).
extern const TInstrumentRegistration kBlinkLedRegistration;
