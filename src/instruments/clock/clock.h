#pragma once
// The clocked output: while connected, sends the value of its formula on a timer, evaluated at
// the moment of sending.
#include "panel/element.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <cstdint>

class TSheet;
struct TInstrumentRegistration;
class TSubElement;

class TPXClock : public TPXElement {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXCLOCK";
    static constexpr double kMinInterval = 0.1;     // seconds
    static constexpr double kMaxInterval = 2592000; // 30 days

    explicit TPXClock(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    // Starts the timer if both formulas compiled, and sends once at once.
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override;
    void ShowCompileState() override;
    void LanguageChanged() override;

    // One send: evaluates the value formula under the decoder lock and sends the result.
    void SendNow();

    void GetInSource(std::string& v) const;
    void SetInSource(std::string& v);
    void GetInterval(double& v) const { v = interval_; }
    void SetInterval(double& v); // clamped to 0.1 .. 2592000 s, also in v
    void GetShowDenom(bool& v) const { v = showDenom_; }
    void SetShowDenom(bool& v);
    void GetShowInSource(bool& v) const { v = showInSource_; }
    void SetShowInSource(bool& v);
    void GetShowOutSource(bool& v) const { v = showOutSource_; }
    void SetShowOutSource(bool& v);
    void GetShowAnim(bool& v) const { v = showAnim_; }
    void SetShowAnim(bool& v) { showAnim_ = v; }
    // Not stored in project files.
    void GetShowValue(bool& v) const { v = showValue_; }
    void SetShowValue(bool& v);
    void GetDecimal(int& v) const { v = decimal_; }
    void SetDecimal(int& v);
    void GetFixedDecimal(bool& v) const { v = fixedDecimal_; }
    void SetFixedDecimal(bool& v);

    TPXElement* FormulaElement() const;
    // The send period in milliseconds (interval in seconds x 1000, rounded).
    int64_t IntervalMs() const { return intervalMs_; }
    bool Running() const { return running_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* FormulaLabel() const { return formulaLabel_; }
    QLabel* ValueLabel() const { return valueLabel_; }
    QLabel* OutputLabel() const { return outputLabel_; }

    static TFLSet* entrySetOfClass;

private:
    void Tick();
    void ArmTimer();
    void ShowValue();

    TSubElement* formula_;
    QLabel* nameLabel_;
    QLabel* formulaLabel_;
    QLabel* valueLabel_;
    QLabel* outputLabel_;
    QLabel* picture_;
    QTimer timer_;
    // A QTimer holds at most about 24.8 days; longer periods are waited out in steps up to
    // this deadline.
    QElapsedTimer since_;
    int64_t nextDue_ = 0;
    double interval_ = 1;
    int64_t intervalMs_ = 1000;
    bool running_ = false;
    bool showDenom_ = true;
    bool showInSource_ = true;
    bool showOutSource_ = true;
    bool showAnim_ = true;
    bool showValue_ = false;
    int decimal_ = 20;
    bool fixedDecimal_ = false;
    double lastSent_ = 0;
};

// Built-in texts of the class ("upxclock.*", its menu caption).
QString ClockText(std::string_view key);

// The class's section and insert-menu entry (clock_section.cpp).
extern const TInstrumentRegistration kClockRegistration;
