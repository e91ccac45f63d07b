#include "panel/edit/ee_entries.h"

#include "codec/file_names.h"
#include "panel/colors.h"
#include "panel/edit/ee_host.h"
#include "panel/edit/property_texts.h"
#include "panel/element.h"
#include "panel/fl_font.h"
#include "panel/formula_fault.h"
#include "panel/plain_text.h"
#include "protocol/number_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <string>

namespace {

constexpr int kControlTop = 9;
constexpr int kButtonTop = 6;
constexpr int kMaxTitle = 32;
constexpr int kFaultHeight = 14; // the line under a formula that does not compile
constexpr int kArrowX = 118;     // the "=" or "=>" of a formula, unless its caption is longer

TColorDialogFn& ColorDialog() {
    static TColorDialogFn dialog = [](QWidget* parent, uint32_t& color) {
        const QColor c = QColorDialog::getColor(ToQColor(color), parent);
        if (!c.isValid())
            return false;
        color = FromQColor(c);
        return true;
    };
    return dialog;
}

TFontDialogFn& FontDialog() {
    static TFontDialogFn dialog = [](QWidget* parent, TFLFont& font) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, FLFontToQFont(font), parent);
        if (!ok)
            return false;
        font = QFontToFLFont(f, font.color); // the dialog does not choose the colour
        return true;
    };
    return dialog;
}

// The picture filter in the "Name|patterns|" form, as the file dialog wants it.
QString DialogFilter(const QString& filter) {
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return filter;
    return parts[0] + " (" + QString(parts[1]).replace(';', ' ') + ")";
}

TEEEDateiauswahl::TDialog& SaveDialog() {
    static TEEEDateiauswahl::TDialog dialog = [](QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& start) {
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
    return dialog;
}

TEEEDateiauswahl::TDialog& OpenDialog() {
    static TEEEDateiauswahl::TDialog dialog = [](QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& start) {
        return QFileDialog::getOpenFileName(parent, title, start, filter);
    };
    return dialog;
}

} // namespace

QIcon EEArrowIcon(bool right) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x60, 0x90));
    QPolygonF tri;
    if (right)
        tri << QPointF(5, 3) << QPointF(12, 8) << QPointF(5, 13);
    else
        tri << QPointF(11, 3) << QPointF(4, 8) << QPointF(11, 13);
    p.drawPolygon(tri);
    return QIcon(pm);
}

namespace {

template <class V> QString FormatValue(V v) {
    if constexpr (std::is_same_v<V, double>)
        return QString::fromStdString(FormatNumber(v));
    else
        return QString::number(v);
}

template <class V> bool ParseValue(const QString& text, V& v) {
    if constexpr (std::is_same_v<V, double>)
        return TFLEReal::Parse(text.toStdString(), v);
    else
        return TFLEInteger::Parse(text.toStdString(), v);
}

} // namespace

// ---- helpers ----

void SetEntryDialogs(TColorDialogFn color, TFontDialogFn font) {
    if (color)
        ColorDialog() = std::move(color);
    if (font)
        FontDialog() = std::move(font);
}

void TEEEDateiauswahl::SetDialogs(TDialog save, TDialog open) {
    if (save)
        SaveDialog() = std::move(save);
    if (open)
        OpenDialog() = std::move(open);
}

// ---- swatch ----

TEEColorSwatch::TEEColorSwatch(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TEEColorSwatch::SetColor(uint32_t color) {
    if (color_ != color) {
        color_ = color;
        update();
    }
}

void TEEColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(BorderColor()));
    p.fillRect(rect().adjusted(2, 2, -2, -2), ToQColor(color_));
}

void TEEColorSwatch::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void TEEColorSwatch::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void TEEColorSwatch::mouseReleaseEvent(QMouseEvent*) {
    emit clicked();
}

// ---- base ----

TEEEintrag::TEEEintrag(QWidget* parent, int height) : QWidget(parent) {
    resize(kWidth, height);
}

int TEEEintrag::AccessIndex() const {
    if (indexed_)
        return index_;
    return host_ ? host_->CurrentIndex() : 0;
}

void TEEEintrag::Refresh(TFLObject&) {}

void TEEEintrag::Apply(TFLObject&) {}

void TEEEintrag::SetCaption(const QString& caption) {
    if (caption_)
        caption_->setText(caption);
}

