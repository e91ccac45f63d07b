/*
 * Base behaviour of the panel's instruments: joining and leaving a sheet, storing values in the
 * binding, editing properties, and painting background and frame. The constructor works out host
 * and page from the owner and registers with the host; the destructor signs off from both. Values
 * go through SetValue or SetValueStr into the binding, and UpdateDisplay is a separate step left
 * to derived classes. Property setters change the widget and then emit signals so that the
 * edit-mode marks follow. Triggers and animations are posted to the run page as events rather than
 * run at once.
 */
#include "panel/element.h"

#include "expr/expr.h"
#include "panel/formula_fault.h"
#include "panel/instrument_host.h"
#include "panel/plain_text.h"
#include "panel/posted_events.h"
#include "panel/sheet_host.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPen>

// Counts characters, not bytes: "Größe" cut to 3 keeps 4 bytes, "Grö", because ö takes two. A text
// of count characters or fewer stays as it is.
void CutToChars(std::string& text, int count) {
    // Walk UTF-8 lead bytes so a character is never split.
    size_t i = 0;
    int chars = 0;
    while (i < text.size()) {
        if (chars == count) {
            text.resize(i);
            return;
        }
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence; a stray byte counts as one
        // character, so the walk still moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        i += len;
        ++chars;
    }
}

TTriggerEvent::TTriggerEvent(TPXElement* e, int a) : QEvent(kTriggerEvent), element(e), argument(a) {}

TPXElement::TPXElement(QWidget* owner) {
    // The sheet and the run page come with the owner: a sheet, an instrument (for its
    // sub-elements), or the run page (a sub-element re-parented into its instrument later
    // belongs to the sheet that is shown).
    TInstrumentHost* host = dynamic_cast<TInstrumentHost*>(owner);
    TSheetHost* page = nullptr;
    if (host) {
        page = &host->Page();
        setParent(host->Content());
    } else {
        if (auto* instrument = dynamic_cast<TPXElement*>(owner)) {
            host = instrument->host_;
            page = instrument->page_;
        } else if ((page = dynamic_cast<TSheetHost*>(owner))) {
            host = page->CurrentHost();
        }
        setParent(owner);
    }
    host_ = host;
    page_ = page;
    // The accessors below hand out host_ and page_ only while these widget pointers are set, so a
    // host or page that is not a widget counts as none.
    sheet_ = dynamic_cast<QWidget*>(host);
    runPage_ = dynamic_cast<QWidget*>(page);
    if (page)
        binding.SetTerminal(&page->Terminal());
    // Runs while only the base part exists: virtual calls the host makes on the element here reach
    // TPXElement's versions, not those of the derived class.
    if (host)
        host->AddInstrument(this);
    setFrameShape(QFrame::NoFrame);
    setGeometry(0, 0, 0, 0);
}

// The derived parts are already gone here, so page and host can treat the element only as a plain
// TPXElement.
TPXElement::~TPXElement() {
    if (TSheetHost* page = Page())
        page->ForgetInstrument(this);
    // Leaving the sheet also takes the edit-mode image (selectionFrame) along.
    if (TInstrumentHost* host = Host())
        host->RemoveInstrument(this);
    Trace("TPXElement.Destroy");
}

TInstrumentHost* TPXElement::Host() const {
    return sheet_ ? host_ : nullptr;
}

TSheet* TPXElement::Sheet() const {
    return sheet_ ? host_->HostSheet() : nullptr;
}

TRunSheet* TPXElement::RunPage() const {
    return runPage_ ? page_->RunPage() : nullptr;
}

TSheetHost* TPXElement::Page() const {
    return runPage_ ? page_ : nullptr;
}

void TPXElement::SetClassTag(std::string tag) {
    CutToChars(tag, kMaxClassTag);
    classTag_ = std::move(tag);
}

// ---- virtual operations ----

void TPXElement::SetValue(double value) {
    binding.Store(value);
}

void TPXElement::SetValueStr(const std::string& text) {
    binding.StoreStr(text);
}

void TPXElement::UpdateDisplay() {}

// Goes through the virtual SetValue, so a derived class handles the reset like any other value.
void TPXElement::ResetValue() {
    SetValue(initValue);
    UpdateDisplay();
}

std::unique_ptr<TRunData> TPXElement::TakeRunData() {
    // Nothing received yet: the copy shows its initial value as it is.
    if (!receiver || subElement || (!binding.numeric && binding.currentText.empty()))
        return nullptr;
    auto data = std::make_unique<TRunData>();
    data->value = binding.currentValue;
    data->text = binding.currentText;
    data->numeric = binding.numeric;
    return data;
}

// Counterpart of TakeRunData: the numeric flag picks the setter, so the value arrives by the same
// path as a received one.
void TPXElement::GiveRunData(TRunData& data) {
    if (data.numeric)
        SetValue(data.value);
    else
        SetValueStr(data.text);
    UpdateDisplay();
}

void TPXElement::PanelResize(QObject*) {}

void TPXElement::Trigger(int) {}

void TPXElement::ShowCompileState() {
    if (subElement)
        return;
    SetPenColor(binding.formulaValid   ? px_color::kCompileValid
                : binding.formulaEmpty ? px_color::kSilver
                                       : px_color::kCompileInvalid);
}

