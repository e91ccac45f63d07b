#pragma once
// The button: sends a fixed value on each click, or 1 on press and 0 on release.
#include "panel/element.h"
#include "project/codec/entries.h"
#include <QPushButton>

class TFLEintrag;
class TSheet;

class TPXButton : public TPXElement {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXBUTTON";
    enum TMode { kStandard = 0, kDoubleNotify = 1, kFreeText = 2, kFreeNumber = 3 };

    explicit TPXButton(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateCaption() override;
    // A shown formula follows its edits (a new button keeps its "Start" caption otherwise).
    void SourceChanged() override {
        if (showSource_)
            UpdateCaption();
    }
    void PanelResize(QObject* sender) override;
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override;

    // Sends "#" + output channel + payload + ";" by the send rule and shows the outcome.
    void Send(const std::string& payload);

    void GetShowDenom(bool& v) const { v = showDenom_; }
    void SetShowDenom(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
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

    // Class-wide: the entry set and the two mode-dependent entries of the section.
    static TFLSet* entrySetOfClass;
    static TFLEintrag* freeTextEntry;
    static TFLEintrag* freeNumberEntry;

private:
    void SwitchModeEntries() const;
    void Pressed();
    void Released();
    void Clicked();

    QPushButton* button_;
    bool showDenom_ = false;
    bool showSource_ = false;
    int mode_ = kStandard;
    std::string freeText_;
    double freeNumber_ = 0;
};