QString TEEEintrag::Caption() const {
    return caption_ ? caption_->text() : QString();
}

bool TEEEintrag::ShownFor(TFLObject& obj) const {
    return !shownRule_ || shownRule_(obj, AccessIndex());
}

void TEEEintrag::ApplyRules(TFLObject& obj) {
    setVisible(ShownFor(obj));
    if (enabledRule_)
        EnableControls(enabledRule_(obj, AccessIndex()));
}

void TEEEintrag::EnableControls(unsigned mask) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != caption_)
            w->setEnabled(mask & 1u);
}

TFLObject* TEEEintrag::Target() const {
    return host_ ? host_->CurrentObject() : nullptr;
}

void TEEEintrag::AfterSet(TFLObject& obj) {
    // The instrument's image in edit mode shows the change, also of settings whose setters do not
    // say so themselves.
    if (auto* element = dynamic_cast<TPXElement*>(&obj))
        emit element->SelectionFrameFollow();
    if (relayoutAfterSet_) {
        if (host_) {
            host_->RefreshAll();
            host_->LayoutShown();
        }
    } else {
        Refresh(obj);
    }
}

QLabel* TEEEintrag::NewLabel(int x, int y, int w, int h) {
    auto* l = NewPlainLabel(this);
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit* TEEEintrag::NewEdit(int x, int w) {
    auto* e = new QLineEdit(this);
    e->setGeometry(x, kControlTop, w, kRowHeight);
    return e;
}

QCheckBox* TEEEintrag::NewCheck(int x, int w) {
    auto* c = new QCheckBox(this);
    c->setGeometry(x, kControlTop, w, kRowHeight);
    return c;
}

QToolButton* TEEEintrag::NewDialogButton(int x) {
    auto* b = new QToolButton(this);
    b->setGeometry(x, kButtonTop, kButtonSize, kButtonSize);
    b->setIcon(EEArrowIcon(true));
    b->setAutoRaise(true);
    return b;
}

void TEEEintrag::OnClicked(QCheckBox* box, const TFLAccessor<bool>& acc) {
    connect(box, &QCheckBox::clicked, this, [this, &acc](bool on) {
        TFLObject* obj = Target();
        if (!obj || !acc.set)
            return;
        bool v = on;
        acc.set(*obj, AccessIndex(), v);
        AfterSet(*obj);
    });
}

void TEEEintrag::ShowBool(QCheckBox* box, const TFLAccessor<bool>& acc, TFLObject& obj) const {
    if (!acc.get)
        return;
    bool v = false;
    acc.get(obj, AccessIndex(), v);
    const QSignalBlocker block(box);
    box->setChecked(v);
}

void TEEEintrag::OnEdited(QLineEdit* edit, std::function<void(TFLObject&)> f) {
    connect(edit, &QLineEdit::editingFinished, this, [this, f = std::move(f)] {
        if (TFLObject* obj = Target())
            f(*obj);
    });
}

// ---- headings ----

TEEETitel::TEEETitel(QWidget* parent) : TEEEintrag(parent) {
    caption_ = NewLabel(kCaptionX, kCaptionY, 200);
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
}

void TEEETitel::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption.left(kMaxTitle));
}

void TEEEIndexTitel::SetCaption(const QString& caption) {
    base_ = caption;
    caption_->setText(base_ + " " + QString::number(AccessIndex()));
}

void TEEEIndexTitel::Refresh(TFLObject&) {
    caption_->setText(base_ + " " + QString::number(AccessIndex()));
}

TEEELinie::TEEELinie(QWidget* parent) : TEEEintrag(parent, 1) {
    auto* line = new QWidget(this);
    line->setGeometry(10, 0, 350, 1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ToQColor(px_color::kSilver));
    line->setPalette(pal);
}

TEEEBeschreibung::TEEEBeschreibung(QWidget* parent) : TEEEintrag(parent), text_(new QPlainTextEdit(this)) {
    text_->setReadOnly(true);
    SetTextHeight(kHeight);
}

void TEEEBeschreibung::SetTextHeight(int height) {
    text_->setGeometry(10, 5, 360, height);
    resize(kWidth, height + 10);
}

void TEEEBeschreibung::SetCaption(const QString& text) {
    text_->setPlainText(text);
}

// ---- texts ----

