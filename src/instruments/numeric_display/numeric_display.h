#pragma once
// The numeric display: the number its formula yields, with name, formula and unit before it.
#include "instruments/common/elided_label.h"
#include "panel/element.h"
#include <QFont>
#include <QLabel>

class TSheet;
struct TInstrumentRegistration;

class TPXNumericDisp : public TPXElement {
    Q_OBJECT
public:
    static constexpr int kMaxUnit = 10;
    static constexpr int kTextMargin = 3;       // inside the frame, left and right
    static constexpr int kGap = 4;              // between name and value
    static constexpr qreal kMinValuePoints = 5; // a value is not shrunk below this
    static constexpr const char* kSection = "PXNUMERICDISP";
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXNumericDisp(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override; // numeric_display_listing.cpp
    void TakeNewDefaults() override;   // a new display rounds

    void GetUnit(std::string& v) const { v = unit_; }
    void SetUnit(std::string& v); // cut to 10 characters
    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void SetShowUnit(bool& v);
    void GetDecimal(int& v) const { v = decimal_; }
    void SetDecimal(int& v);
    void GetFixedDecimal(bool& v) const { v = fixedDecimal_; }
    void SetFixedDecimal(bool& v);
    // Round the last decimal shown (half away from zero) instead of cutting the digits after it.
    void GetRound(bool& v) const { v = round_; }
    void SetRound(bool& v);
    void GetFont(QFont& v) const { v = valueLabel_->font(); }
    void SetFont(QFont& v);

    TElidedLabel* ValueLabel() const { return valueLabel_; }
    QLabel* NameLabel() const { return nameLabel_; }
    // The whole name text ("Name=Formel="), of which the name label shows what fits.
    QString Caption() const { return caption_; }

private:
    std::string unit_;
    bool showName_ = false;
    bool showSource_ = false;
    bool showUnit_ = false;
    int decimal_ = 2;
    bool fixedDecimal_ = false;
    bool round_ = false;       // what a file without the key means
    TElidedLabel* valueLabel_; // draws a value that is too wide smaller
    QLabel* nameLabel_;
    int laidOutValueWidth_ = -1; // the value's width at the last layout
    QString caption_;            // the whole name text, before it is cut to the space
};

// Built-in texts of the numeric display ("upxnumericdisp.*", its menu caption).
QString NumericDisplayText(std::string_view key);

// The class's section and insert-menu entry (numeric_display_section.cpp).
extern const TInstrumentRegistration kNumericDisplayRegistration;
