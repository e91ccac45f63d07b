#include "panel/edit/property_editor.h"

#include "panel/colors.h"
#include "panel/edit/ee_listing.h"
#include "panel/element.h"
#include "panel/edit/property_texts.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>

namespace {

struct TEditorState {
    QPointer<QWidget> host;
    QPointer<TPropertyForm> form;
    std::vector<TEEListing*> listings;
    TEEListing* current = nullptr;
    TEESubListing* currentSub = nullptr;
    TFLObject* object = nullptr;
    // Instruments are widgets: the guard notices one destroyed while it is shown.
    QPointer<QObject> objectGuard;
    bool guarded = false;
    int index = 0;
    bool atLeft = false;
};

TEditorState& State() {
    static TEditorState state;
    return state;
}

QWidget* PanelWidget() {
    TEditorState& s = State();
    return s.host ? s.host.data() : static_cast<QWidget*>(s.form.data());
}

// Moves the focus off a field that is being edited, so that it completes its entry for the
// object it was typed for.
void CompleteEditing() {
    TEditorState& s = State();
    QWidget* focus = QApplication::focusWidget();
    if (!s.form || !focus || !s.form->isAncestorOf(focus))
        return;
    if (TEEListing* shown = TPropertyEditor::ShownListing(); shown && shown->ScrollBox())
        shown->ScrollBox()->setFocus();
    else
        focus->clearFocus();
}

} // namespace

// ---- form ----

TPropertyForm::TPropertyForm(QWidget* host)
    : QWidget(host), backPanel_(new QWidget(this)), backButton_(new QToolButton(backPanel_)) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(TEEScrollBox::kColor));
    setPalette(pal);
    setAutoFillBackground(true);
    QPalette back = backPanel_->palette();
    back.setColor(QPalette::Window, ToQColor(kBackPanelColor));
    backPanel_->setPalette(back);
    backPanel_->setAutoFillBackground(true);
    backButton_->setIcon(EEArrowIcon(false));
    backButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backButton_->setGeometry(10, 6, 110, 28);
    connect(backButton_, &QToolButton::clicked, this, [] { TPropertyEditor::Back(); });
    backPanel_->hide();
    Retranslate();
    if (host) {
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
    backPanel_->raise();
}

bool TPropertyForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

// ---- editor ----

void TPropertyEditor::Register(TEEListing* listing) {
    State().listings.push_back(listing);
}

const std::vector<TEEListing*>& TPropertyEditor::Listings() {
    return State().listings;
}

void TPropertyEditor::Init(QWidget* host) {
    TEditorState& s = State();
    s.host = host;
    if (s.form) {
        if (s.form->parentWidget() != host) {
            if (QWidget* old = s.form->parentWidget())
                old->removeEventFilter(s.form);
            s.form->setParent(host);
            if (host) {
                host->installEventFilter(s.form);
                s.form->setGeometry(host->rect());
            }
            s.form->show();
        }
    } else {
        Form();
    }
    if (host)
        host->hide();
}

QWidget* TPropertyEditor::Host() {
    return State().host;
}

TPropertyForm* TPropertyEditor::Form() {
    TEditorState& s = State();
    if (!s.form) {
        s.form = new TPropertyForm(s.host);
        // The form and every listing widget go when the host goes (the main window closes);
        // the listings stay and make their widgets again when next shown.
        QObject::connect(s.form, &QObject::destroyed, [] {
            TEditorState& st = State();
            for (TEEListing* l : st.listings)
                l->ForgetWidgets();
            st.current = nullptr;
            st.currentSub = nullptr;
        });
    }
    return s.form;
}

bool TPropertyEditor::PlaceLeft(int objectLeft, int objectRight, int clientWidth) {
    return objectLeft > kPanelWidth && objectRight > clientWidth - kPanelWidth;
}

