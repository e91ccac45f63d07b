/*
 * Two rows that let the user pick a value instead of typing it. Refresh reads the bound getter
 * into the control, and a user's change goes straight to the setter on the shown object, so
 * neither row overrides Apply.
 */
#include "panel/edit/ee_entries.h"

#include "panel/edit/property_texts.h"

#include <QCheckBox>
#include <QComboBox>

// The choice entries: a check box and a combo box.

TEEEAuswahlFeld::TEEEAuswahlFeld(QWidget* parent) : TEEEintrag(parent), box_(NewCheck(145, 200)) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    OnClicked(box_, acc_);
}

void TEEEAuswahlFeld::SetCheckCaption(const QString& caption) {
    box_->setText(caption.isEmpty() ? PropertyText("upropertyeditor.seeactive") : caption);
}

void TEEEAuswahlFeld::Refresh(TFLObject& obj) {
    ShowBool(box_, acc_, obj);
}

TEEEAuswahlbox::TEEEAuswahlbox(QWidget* parent) : TEEEintrag(parent), combo_(new QComboBox(this)) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    combo_->setGeometry(kEditX, kControlTop - 1, 220, kRowHeight + 2);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        TFLObject* obj = Target();
        // Filling the box also emits this signal; without filling_, a mere refresh would write
        // back to the object.
        if (filling_ || index < 0 || !obj || !acc_.set)
            return;
        int v = index;
        acc_.set(*obj, AccessIndex(), v);
        AfterSet(*obj);
    });
}

void TEEEAuswahlbox::SetItems(const QStringList& items) {
    filling_ = true;
    const int index = combo_->currentIndex();
    combo_->clear();
    combo_->addItems(items);
    // Adding items to an empty box selects the first, so the old index is restored, -1 included.
    // Index 3 with three new items becomes -1, no selection.
    combo_->setCurrentIndex(index < combo_->count() ? index : -1);
    filling_ = false;
}

void TEEEAuswahlbox::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    int v = -1;
    acc_.get(obj, AccessIndex(), v);
    filling_ = true;
    combo_->setCurrentIndex(v >= 0 && v < combo_->count() ? v : -1);
    filling_ = false;
}
