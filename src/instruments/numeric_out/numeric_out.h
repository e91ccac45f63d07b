#pragma once
// The numeric out: sends a typed number as an "F" command.
#include "instruments/common/edit_send.h"

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the numeric out ("upxnumericout.*", its menu caption).
QString NumericOutText(std::string_view key);

class TPXNumericOut : public TEditSendBase {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXNUMERICOUT";

    explicit TPXNumericOut(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);
    TEEListing* GetListing() override;
    void Send() override;
    void ResetValue() override; // value 0; the edit text stays

    // The key filter: digits, "-" and backspace always; "," "." "e" "E" unless intOnly.
    bool AcceptsKey(const QKeyEvent& key) const;

    void GetUnit(std::string& v) const { v = unit_; }
    void SetUnit(std::string& v);
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void SetShowUnit(bool& v);
    void GetIntOnly(bool& v) const { v = intOnly_; }
    void SetIntOnly(bool& v) { intOnly_ = v; }

    QLabel* UnitLabel() const { return unitLabel_; }

    static TFLSet* entrySetOfClass;

protected:
    int UnitWidth() const override;
    void PlaceUnit(const QRect& area) override;

private:
    QLabel* unitLabel_;
    std::string unit_;
    bool showUnit_ = false;
    bool intOnly_ = false;
};

// The class's section and insert-menu entry (numeric_out_section.cpp).
extern const TInstrumentRegistration kNumericOutRegistration;