TEEEZeichenfeld::TEEEZeichenfeld(QWidget* parent, int editWidth)
    : TEEEintrag(parent), edit_(NewEdit(kEditX, editWidth)) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
}

void TEEEZeichenfeld::Refresh(TFLObject& obj) {
    if (!text_.get)
        return;
    std::string s;
    text_.get(obj, AccessIndex(), s);
    edit_->setText(QString::fromStdString(s));
}

void TEEEZeichenfeld::Apply(TFLObject& obj) {
    if (!text_.set)
        return;
    std::string s = edit_->text().toStdString();
    text_.set(obj, AccessIndex(), s);
    // Shows what the setter kept (names and formulas are cut to their limits).
    AfterSet(obj);
}

TEEEZeichenUAuswahl::TEEEZeichenUAuswahl(QWidget* parent)
    : TEEEZeichenfeld(parent, 150), box_(NewCheck(300, 78)) {
    OnClicked(box_, check_);
}

void TEEEZeichenUAuswahl::SetCheckCaption(const QString& caption) {
    box_->setText(caption.isEmpty() ? PropertyText("upropertyeditor.seeactive") : caption);
}

void TEEEZeichenUAuswahl::Refresh(TFLObject& obj) {
    TEEEZeichenfeld::Refresh(obj);
    ShowBool(box_, check_, obj);
}

void TEEEZeichenUAuswahl::EnableControls(unsigned mask) {
    edit_->setEnabled(mask & 1u);
    box_->setEnabled(mask & 2u);
}

TEEEEingang::TEEEEingang(QWidget* parent, bool output, int editWidth)
    : TEEEZeichenfeld(parent, editWidth), output_(output), arrow_(NewLabel(kArrowX, kCaptionY, 20)),
      fault_(NewLabel(kCaptionX, kControlTop + kRowHeight, kWidth - kCaptionX - 4, kFaultHeight)) {
    arrow_->setText(output ? "=>" : "=");
    QFont small = fault_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    fault_->setFont(small);
    QPalette faultPal = fault_->palette();
    faultPal.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    fault_->setPalette(faultPal);
    fault_->hide();
    connect(edit_, &QLineEdit::textChanged, this, [this] { CheckTyped(); });
    caption_->resize(105, caption_->height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(output ? kOutputColor : kInputColor));
    setPalette(pal);
}

void TEEEEingang::SetCaption(const QString& caption) {
    if (!caption.isEmpty())
        TEEEintrag::SetCaption(caption);
    else
        TEEEintrag::SetCaption(
            PropertyText(output_ ? "upropertyeditor.seeoutput" : "upropertyeditor.seeinput"));
    // A long caption ("Eingang Spalte 2") pushes the arrow right, up to the edit, so the two
    // never overlap; what still does not fit is cut, and the tooltip shows it whole.
    const QFontMetrics fm(caption_->font());
    const int arrowWidth = fm.horizontalAdvance(arrow_->text()) + 2;
    const int arrowRight = edit_->x() - 2;
    const int wanted = fm.horizontalAdvance(caption_->text()) + 1;
    const int arrowX = std::clamp(kCaptionX + wanted + 3, kArrowX, arrowRight - arrowWidth);
    caption_->resize(std::min(wanted, arrowX - 3 - kCaptionX), caption_->height());
    caption_->setToolTip(wanted > caption_->width() ? PlainTip(caption_->text()) : QString());
    arrow_->setGeometry(arrowX, arrow_->y(), arrowWidth, arrow_->height());
}

void TEEEEingang::Refresh(TFLObject& obj) {
    TEEEZeichenfeld::Refresh(obj);
    CheckTyped(); // also when the text did not change but the object did
}

int TEEEEingang::CheckKind() const {
    if (output_)
        return kIOOutput;
    // The instrument's own formula is checked by its kind; other formulas of a listing (chart
    // curves, recorder columns) are numeric.
    if (auto* element = dynamic_cast<TPXElement*>(Target()); element && !Indexed())
        if (element->binding.ioKind == kIOTextIn)
            return kIOTextIn;
    return kIONumericIn;
}

QString TEEEEingang::FaultText() const {
    return fault_->isHidden() ? QString() : fault_->text();
}

