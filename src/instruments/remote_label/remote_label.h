#pragma once
// The remote label: shows the text received on the channel of its formula.
#include "panel/element.h"
#include <QFont>
#include <QLabel>
#include <string>

class TSheet;
struct TInstrumentRegistration;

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
    void LanguageChanged() override;
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override; // remote_label_listing.cpp

    void GetFont(QFont& v) const { v = label_->font(); }
    void SetFont(QFont& v);

    QLabel* Label() const { return label_; }

private:
    std::string emptyText_; // the placeholder set last, in the language of that moment
    QLabel* label_;
};

// Built-in texts of the remote label ("upxremotelabel.*", its menu caption).
QString RemoteLabelText(std::string_view key);

// The class's section and insert-menu entry (remote_label_section.cpp).
extern const TInstrumentRegistration kRemoteLabelRegistration;
