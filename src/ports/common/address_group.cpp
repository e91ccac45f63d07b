/*
 * Builds an address and port group and a note label at fixed positions, and fits a note's height
 * to its text so that the caller can stack what follows.
 */
#include "ports/common/address_group.h"

#include "panel/plain_text.h"

#include <QLabel>
#include <QLineEdit>

namespace settings_parts {

QGroupBox* AddressGroup(QWidget* parent, TKeyedTexts& texts, std::string_view titleKey,
                        std::string_view labelKey, QWidget* addressField, QLineEdit*& portEdit) {
    auto* g = new QGroupBox(parent);
    g->setGeometry(0, 0, TFilterGroup::kInactiveWidth, kGroupHeight);
    texts.Add(g, titleKey);
    auto* l = NewPlainLabel(g);
    l->setGeometry(12, 24, 246, 20);
    texts.Add(l, labelKey);
    // The group becomes the parent of the caller's field and thus deletes it with itself; portEdit
    // hands back a field the group owns as well.
    addressField->setParent(g);
    addressField->setGeometry(12, 46, 170, kRowHeight);
    portEdit = new QLineEdit(g);
    portEdit->setGeometry(188, 46, 70, kRowHeight);
    return g;
}

QLabel* Note(QWidget* parent, int top) {
    auto* n = NewPlainLabel(parent);
    n->setWordWrap(true);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setGeometry(2, top, TFilterGroup::kActiveWidth, kNoteHeight);
    return n;
}

// Call it again after the text changes. A note 32 high at top 100 returns 140, gap included.
int Fit(QLabel* note, int top) {
    const int height = note->heightForWidth(TFilterGroup::kActiveWidth);
    note->setGeometry(2, top, TFilterGroup::kActiveWidth, height);
    return top + height + kGap;
}
} // namespace settings_parts