void TEEEEingang::CheckTyped() {
    const std::string formula = edit_->text().toStdString();
    const TFormulaBinding::TCheck check = TFormulaBinding::Check(formula, CheckKind());
    const QString text = FormulaFaultText(check.fault, check.position, check.detail, formula);
    fault_->setText(text);
    fault_->setToolTip(PlainTip(text));
    const bool show = !text.isEmpty();
    const int wanted = show ? kHeight + kFaultHeight - 4 : kHeight;
    fault_->setVisible(show);
    if (height() != wanted) {
        resize(width(), wanted);
        if (Host())
            Host()->LayoutShown();
    }
}

TEEEEingangUAuswahl::TEEEEingangUAuswahl(QWidget* parent, bool output)
    : TEEEEingang(parent, output, 150), box_(NewCheck(300, 78)) {
    OnClicked(box_, check_);
}

void TEEEEingangUAuswahl::SetCaption(const QString& caption) {
    TEEEEingang::SetCaption(caption);
    box_->setText(PropertyText("upropertyeditor.seeshow"));
}

void TEEEEingangUAuswahl::Refresh(TFLObject& obj) {
    TEEEEingang::Refresh(obj);
    ShowBool(box_, check_, obj);
}

// ---- numbers ----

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
    if (!acc_.set || !ParseValue(edit_->text(), v))
        return; // the typed text stays until the next refresh
    acc_.set(obj, AccessIndex(), v);
    AfterSet(obj);
}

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
        caption_ = label_[0] = NewLabel(kCaptionX, kCaptionY, 108);
        edit_[0] = NewEdit(120, 60);
        label_[1] = NewLabel(200, kCaptionY, 93);
        edit_[1] = NewEdit(295, 60);
    }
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
    } else {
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
    for (int i = 0; i < 2; ++i)
        edit_[i]->setEnabled(mask & (1u << i));
}

template class TEEETwoValues<int32_t>;
template class TEEETwoValues<double>;

// ---- choices ----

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

// ---- colour ----

TEEEFarbe::TEEEFarbe(QWidget* parent)
    : TEEEintrag(parent), edit_(NewEdit(kEditX, 90)), swatch_(new TEEColorSwatch(this)),
      button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    swatch_->setGeometry(235, kControlTop, 90, kRowHeight);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
    connect(swatch_, &TEEColorSwatch::clicked, this, &TEEEFarbe::OpenDialog);
    connect(button_, &QToolButton::clicked, this, &TEEEFarbe::OpenDialog);
}

void TEEEFarbe::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    uint32_t c = 0;
    acc_.get(obj, AccessIndex(), c);
    edit_->setText(ColorText(c));
    swatch_->SetColor(c);
}

QString TEEEFarbe::ColorText(uint32_t color) {
    // Red, green, blue from the left, as colour pickers and web pages write them.
    return ToQColor(color).name(QColor::HexRgb).toUpper();
}

bool TEEEFarbe::ParseColor(const QString& text, uint32_t& color) {
    const QString t = text.trimmed();
    // The project file's form ($00BBGGRR) is taken as well.
    if (t.startsWith('$')) {
        uint32_t c = 0;
        if (!TFLEColor::Parse(t.toStdString(), c))
            return false;
        color = c;
        return true;
    }
    // #RRGGBB, RRGGBB or a colour name such as "red".
    QColor q(t);
    if (!q.isValid() && !t.startsWith('#'))
        q = QColor('#' + t);
    if (!q.isValid() || t.isEmpty())
        return false;
    color = FromQColor(q);
    return true;
}

void TEEEFarbe::Apply(TFLObject& obj) {
    uint32_t c = 0;
    if (!ParseColor(edit_->text(), c))
        return;
    Choose(obj, c);
    // The field shows the colour in its usual form also when it was typed in another.
    edit_->setText(ColorText(c));
}

void TEEEFarbe::Choose(TFLObject& obj, uint32_t color) {
    swatch_->SetColor(color);
    if (!acc_.set)
        return;
    acc_.set(obj, AccessIndex(), color);
    AfterSet(obj);
}

void TEEEFarbe::OpenDialog() {
    TFLObject* obj = Target();
    if (!obj)
        return;
    uint32_t c = swatch_->Color();
    if (ColorDialog()(window(), c)) {
        // The dialog ran its own event loop: the object may have gone meanwhile.
        if (TFLObject* still = Target(); still == obj)
            Choose(*obj, c);
    }
}

// ---- font ----

