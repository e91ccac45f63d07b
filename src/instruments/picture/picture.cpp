/*
 * Shows one picture out of a numbered set, chosen by the instrument's input value, or hides the
 * instrument at value 0. UpdateDisplay turns the value into an index, and SelectPicture swaps the
 * visible image control. Pictures are loaded against a shared memory budget, and each image
 * control holds the lease for its share. Sizing runs both ways: SizeImage fits a control to the
 * panel, while AdjustSize fits the instrument to the picture in the modes that ask for it.
 */
#include "instruments/picture/picture.h"

#include "codec/file_load.h"
#include "codec/file_names.h"
#include "panel/edit/edit_state.h"
#include "panel/edit/property_editor.h"
#include "panel/fl_font.h"
#include "panel/image_file.h"
#include "panel/instrument_class.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/trace.h"
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxpicture.spictitel", "Bildanzeige"},
    {"upxpicture.spicmodus", "Bildmodus"},
    {"upxpicture.spicmfit", "Einpassen"},
    {"upxpicture.spicmstretch", "Strecken"},
    {"upxpicture.spicmfixedwidth", "Feste Breite"},
    {"upxpicture.spicmfixedheight", "Feste Höhe"},
    {"upxpicture.spicmorigsize", "Originalgröße"},
    {"upxpicture.spicpicqty", "Anzahl Bilder"},
    {"upxpicture.spicfile", "Bilddatei"},
    {"upxpicture.spicinitval", "Anfangswert"},
    {"upxpicture.spicdescr",
     "Die Bildanzeige zeigt Bilder im Format PNG, BMP und JPG. Bis zu 10 Bilder können eingestellt "
     "werden; jedes hat einen Index 1, 2, 3 ... und wird über den Eingang gewählt. 0 blendet die "
     "Anzeige aus, 1 zeigt Bild 1. Zwischenwerte werden auf den nächsten Index aufgerundet. Bleibt der "
     "Eingang frei, zeigt die Anzeige ein statisches Bild."},
    {"tmainform.menuitem_pxpicture.caption", "Bildanzeige"},
};

constexpr TColor kCaptionGreen = 0x00FF00;
// A value counts as above a threshold only beyond this tolerance.
constexpr double kTolerance = 0.000001;

// Nearest whole number, halves to the even neighbour, kept within a range a widget can take.
int RoundToInt(double x) {
    // True for NaN alone, which has no defined conversion to int.
    if (!(x == x))
        return 0;
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(x, -1e6, 1e6)));
}
} // namespace

QString PictureText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- image control ----

TPictureImage::TPictureImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The scaled copy belongs to the old picture and has to go first. imageBytes_ notes what the lease
// covers for the picture alone, so paintEvent can add the scaled copy to it and later go back to
// this figure.
void TPictureImage::SetImage(QImage image, TImageLease lease) {
    cache_ = QPixmap();
    image_ = std::move(image);
    lease_ = std::move(lease);
    imageBytes_ = lease_.Bytes();
    update();
}

void TPictureImage::SetModes(bool proportional, bool stretch) {
    if (proportional_ == proportional && stretch_ == stretch)
        return;
    proportional_ = proportional;
    stretch_ = stretch;
    update();
}

// Proportional mode shrinks but does not enlarge: in a 100x100 control a 200x100 picture becomes
// 100x50, while a 50x50 one keeps its size in the top left corner. Stretch takes precedence and
// ignores the aspect ratio.
QRect TPictureImage::TargetRect() const {
    if (image_.isNull())
        return {};
    if (stretch_)
        return rect();
    QSize s = image_.size();
    if (proportional_ && (s.width() > width() || s.height() > height()))
        s = s.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), s);
}

