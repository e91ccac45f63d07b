/*
 * Carries numbers between the edits of a property row and the bound object. Refresh reads a value
 * through its getter and shows it as text; an edit reported through OnEdited is parsed, handed to
 * the setter and followed by AfterSet. Both directions share two helpers that pick the real or
 * integer conversion by value type. Text that does not parse leaves the object unchanged.
 */
#include "panel/edit/ee_entries.h"

#include "protocol/number_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <type_traits>

// The number entries: one integer or real field, and two values in one row.

namespace {

template <class V> QString FormatValue(V v) {
    if constexpr (std::is_same_v<V, double>)
        return QString::fromStdString(FormatNumber(v));
    else
        return QString::number(v);
}

template <class V> bool ParseValue(const QString& text, V& v) {
    // Decided at compile time, since a plain if would make the compiler check both Parse calls
    // against either value type.
    if constexpr (std::is_same_v<V, double>)
        return TFLEReal::Parse(text.toStdString(), v);
    else
        return TFLEInteger::Parse(text.toStdString(), v);
}

} // namespace

template <class V>
TEEENumFeld<V>::TEEENumFeld(QWidget* parent) : TEEEintrag(parent), edit_(NewEdit(kEditX, 220)) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
}

template <class V> void TEEENumFeld<V>::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    V v{};
    acc_.get(obj, AccessIndex(), v);
    edit_->setText(FormatValue(v));
}

template <class V> void TEEENumFeld<V>::Apply(TFLObject& obj) {
    V v{};
    // Without a setter the text is not even parsed.
    if (!acc_.set || !ParseValue(edit_->text(), v))
        return; // the typed text stays until the next refresh
    acc_.set(obj, AccessIndex(), v);
    AfterSet(obj);
}

// The member bodies exist only in this source file, so a field of another value type needs its own
// line here or it will not link.
template class TEEENumFeld<int32_t>;
template class TEEENumFeld<double>;

template <class V>
TEEETwoValues<V>::TEEETwoValues(QWidget* parent, bool pair) : TEEEintrag(parent), pair_(pair) {
    if (pair) {
        caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
        label_[0] = NewLabel(kEditX, kCaptionY, 45);
        edit_[0] = NewEdit(185, 60);
        label_[1] = NewLabel(252, kCaptionY, 45);
        edit_[1] = NewEdit(297, 60);
    } else {
        // One label is both the row caption and the caption of the first field. The first edit
        // covers 120 to 180, the second label 200 to 293, and the second edit starts at 295.
        caption_ = label_[0] = NewLabel(kCaptionX, kCaptionY, 108);
        edit_[0] = NewEdit(120, 60);
        label_[1] = NewLabel(200, kCaptionY, 93);
        edit_[1] = NewEdit(295, 60);
    }
    // Each edit writes its own value only; i is captured by value because the handler outlives the
    // loop.
    for (int i = 0; i < 2; ++i)
        this->OnEdited(edit_[i], [this, i](TFLObject& obj) { ApplyField(obj, i); });
}

template <class V> void TEEETwoValues<V>::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

template <class V> void TEEETwoValues<V>::SetFieldCaptions(const QString& first, const QString& second) {
    if (pair_) {
        label_[0]->setText(first);
        label_[1]->setText(second);
        // Each field follows its caption, so a longer word ("Value Y") is not covered; the
        // fields give way down to a usable width.
        const QFontMetrics fm(label_[0]->font());
        const int w0 = std::max(45, fm.horizontalAdvance(first) + 6);
        const int w1 = std::max(45, fm.horizontalAdvance(second) + 6);
        constexpr int kGap = 7, kRight = kWidth - 23;
        // The edits share equally what the captions leave. With 200 pixels between kEditX and
        // kRight and captions of 60 and 45, each gets (200 - 60 - 45 - 7) / 2 = 44.
        const int field = std::clamp((kRight - kEditX - w0 - w1 - kGap) / 2, 40, 60);
        label_[0]->setGeometry(kEditX, kCaptionY, w0, label_[0]->height());
        edit_[0]->setGeometry(kEditX + w0, kControlTop, field, kRowHeight);
        const int x1 = kEditX + w0 + field + kGap;
        label_[1]->setGeometry(x1, kCaptionY, w1, label_[1]->height());
        edit_[1]->setGeometry(x1 + w1, kControlTop, field, kRowHeight);
    } else {
        // The first field already has its text from SetCaption, so the first argument names the
        // second field here.
        label_[1]->setText(first);
    }
}

template <class V> void TEEETwoValues<V>::Refresh(TFLObject& obj) {
    for (int i = 0; i < 2; ++i) {
        if (!acc_[i].get)
            continue;
        V v{};
        acc_[i].get(obj, AccessIndex(), v);
        edit_[i]->setText(FormatValue(v));
    }
}

template <class V> void TEEETwoValues<V>::Apply(TFLObject& obj) {
    ApplyField(obj, 0);
    ApplyField(obj, 1);
}

template <class V> void TEEETwoValues<V>::ApplyField(TFLObject& obj, int i) {
    V v{};
    if (!acc_[i].set || !ParseValue(edit_[i]->text(), v))
        return;
    acc_[i].set(obj, AccessIndex(), v);
    AfterSet(obj);
}

template <class V> void TEEETwoValues<V>::EnableControls(unsigned mask) {
    // Mask 1 enables only the first edit, 2 only the second, 3 both.
    for (int i = 0; i < 2; ++i)
        edit_[i]->setEnabled(mask & (1u << i));
}

template class TEEETwoValues<int32_t>;
template class TEEETwoValues<double>;