void TPXElement::ShowFormulaFault() {
    if (subElement)
        return;
    QString tip;
    if (!binding.formulaValid)
        tip = PlainTip(FormulaFaultText(binding.fault, binding.faultPosition, binding.faultDetail, source_));
    // A tip that differs from the last one set here came from elsewhere; having no fault to report
    // must not wipe it.
    if (toolTip() != faultTip_ && tip.isEmpty())
        return;
    setToolTip(tip);
    faultTip_ = tip;
}

void TPXElement::HideCompileState() {
    if (!subElement)
        SetPenColor(frameColor_);
}

void TPXElement::GetBackColor(TColor& color) const {
    color = backColor_;
}

void TPXElement::SetBackColor(TColor color) {
    backColor_ = color;
    update();
    emit SelectionFrameFollow();
}

void TPXElement::GetFrameColor(TColor& color) const {
    color = frameColor_;
}

void TPXElement::SetFrameColor(TColor color) {
    frameColor_ = color;
    SetPenColor(color);
    emit SelectionFrameFollow();
}

// Writes the binding directly instead of calling SetValue, so neither overrides nor a display
// update run.
void TPXElement::SetInitValue(double value) {
    initValue = value;
    binding.currentValue = value;
}

void TPXElement::SetPenColor(TColor color) {
    if (penColor_ != color) {
        penColor_ = color;
        update();
    }
}

// ---- accessors ----

void TPXElement::GeometryEdited() {
    if (TInstrumentHost* host = Host())
        host->UpdateExtent();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

// A value beyond the limit is refused, not clamped, and the old position stays. Negative positions
// are allowed.
void TPXElement::SetLeft(int& v) {
    if (v > kMaxCoordinate)
        return;
    move(v, y());
    GeometryEdited();
}

void TPXElement::SetTop(int& v) {
    if (v > kMaxCoordinate)
        return;
    move(x(), v);
    GeometryEdited();
}

// Clamps through the reference, so a caller passing -5 finds 0 in its variable. An unchanged width
// ends here without signals.
void TPXElement::SetWidth(int& v) {
    if (v < 0)
        v = 0;
    if (v > kMaxCoordinate || v == width())
        return;
    resize(v, height());
    GeometryEdited();
}

void TPXElement::SetHeight(int& v) {
    if (v < 0)
        v = 0;
    if (v > kMaxCoordinate || v == height())
        return;
    resize(width(), v);
    GeometryEdited();
}

// Only the stored copy is cut; v keeps the full text, so the caller has to read the name back to
// see what was kept.
void TPXElement::SetName(std::string& v) {
    denom_ = v;
    CutToChars(denom_, kMaxName);
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXElement::SetSource(std::string& v) {
    source_ = v;
    CutToChars(source_, kMaxSource);
    SourceChanged();
    emit SelectionFrameFollow();
}

void TPXElement::SetFrameWidth(int& v) {
    frameWidth_ = v < 0 ? 0 : v;
    update();
    // The inner area changes although the widget's size does not, so no resize event would tell
    // the derived class.
    PanelResize(this);
    emit SelectionFrameFollow();
}

// ---- posted work ----

void TPXElement::PostTrigger(int argument) {
    // The event queue takes ownership of the event. Without a run page the request is dropped.
    if (QWidget* page = runPage_.data())
        QCoreApplication::postEvent(page, new TTriggerEvent(this, argument));
}

void TPXElement::PostAnimation(int kind) {
    if (QWidget* page = runPage_.data())
        QCoreApplication::postEvent(page, new TAnimRequestEvent(this, kind));
}

// ---- painting ----

QRect TPXElement::InnerRect() const {
    // A 100 x 40 element with a frame of 4 leaves 92 x 32 at (4, 4). With a frame of 30 the height
    // would be -20 and becomes 0.
    const int f = frameWidth_;
    return QRect(f, f, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f));
}

void TPXElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, ToQColor(backColor_));
    // The frame lies inside the widget, with square corners, frameWidth pixels wide.
    const int f = std::min({frameWidth_, all.width(), all.height()});
    if (f > 0) {
        const QColor pen = ToQColor(penColor_);
        const int w = all.width(), h = all.height();
        // Top and bottom strips take the full width and the side strips fit between them, so the
        // corners are not painted twice.
        p.fillRect(0, 0, w, f, pen);
        p.fillRect(0, h - f, w, f, pen);
        p.fillRect(0, f, f, h - 2 * f, pen);
        p.fillRect(w - f, f, f, h - 2 * f, pen);
    }
    // The instrument that has the keyboard says so around its edge, whatever its colours.
    if (const QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 3));
        p.setBrush(Qt::NoBrush);
        // The pen is 3 wide and centred on the line, so an inset of 1.5 keeps the whole stroke
        // inside the widget. Drawn last, it lies over the frame.
        p.drawRect(QRectF(all).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void TPXElement::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PanelResize(this);
}

// ---- attached sub-element ----

void TAttachedPXElement::SetValue(double value) {
    TPXElement::SetValue(value);
    if (OnValue)
        OnValue(this);
}

void TAttachedPXElement::SetValueStr(const std::string& text) {
    TPXElement::SetValueStr(text);
    if (OnString)
        OnString(this);
}
