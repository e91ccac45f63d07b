#pragma once
// The in/out channel: each value that reaches its input formula is computed and forwarded at
// once to its output channel, numbers as "F" and texts as "S" commands.
#include "panel/element.h"
#include <QLabel>
#include <atomic>

class TSheet;
struct TInstrumentRegistration;
class TSubElement;

class TPXInOut : public TPXElement {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXINOUT";

    explicit TPXInOut(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    // Deliveries (receive thread, under the decoder lock): store, then forward without taking
    // the lock again; animations are posted to the run page.
    void SetValue(double value) override;
    void SetValueStr(const std::string& text) override;
    // Restores the initial value without forwarding it: clearing values sends nothing.
    void ResetValue() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override;
    void ShowCompileState() override;
    void setVisible(bool visible) override;

    void GetOutSource(std::string& v) const;
    void SetOutSource(std::string& v);
    void GetShowDenom(bool& v) const { v = showDenom_; }
    void SetShowDenom(bool& v);
    void GetShowAnim(bool& v) const { v = showAnim_; }
    void SetShowAnim(bool& v) { showAnim_ = v; }

    TPXElement* OutputElement() const;
    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* InputLabel() const { return inputLabel_; }
    QLabel* OutputLabel() const { return outputLabel_; }

    static TFLSet* entrySetOfClass;

private:
    bool Animate() const;
    void Forward(char type, std::string_view value, bool animate);

    TSubElement* out_;
    QLabel* nameLabel_;
    QLabel* inputLabel_;
    QLabel* outputLabel_;
    QLabel* arrow_;
    bool showDenom_ = true;
    std::atomic<bool> showAnim_{false};
    // Mirrors the widget's own visibility for the receive threads, which must not read
    // widget state; the run page checks the sheet when the animation request arrives.
    std::atomic<bool> shown_{false};
};

// Built-in texts of the class ("upxinout.*", its menu caption).
QString InOutText(std::string_view key);

// The class's section and insert-menu entry (in_out_section.cpp).
extern const TInstrumentRegistration kInOutRegistration;
