/*
 * Shows one listing at a time in a property panel and keeps it bound to the selected object. Show
 * is the way in: it completes a pending edit, takes the listing over from another editor if
 * needed, builds its widgets once, binds the object and refreshes the entries. Sub-listings lie on
 * top of the current listing, opened by OpenSubListing and left one level at a time by Back.
 * RefreshAll, LayoutShown and the entries work on the shared state: current_, currentSub_, object_
 * and index_. The form may go before the editor does, so form_ is tested before use or made again
 * through Form.
 */
#include "panel/edit/property_editor.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/edit/background_listing.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"
#include "panel/element.h"
#include "protocol/trace.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <algorithm>
#include <string>

// ---- form ----

TPropertyForm::TPropertyForm(QWidget* host)
    : QWidget(host), backPanel_(new QWidget(this)), backButton_(new QToolButton(backPanel_)) {
    chrome::SetColors(this, {{QPalette::Window, ToQColor(TEEScrollBox::kColor)}});
    setAutoFillBackground(true);
    chrome::SetColors(backPanel_, {{QPalette::Window, ToQColor(kBackPanelColor)}});
    backPanel_->setAutoFillBackground(true);
    backButton_->setIcon(EEArrowIcon(false));
    backButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backButton_->setGeometry(10, 6, 110, 28);
    backPanel_->hide();
    Retranslate();
    if (host) {
        // Qt does not resize a child along with its parent, so the form watches the host's resize
        // events to keep filling it.
        host->installEventFilter(this);
        setGeometry(host->rect());
    } else {
        resize(TPropertyEditor::kPanelWidth, 600);
    }
}

void TPropertyForm::Retranslate() {
    backButton_->setText(PropertyText("upropertyeditor.seeback"));
}

void TPropertyForm::resizeEvent(QResizeEvent*) {
    backPanel_->setGeometry(0, height() - kBackPanelHeight, width(), kBackPanelHeight);
    for (auto* box : findChildren<TEEScrollBox*>(Qt::FindDirectChildrenOnly))
        box->FitToForm();
    // The back panel and the scroll boxes are siblings, so raising it keeps it above a box that
    // reaches into the bottom strip.
    backPanel_->raise();
}

bool TPropertyForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the host go on to handle its own event; the filter only listens.
    return false;
}

// ---- editor ----

TPropertyEditor::TPropertyEditor(QWidget* host)
    : host_(host), background_(std::make_unique<TBackgroundListing>()) {
    Form();
    if (host)
        host->hide();
}

TPropertyEditor::~TPropertyEditor() {
    // The listings forget their widgets while this editor still exists (FormDestroyed).
    delete form_.data();
}

TPropertyForm* TPropertyEditor::Form() {
    if (!form_) {
        form_ = new TPropertyForm(host_);
        connect(form_->BackButton(), &QToolButton::clicked, this, &TPropertyEditor::Back);
        // The form and every listing widget go when the host goes (the main window closes);
        // the listings stay and make their widgets again when next shown.
        connect(form_, &QObject::destroyed, this, &TPropertyEditor::FormDestroyed);
    }
    return form_;
}

// With current_ and currentSub_ null, ShownListing returns null and refreshes or layouts do
// nothing until the next Show makes a new form and builds the listing again.
void TPropertyEditor::FormDestroyed() {
    for (TEEListing* l : built_)
        if (l->Host() == this)
            l->ForgetWidgets();
    built_.clear();
    current_ = nullptr;
    currentSub_ = nullptr;
}

// Called by another editor's Show when it wants a listing that is built here. Clear comes first
// because completing an edit needs the scroll box, which must not be dropped yet.
void TPropertyEditor::ReleaseListing(TEEListing* listing) {
    if (current_ == listing) {
        Clear();
        current_ = nullptr;
        currentSub_ = nullptr;
    }
    std::erase(built_, listing);
    listing->DropWidgets();
}

// Without a host the form itself is what gets shown and hidden. Null when both are gone, so
// callers test the result.
QWidget* TPropertyEditor::PanelWidget() const {
    return host_ ? host_.data() : static_cast<QWidget*>(form_.data());
}

// Moves the focus off a field that is being edited, so that it completes its entry for the
// object it was typed for.
void TPropertyEditor::CompleteEditing() {
    QWidget* focus = QApplication::focusWidget();
    // A focus outside the form belongs to some other part of the window and is left alone.
    if (!form_ || !focus || !form_->isAncestorOf(focus))
        return;
    if (TEEListing* shown = ShownListing(); shown && shown->ScrollBox())
        shown->ScrollBox()->setFocus();
    else
        focus->clearFocus();
}

// In a window 1000 wide the right-hand panel would start at 600. An object from 450 to 700 reaches
// under it and leaves 400 free on its left, so the panel goes left. One from 450 to 600 does not
// reach under it, and one from 100 to 900 leaves no room, so both get the right side.
bool TPropertyEditor::PlaceLeft(int objectLeft, int objectRight, int clientWidth) {
    return objectLeft > kPanelWidth && objectRight > clientWidth - kPanelWidth;
}

void TPropertyEditor::Place(TFLObject* object) {
    QWidget* host = host_;
    QWidget* window = host ? host->parentWidget() : nullptr;
    if (!window)
        return;
    atLeft_ = false;
    // An object that is no widget, such as a sheet background, has no position to avoid and gets
    // the right side. mapTo requires the window to be an ancestor; otherwise the widget's own x
    // has to do.
    if (auto* w = dynamic_cast<QWidget*>(object)) {
        const int left = window->isAncestorOf(w) ? w->mapTo(window, QPoint(0, 0)).x() : w->x();
        atLeft_ = PlaceLeft(left, left + w->width(), window->width());
    }
    host->move(atLeft_ ? 0 : window->width() - kPanelWidth, host->y());
    host->raise();
}