void TPictureImage::paintEvent(QPaintEvent*) {
    const QRect target = TargetRect();
    if (target.isEmpty())
        return;
    // Only a smaller copy is kept, so the copy never takes more than the picture itself.
    const bool smaller = ImageBytes(target.size(), 1) < ImageBytes(image_.size(), 1);
    // The copy is stale once the target has another size or is no longer smaller than the picture.
    // Its share of the budget is given back together with it.
    if (!cache_.isNull() && (!smaller || cache_.size() != target.size())) {
        cache_ = QPixmap();
        lease_.Resize(imageBytes_);
    }
    // The lease has to grow before the copy is made. If the budget refuses, cache_ stays null and
    // the picture is scaled while drawing, which costs time at each paint but no lasting memory.
    if (smaller && cache_.isNull() && lease_.Resize(imageBytes_ + ImageBytes(target.size(), 4)))
        cache_ =
            QPixmap::fromImage(image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter p(this);
    if (!cache_.isNull()) {
        p.drawPixmap(target.topLeft(), cache_);
    } else if (target.size() == image_.size()) {
        p.drawImage(target.topLeft(), image_);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
    }
}

// ---- picture instrument ----

TPXPicture::TPXPicture(QWidget* owner)
    : TPXElement(owner), panel_(new QWidget(this)), caption_(NewPlainLabel(panel_)) {
    SetClassTag("PXPicture");
    // Takes the set that section registration stored in the class static, so registration has to
    // run before the first instrument is created.
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    // Start and current value 1 select picture 1, which gives a static picture as long as no input
    // value arrives.
    initValue = 1;
    binding.currentValue = 1;
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel_->setAutoFillBackground(true);
    QPalette pal = panel_->palette();
    pal.setColor(QPalette::Window, ToQColor(kPanelGrey));
    panel_->setPalette(pal);
    // Pictures are numbered from 1, as in the input value and the file entries, so slot 0 is left
    // unused. One control is visible at a time, the one at current_.
    for (int i = 1; i <= kPictures; ++i) {
        images_[size_t(i)] = new TPictureImage(panel_);
        images_[size_t(i)]->setVisible(i == current_);
    }
    TFLFont font = WidgetFLFont(*caption_);
    font.color = kCaptionGreen;
    SetWidgetFLFont(*caption_, font);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->move(4, 2);
    caption_->raise();
    resize(200, 200);
    // Qt holds back the resize event of a hidden widget until it is shown, so the panel is laid
    // out directly here.
    PanelResize(this);
    // SizeImage skips controls without a picture, so the empty ones get their first size here.
    for (int i = 1; i <= kPictures; ++i)
        images_[size_t(i)]->resize(panel_->size());
    UpdateCaption();
}

TPXElement* TPXPicture::Factory(TSheet* sheet) {
    auto* e = new TPXPicture(sheet);
    e->show();
    return e;
}

int TPXPicture::PictureIndex(double value, int picQty) {
    const double x = value - kTolerance;
    for (int i = 0; i < picQty; ++i)
        if (x < i)
            return i;
    return picQty; // also for NaN, which compares false with every index
}

void TPXPicture::UpdateDisplay() {
    const int index = PictureIndex(binding.currentValue, picQty_);
    if (index == 0)
        HideByValue();
    else
        ShowPicture(index);
}

// hideInRun also records that the instrument is hidden already, so repeated zeros do nothing.
// ShowPicture clears it again.
void TPXPicture::HideByValue() {
    if (hideInRun)
        return;
    hideInRun = true;
    TRunSheet* page = RunPage();
    if (page && page->Edit().OverlayActive())
        SelectPicture(1); // edit mode keeps it visible; entering run mode hides it
    else
        setVisible(false);
}

// The picture is switched before the instrument becomes visible, so the previous one does not show
// up first.
void TPXPicture::ShowPicture(int k) {
    SelectPicture(k);
    if (hideInRun) {
        setVisible(true);
        hideInRun = false;
    }
}

void TPXPicture::SelectPicture(int k) {
    if (k == current_)
        return;
    images_[size_t(current_)]->hide();
    current_ = k;
    images_[size_t(k)]->show();
    // Pictures may differ in size, and in the fixed-width, fixed-height and original-size modes
    // the instrument follows the one shown.
    AdjustSize();
}

void TPXPicture::SetInitValue(double value) {
    TPXElement::SetInitValue(value);
    UpdateDisplay();
    emit SelectionFrameFollow();
}

void TPXPicture::LoadPicture(int n) {
    TPictureImage* img = images_[size_t(n)];
    // Emptying the control first means that each early return below leaves no old picture behind.
    // SetPicQty relies on this to drop pictures beyond the count.
    img->SetImage(QImage());
    const std::string& name = fileNames_[size_t(n)];
    // Only the pictures in use take memory; the others load when picQty grows.
    if (name.empty() || n > picQty_)
        return;
    TSheetHost* page = Page();
    if (!page)
        return;
    // Names chosen inside the project directory are stored relative to it.
    TBudgetImage loaded =
        LoadBudgetImage(page->ImageBudget(), name, ResolveFileName(name, page->ProjectDirectory()));
    // On failure the control stays empty but the file name is kept, so the project still refers to
    // the file.
    if (loaded.image.isNull()) {
        Trace("TPXPicture.LoadPicture: Datei konnte nicht geladen werden");
        return;
    }
    img->SetImage(std::move(loaded.image), std::move(loaded.lease));
    if (n != current_)
        img->hide();
    Trace("Bild geladen");
}

QSize TPXPicture::InnerSize() const {
    const int f = FrameWidth();
    return {std::max(0, width() - 2 * f), std::max(0, height() - 2 * f)};
}

void TPXPicture::SizeImage(int n) {
    if (n < 1 || n > kPictures || n > picQty_) {
        Trace("FEHLER-aIndex außerhalb des Bereichs:", std::to_string(n));
        return;
    }
    TPictureImage* img = images_[size_t(n)];
    if (!img->HasPicture())
        return;
    img->SetModes(viewMode_ == kFit || viewMode_ == kFixWidth || viewMode_ == kFixHeight,
                  viewMode_ == kStretch);
    const QSize inner = InnerSize();
    const double a = double(img->Image().width()) / double(img->Image().height());
    const double p = double(inner.width()) / double(inner.height());
    // The tighter side decides. In a 200x100 area a square picture (p 2, a 1) becomes 100x100, and
    // a 400x100 one (p 2, a 4) becomes 200x50. An area of height 0 needs no check, because
    // floating-point division gives infinity or NaN and both branches then end at size 0.
    if (viewMode_ == kFit) {
        if (p > a)
            img->resize(RoundToInt(inner.height() * a), inner.height());
        else
            img->resize(inner.width(), RoundToInt(inner.width() / a));
    } else {
        img->resize(inner);
    }
}

void TPXPicture::AdjustSize() {
    const TPictureImage* img = images_[size_t(current_)];
    if (!img->HasPicture())
        return;
    const QSize pic = img->Image().size();
    const double a = double(pic.width()) / double(pic.height());
    const int f = FrameWidth();
    const QSize inner = InnerSize();
    switch (viewMode_) {
    // The width stays and the height follows the picture: an inner width of 200 and a 400x300
    // picture give 150, plus the frame on both sides. PanelResize calls this method, so the
    // comparison with the present height is what ends the round once the size fits.
    case kFixWidth: {
        int h = RoundToInt(inner.width() / a) + 2 * f;
        if (h != height())
            SetHeight(h);
        break;
    }
    case kFixHeight: {
        int w = RoundToInt(inner.height() * a) + 2 * f;
        if (w != width())
            SetWidth(w);
        break;
    }
    case kOrig:
        // Compares the inner size, without the frame, so a size that already fits causes no
        // further resize.
        if (pic != inner) {
            int w = pic.width() + 2 * f, h = pic.height() + 2 * f;
            SetWidth(w);
            SetHeight(h);
        }
        break;
    default:
        break;
    }
}

void TPXPicture::PanelResize(QObject*) {
    Trace("TPXPicture.PanelResize");
    if (!panel_)
        return; // a resize during construction, before the panel exists
    const int f = FrameWidth();
    panel_->setGeometry(QRect(QPoint(f, f), InnerSize()));
    // The image is sized to the new panel first; AdjustSize may then change the instrument's own
    // size to suit the picture.
    SizeImage(current_);
    AdjustSize();
    UpdateSizeRow();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

void TPXPicture::UpdateSizeRow() const {
    // The size row's fields are enabled by the mode; the values shown follow the new size.
    emit PropertiesChanged();
}

// With both flags set the text reads "name=source", with the source alone "=source", and with
// neither it is empty.
void TPXPicture::UpdateCaption() {
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
    if (showSource_)
        text += "=" + QString::fromStdString(Source());
    caption_->setText(text);
    caption_->adjustSize();
}

// ---- properties ----

void TPXPicture::GetViewMode(int& v) const {
    v = viewMode_;
}

void TPXPicture::SetViewMode(int& v) {
    // Writes the clamped value back to the caller's variable as well, as SetPicQty does.
    v = std::clamp(v, int(kFit), int(kOrig));
    if (v == viewMode_)
        return;
    viewMode_ = v;
    // The scaling flags sit in each image control, so a new mode has to reach every picture in
    // use, not just the visible one.
    for (int i = 1; i <= picQty_; ++i)
        SizeImage(i);
    AdjustSize();
    UpdateSizeRow();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

void TPXPicture::GetPicQty(int& v) const {
    v = picQty_;
    // The writer reads the count before the files, so each picture writes exactly its own.
}

void TPXPicture::SetPicQty(int& v) {
    Trace("SetPicQty:", std::to_string(v));
    v = std::clamp(v, 1, kPictures);
    if (v == picQty_)
        return;
    const int before = picQty_;
    picQty_ = v;
    // Runs over the pictures whose use has changed, and needs picQty_ to hold the new count
    // already. Going from 3 to 5 loads 4 and 5; going from 5 to 3 visits the same two, but
    // LoadPicture then just empties them and frees their memory.
    for (int i = std::min(before, v) + 1; i <= std::max(before, v); ++i)
        LoadPicture(i);
    // The visible picture may have been dropped, so the last remaining one takes its place.
    if (current_ > picQty_)
        SelectPicture(picQty_);
    for (int i = before + 1; i <= picQty_; ++i)
        SizeImage(i);
    AdjustSize();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

void TPXPicture::GetFileName(int index, std::string& v) const {
    // An index out of range leaves v as the caller set it.
    if (index >= 1 && index <= kPictures)
        v = fileNames_[size_t(index)];
}

void TPXPicture::SetFileName(int index, std::string& v) {
    if (index < 1 || index > kPictures)
        return;
    // The name is stored even for a picture beyond the present count; it is loaded when SetPicQty
    // raises the count.
    fileNames_[size_t(index)] = v;
    LoadPicture(index);
    SizeImage(index);
    AdjustSize();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

void TPXPicture::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXPicture::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXPicture::GetFont(TFLFont& v) const {
    // The caption label holds the font, colour included, and the instrument keeps no copy of its
    // own.
    v = WidgetFLFont(*caption_);
}

void TPXPicture::SetFont(TFLFont& v) {
    SetWidgetFLFont(*caption_, v);
    caption_->adjustSize();
    emit SelectionFrameFollow();
}
