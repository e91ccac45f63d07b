/*
 * Two panel elements that present their content through QLabel widgets. Their settings are reached
 * through Get/Set pairs that pass the value by reference, a uniform shape that lets the property
 * listings bind them directly as member pointers. Each class also offers a section name and a
 * static Factory, which the start-up registration hands on as a plain function pointer.
 */
#pragma once
// The numeric display and the text label: the two simple read-only instruments.
#include "panel/element.h"
#include <QFont>
#include <QLabel>

class TSheet;

class TPXNumericDisp : public TPXElement {
    Q_OBJECT
public:
    static constexpr int kMaxUnit = 10;
    static constexpr const char* kSection = "PXNUMERICDISP";
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXNumericDisp(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void UpdateCaption() override;
    // A new source goes through the same caption update as any other change, so what the caption
    // shows of the source cannot go stale.
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override; // numeric_display_listing.cpp

    void GetUnit(std::string& v) const { v = unit_; }
    // The non-const reference means callers need a named variable, not a temporary, and it allows
    // a setter to change the caller's value.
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
    // The font has no field of its own: it lives in the value label, so setting that label's font
    // directly also changes what is reported here.
    void GetFont(QFont& v) const { v = valueLabel_->font(); }
    void SetFont(QFont& v);

    QLabel* ValueLabel() const { return valueLabel_; }
    QLabel* NameLabel() const { return nameLabel_; }

private:
    std::string unit_;
    bool showName_ = false;
    bool showSource_ = false;
    bool showUnit_ = false;
    int decimal_ = 2;
    bool fixedDecimal_ = false;
    // Neither label pointer has an initialiser, so the constructor must set both; GetFont
    // dereferences this one unchecked.
    QLabel* valueLabel_;
    QLabel* nameLabel_;
};

class TPXRemoteLabel : public TPXElement {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXREMOTELABEL";
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXRemoteLabel(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void PanelResize(QObject* sender) override;
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override; // numeric_display_listing.cpp

    void GetFont(QFont& v) const { v = label_->font(); }
    void SetFont(QFont& v);

    QLabel* Label() const { return label_; }

private:
    // Holds the element's font as well as its text widget, and must be set by the constructor
    // before GetFont is called.
    QLabel* label_;
};

// Built-in texts of the two classes ("upxnumericdisp.*", "upxremotelabel.*", menu captions).
QString NumericDisplayText(std::string_view key);