void TPropertyEditor::Place(TFLObject* object) {
    TEditorState& s = State();
    QWidget* host = s.host;
    QWidget* window = host ? host->parentWidget() : nullptr;
    if (!window)
        return;
    s.atLeft = false;
    if (auto* w = dynamic_cast<QWidget*>(object)) {
        const int left = window->isAncestorOf(w) ? w->mapTo(window, QPoint(0, 0)).x() : w->x();
        s.atLeft = PlaceLeft(left, left + w->width(), window->width());
    }
    host->move(s.atLeft ? 0 : window->width() - kPanelWidth, host->y());
    host->raise();
}

void TPropertyEditor::Show(TEEListing* listing, TFLObject* object) {
    if (!listing || !object || !listing->Accepts(*object))
        return;
    TEditorState& s = State();
    CompleteEditing();
    Form();
    if (!listing->Built())
        listing->Build();
    Place(object);
    if (QWidget* panel = PanelWidget())
        panel->show();
    s.object = object;
    s.objectGuard = dynamic_cast<QObject*>(object);
    s.guarded = s.objectGuard != nullptr;
    // A sub-listing belongs to the object it was opened for: showing an object starts on the
    // main listing.
    while (s.currentSub)
        Back();
    if (listing != s.current) {
        if (s.current && s.current->ScrollBox())
            s.current->ScrollBox()->hide();
        s.current = listing;
    }
    s.index = 0;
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
    TEditorState& s = State();
    if (s.form)
        s.form->Retranslate();
    TEEListing* shown = ShownListing();
    for (TEEListing* l : s.listings)
        if (l->Built())
            l->Build();
    // The build hides every scroll box; the shown one comes back with its values untouched.
    if (shown && shown->ScrollBox())
        shown->ScrollBox()->show();
}

void TPropertyEditor::OpenSubListing(TEESubListing* sub) {
    TEditorState& s = State();
    TFLObject* obj = CurrentObject();
    if (!obj || !sub->ScrollBox())
        return;
    s.index = sub->Index();
    sub->RefreshEntries(*obj);
    sub->Layout();
    if (TEEListing* parent = sub->Parent(); parent && parent->ScrollBox())
        parent->ScrollBox()->hide();
    sub->ScrollBox()->show();
    if (s.form) {
        s.form->BackPanel()->show();
        s.form->BackPanel()->raise();
        s.form->BackButton()->setFocus();
    }
    s.currentSub = sub;
}

void TPropertyEditor::Back() {
    TEditorState& s = State();
    TEESubListing* sub = s.currentSub;
    if (!sub)
        return;
    if (sub->ScrollBox())
        sub->ScrollBox()->hide();
    TEEListing* parent = sub->Parent();
    if (auto* parentSub = dynamic_cast<TEESubListing*>(parent)) {
        s.currentSub = parentSub;
        s.index = parentSub->Index();
    } else {
        s.currentSub = nullptr;
        s.index = 0;
        if (s.form)
            s.form->BackPanel()->hide();
    }
    if (parent && parent->ScrollBox())
        parent->ScrollBox()->show();
    RefreshAll();
    LayoutShown();
}

bool TPropertyEditor::Visible() {
    QWidget* panel = PanelWidget();
    return panel && !panel->isHidden();
}

TEEListing* TPropertyEditor::CurrentListing() {
    return State().current;
}

TEESubListing* TPropertyEditor::CurrentSubListing() {
    return State().currentSub;
}

TEEListing* TPropertyEditor::ShownListing() {
    TEditorState& s = State();
    return s.currentSub ? s.currentSub : s.current;
}

TFLObject* TPropertyEditor::CurrentObject() {
    TEditorState& s = State();
    if (s.guarded && !s.objectGuard)
        return nullptr;
    return s.object;
}

int TPropertyEditor::CurrentIndex() {
    return State().index;
}

void TPropertyEditor::SetCurrentIndex(int index) {
    State().index = index;
}

bool TPropertyEditor::AtLeft() {
    return State().atLeft;
}