void TPropertyEditor::Show(TEEListing* listing, TFLObject* object) {
    if (!listing || !object || !listing->Accepts(*object))
        return;
    // Must run while object_ is still the old object, or the half-typed entry would be written to
    // the new one.
    CompleteEditing();
    Form();
    // A listing has one set of widgets, so the editor that holds them has to give them up before
    // they are built here.
    if (listing->Built() && listing->Host() != this)
        listing->Host()->ReleaseListing(listing);
    if (!listing->Built()) {
        listing->Build(*this);
        built_.push_back(listing);
    }
    Place(object);
    if (QWidget* panel = PanelWidget())
        panel->show();
    object_ = object;
    objectGuard_ = dynamic_cast<QObject*>(object);
    // Tells an object that never was a QObject, whose guard is null from the start, from one that
    // has been destroyed since.
    guarded_ = objectGuard_ != nullptr;
    // An instrument whose settings change other than through the listing asks for a refresh.
    disconnect(objectWatch_);
    if (auto* element = dynamic_cast<TPXElement*>(object))
        objectWatch_ = connect(element, &TPXElement::PropertiesChanged, this, &TPropertyEditor::RefreshAll);
    // A sub-listing belongs to the object it was opened for: showing an object starts on the
    // main listing.
    while (currentSub_)
        Back();
    if (listing != current_) {
        if (current_ && current_->ScrollBox())
            current_->ScrollBox()->hide();
        current_ = listing;
    }
    index_ = 0;
    listing->RefreshEntries(*object);
    listing->Layout();
    listing->ScrollBox()->show();
}

void TPropertyEditor::ShowElement(TPXElement* element) {
    TEEListing* listing = element ? element->GetListing() : nullptr;
    if (listing)
        Show(listing, element);
    else
        Clear();
}

void TPropertyEditor::ShowBackground(TSheet* sheet) {
    if (sheet)
        Show(background_->Listing(), background_->Bind(sheet));
}

TEEListing* TPropertyEditor::BackgroundListing() const {
    return background_->Listing();
}

// Only hides: the listing, its widgets and the bound object are kept, so showing the same listing
// again needs no build.
void TPropertyEditor::Clear() {
    if (!Visible())
        return;
    CompleteEditing();
    if (QWidget* panel = PanelWidget())
        panel->hide();
}

void TPropertyEditor::RefreshAll() {
    if (!Visible())
        return;
    TFLObject* obj = CurrentObject();
    TEEListing* shown = ShownListing();
    if (obj && shown)
        shown->RefreshEntries(*obj);
}

void TPropertyEditor::LayoutShown() {
    if (TEEListing* shown = ShownListing())
        shown->Layout();
}

void TPropertyEditor::LanguageChanged() {
    if (form_)
        form_->Retranslate();
    TEEListing* shown = ShownListing();
    for (TEEListing* l : built_)
        if (l->Built())
            l->Build(*this);
    // The build hides every scroll box; the shown one comes back with its values untouched.
    if (shown && shown->ScrollBox())
        shown->ScrollBox()->show();
}

void TPropertyEditor::OpenSubListing(TEESubListing* sub, int index) {
    Trace("TEESubListing.Show:Index:", std::to_string(index));
    sub->index_ = index;
    TFLObject* obj = CurrentObject();
    if (!obj || !sub->ScrollBox())
        return;
    // Set before the refresh, so that entries asking for CurrentIndex already get the index the
    // sub-listing was opened for.
    index_ = sub->Index();
    sub->RefreshEntries(*obj);
    sub->Layout();
    if (TEEListing* parent = sub->Parent(); parent && parent->ScrollBox())
        parent->ScrollBox()->hide();
    sub->ScrollBox()->show();
    if (form_) {
        form_->BackPanel()->show();
        form_->BackPanel()->raise();
        form_->BackButton()->setFocus();
    }
    currentSub_ = sub;
}

// Goes up one level. From the main listing into sub-listing A with index 2 and on into B with
// index 5, the first call returns to A with index_ 2, the second to the main listing with index_ 0
// and no back panel. The refresh comes last, when the index and the shown listing are already the
// restored ones.
void TPropertyEditor::Back() {
    TEESubListing* sub = currentSub_;
    if (!sub)
        return;
    if (sub->ScrollBox())
        sub->ScrollBox()->hide();
    TEEListing* parent = sub->Parent();
    if (auto* parentSub = dynamic_cast<TEESubListing*>(parent)) {
        currentSub_ = parentSub;
        index_ = parentSub->Index();
    } else {
        currentSub_ = nullptr;
        index_ = 0;
        if (form_)
            form_->BackPanel()->hide();
    }
    if (parent && parent->ScrollBox())
        parent->ScrollBox()->show();
    RefreshAll();
    LayoutShown();
}

bool TPropertyEditor::Visible() const {
    QWidget* panel = PanelWidget();
    // isHidden rather than isVisible: the panel also counts as visible while the window around it
    // is not on the screen.
    return panel && !panel->isHidden();
}

TEEListing* TPropertyEditor::ShownListing() const {
    return currentSub_ ? currentSub_ : current_;
}

TFLObject* TPropertyEditor::CurrentObject() const {
    // object_ is a plain pointer and would dangle once a guarded object is destroyed; an unguarded
    // object has to outlive its time in the panel.
    if (guarded_ && !objectGuard_)
        return nullptr;
    return object_;
}
