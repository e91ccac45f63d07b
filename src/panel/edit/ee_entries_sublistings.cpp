/*
 * Rows whose button replaces the shown listing with a sub-listing, passing the row's index so that
 * the sub-listing's entries work on the same numbered item. One kind is just a caption and a
 * button; the other also edits a formula and a colour in place. Opening needs both a linked
 * sub-listing and a current object, otherwise the click does nothing.
 */
#include "panel/edit/ee_entries.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/edit/ee_entry_dialogs.h"
#include "panel/edit/ee_host.h"

#include <QLineEdit>
#include <QToolButton>
#include <string>

// The entries that open a sub-listing.

TEEESubLister::TEEESubLister(QWidget* parent) : TEEEintrag(parent), button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, 300);
    connect(button_, &QToolButton::clicked, this, &TEEESubLister::Open);
}

void TEEESubLister::Open() {
    if (sub_ && Target())
        Host()->OpenSubListing(sub_, AccessIndex());
}

TEEEEingColSub::TEEEEingColSub(QWidget* parent)
    : TEEEintrag(parent), edit_(NewEdit(kEditX, 90)), swatch_(new TEEColorSwatch(this)),
      button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    swatch_->setGeometry(235, kControlTop, 90, kRowHeight);
    // Without this Qt would not paint the row in the window colour set next.
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, ToQColor(TEEEEingang::kInputColor)}});
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
    connect(button_, &QToolButton::clicked, this, &TEEEEingColSub::Open);
    connect(swatch_, &TEEColorSwatch::clicked, this, [this] {
        TFLObject* obj = Target();
        uint32_t c = swatch_->Color();
        // The object can change or be destroyed while the dialog is open, so the target is
        // compared again before obj is used.
        if (obj && EntryColorDialog()(window(), c) && Target() == obj)
            ChooseColor(*obj, c);
    });
}

// The index is read here, so it must be set before the caption: "Eingang" with index 3 becomes
// "Eingang 3".
void TEEEEingColSub::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption + " " + QString::number(AccessIndex()));
}

void TEEEEingColSub::Refresh(TFLObject& obj) {
    // Formula and colour are bound separately; one without a getter keeps what it shows.
    if (formula_.get) {
        std::string s;
        formula_.get(obj, AccessIndex(), s);
        edit_->setText(QString::fromStdString(s));
    }
    if (color_.get) {
        uint32_t c = 0;
        color_.get(obj, AccessIndex(), c);
        swatch_->SetColor(c);
    }
}

void TEEEEingColSub::Apply(TFLObject& obj) {
    if (!formula_.set)
        return;
    std::string s = edit_->text().toStdString();
    formula_.set(obj, AccessIndex(), s);
    AfterSet(obj);
}

void TEEEEingColSub::ChooseColor(TFLObject& obj, uint32_t color) {
    swatch_->SetColor(color);
    if (!color_.set)
        return;
    color_.set(obj, AccessIndex(), color);
    AfterSet(obj);
}

void TEEEEingColSub::Open() {
    if (sub_ && Target())
        Host()->OpenSubListing(sub_, AccessIndex());
}