TEEEFont::TEEEFont(QWidget* parent)
    : TEEEintrag(parent), name_(NewEdit(kEditX, 90)), size_(NewEdit(235, 35)),
      swatch_(new TEEColorSwatch(this)), button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    swatch_->setGeometry(275, kControlTop, 50, kRowHeight);
    OnEdited(name_, [this](TFLObject& obj) { Apply(obj); });
    OnEdited(size_, [this](TFLObject& obj) { Apply(obj); });
    connect(button_, &QToolButton::clicked, this, &TEEEFont::OpenFontDialog);
    connect(swatch_, &TEEColorSwatch::clicked, this, &TEEEFont::OpenColorDialog);
}

void TEEEFont::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    TFLFont f;
    acc_.get(obj, AccessIndex(), f);
    name_->setText(QString::fromStdString(f.name));
    name_->setCursorPosition(0);
    size_->setText(QString::number(f.size));
    swatch_->SetColor(f.color);
}

void TEEEFont::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption);
    size_->setToolTip(PropertyText("upropertyeditor.seesize"));
}

void TEEEFont::Apply(TFLObject& obj) {
    if (!acc_.get)
        return;
    TFLFont f;
    acc_.get(obj, AccessIndex(), f);
    f.name = name_->text().trimmed().toStdString();
    int32_t size = 0;
    if (TFLEInteger::Parse(size_->text().trimmed().toStdString(), size) && size >= 0 &&
        size <= TFLFont::kMaxSize)
        f.size = size;
    Choose(obj, f);
}

void TEEEFont::Choose(TFLObject& obj, const TFLFont& font) {
    if (!acc_.set)
        return;
    TFLFont f = font;
    acc_.set(obj, AccessIndex(), f);
    AfterSet(obj);
}

void TEEEFont::OpenFontDialog() {
    TFLObject* obj = Target();
    if (!obj || !acc_.get)
        return;
    TFLFont f;
    acc_.get(*obj, AccessIndex(), f);
    if (FontDialog()(window(), f) && Target() == obj)
        Choose(*obj, f);
}

void TEEEFont::OpenColorDialog() {
    TFLObject* obj = Target();
    if (!obj || !acc_.get)
        return;
    TFLFont f;
    acc_.get(*obj, AccessIndex(), f);
    if (ColorDialog()(window(), f.color) && Target() == obj)
        Choose(*obj, f);
}

// ---- files ----

TEEEDateiauswahl::TEEEDateiauswahl(QWidget* parent, bool picture)
    : TEEEZeichenfeld(parent, 185), picture_(picture), button_(NewDialogButton()) {
    connect(button_, &QToolButton::clicked, this, [this] {
        TFLObject* obj = Target();
        if (!obj)
            return;
        const std::string dir = Host() ? Host()->ProjectDirectory() : std::string();
        const QString start = QString::fromStdString(MakeAbsolute(edit_->text().toStdString(), dir));
        const QString name =
            picture_ ? OpenDialog()(window(), PropertyText("upropertyeditor.seepicfiletitle"),
                                    DialogFilter(PropertyText("upropertyeditor.seepicfilter")), start)
                     : SaveDialog()(window(), PropertyText("upropertyeditor.seefilename"), QString(), start);
        if (name.isEmpty() || Target() != obj)
            return;
        if (!picture_ && Host())
            Host()->WriteChosen(name.toStdString());
        Choose(*obj, name);
    });
}

void TEEEDateiauswahl::Choose(TFLObject& obj, const QString& fileName) {
    const std::string relative =
        MakeRelative(fileName.toStdString(), Host() ? Host()->ProjectDirectory() : std::string());
    edit_->setText(QString::fromStdString(relative));
    Apply(obj);
}

// ---- sub-listings ----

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
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(TEEEEingang::kInputColor));
    setPalette(pal);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
    connect(button_, &QToolButton::clicked, this, &TEEEEingColSub::Open);
    connect(swatch_, &TEEColorSwatch::clicked, this, [this] {
        TFLObject* obj = Target();
        uint32_t c = swatch_->Color();
        if (obj && ColorDialog()(window(), c) && Target() == obj)
            ChooseColor(*obj, c);
    });
}

void TEEEEingColSub::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption + " " + QString::number(AccessIndex()));
}

void TEEEEingColSub::Refresh(TFLObject& obj) {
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
