#pragma once
// The button: sends a fixed value on each click, or 1 on press and 0 on release.
#include "codec/entries.h"
#include "instruments/common/output_common.h"
#include <QPushButton>

class TFLEintrag;
class TSheet;
struct TInstrumentRegistration;

class TPXButton : public TCaptionedOutput {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXBUTTON";
    enum TMode { kStandard = 0, kDoubleNotify = 1, kFreeText = 2, kFreeNumber = 3 };

    explicit TPXButton(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    // Formula edits re-caption only while the formula is shown, so a new button keeps its
    // "Start" caption.
    void UpdateCaption() override;
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override;

    // Sends "#" + output channel + payload + ";" by the send rule and shows the outcome.
    void Send(const std::string& payload);

    // The name-show flag under the name of its file key "showDenom".
    void GetShowDenom(bool& v) const { GetShowName(v); }
    void SetShowDenom(bool& v) { SetShowName(v); }
    // The getter also switches the freeText/freeNumber file entries to the mode, since the
    // writer reads the mode just before it reaches them.
    void GetMode(int& v) const;
    void SetMode(int& v);
    void GetFreeText(std::string& v) const { v = freeText_; }
    void SetFreeText(std::string& v) { freeText_ = v; }
    void GetFreeNumber(double& v) const { v = freeNumber_; }
    void SetFreeNumber(double& v) { freeNumber_ = v; }
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    QPushButton* Button() const { return button_; }
    int Mode() const { return mode_; }

    // Class-wide: the entry set of the section.
    static TFLSet* entrySetOfClass;

protected:
    // Enter on the focused button clicks it (a push button outside a dialog only takes Space).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pressed();
    void Released();
    void Clicked();

    QPushButton* button_;
    int mode_ = kStandard;
    std::string freeText_;
    double freeNumber_ = 0;
};

// Built-in texts of the class ("upxbutton.*", its menu caption).
QString ButtonText(std::string_view key);

// The class's section and insert-menu entry (button_section.cpp).
extern const TInstrumentRegistration kButtonRegistration;
