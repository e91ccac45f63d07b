#pragma once
// The string send: sends the typed text as an "S" command.
#include "instruments/common/edit_send.h"

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the string send ("upxstringsend.*", its menu caption).
QString StringSendText(std::string_view key);

class TPXStringSend : public TEditSendBase {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXSTRINGSEND";

    explicit TPXStringSend(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);
    TEEListing* GetListing() override;
    void Send() override;

    void GetEditBackColor(TColor& v) const { v = editBackColor_; }
    void SetEditBackColor(TColor& v);

    static TFLSet* entrySetOfClass;

protected:
    void PlaceEdit(const QRect& area) override;

private:
    QWidget* editBack_;
    TColor editBackColor_ = 0x707070;
};

// The class's section and insert-menu entry (string_send_section.cpp).
extern const TInstrumentRegistration kStringSendRegistration;
