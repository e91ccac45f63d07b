/*
 * Builds a listing's widgets, stacks its entries and tears them down again. Build makes the scroll
 * box on the first run and then calls the build function, which adds entries and sub-listings; a
 * later run walks the existing ones by position. EndBuild closes the sub-listings, lays out the
 * rows and leaves the box hidden for the host to show.
 */
#include "panel/edit/ee_listing.h"

#include "panel/chrome.h"
#include "panel/colors.h"

// ---- scroll box ----

TEEScrollBox::TEEScrollBox(QWidget* form, int bottomGap)
    : QScrollArea(form), content_(new QWidget), bottomGap_(bottomGap) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(this), viewport(), content_})
        chrome::SetColors(w, {{QPalette::Window, ToQColor(kColor)}});
    setAutoFillBackground(true);
    // The content widget needs no such call, as setWidget turns its background filling on.
    viewport()->setAutoFillBackground(true);
    content_->resize(TEEEintrag::kWidth, 0);
    setWidget(content_);
    FitToForm();
    hide();
}

void TEEScrollBox::FitToForm() {
    if (QWidget* form = parentWidget())
        setGeometry(0, 0, form->width(), std::max(0, form->height() - bottomGap_));
}

// ---- listing ----

TEEListing::TEEListing(AcceptsFn accepts, BuildFn build, TEEListing* parent)
    : accepts_(accepts), build_(std::move(build)), parent_(parent) {}

// Defined here because unique_ptr needs the complete TEESubListing to delete it.
TEEListing::~TEEListing() = default;

void TEEListing::MakeScrollBox() {
    scrollBox_ = new TEEScrollBox(host_->ListingForm(), parent_ ? TEESubListing::kBackGap : 0);
}

void TEEListing::ForgetWidgets() {
    // The widgets went with the form; only the pointers are dropped here.
    host_ = nullptr;
    // Built() tests this pointer, so the next Build starts from nothing.
    scrollBox_ = nullptr;
    entries_.clear();
    subListings_.clear();
    nextTop_ = 0;
    rebuilding_ = false;
    rebuildPos_ = 0;
    subPos_ = 0;
}

void TEEListing::DropWidgets() {
    // The sub-listings' scroll boxes are widgets of the form as well; the entries go with the
    // scroll boxes.
    for (auto& sub : subListings_)
        sub->DropWidgets();
    delete scrollBox_;
    ForgetWidgets();
}

void TEEListing::BeginBuild() {
    if (!Built()) {
        MakeScrollBox();
        rebuilding_ = false;
        nextTop_ = 0;
    } else {
        rebuilding_ = true;
        rebuildPos_ = 0;
    }
    subPos_ = 0;
}

void TEEListing::EndBuild() {
    rebuilding_ = false;
    // Sub-listings stay open until the whole build function has run, since their builders may be
    // filled at any point in it.
    for (auto& sub : subListings_)
        sub->EndBuild();
    Layout();
    scrollBox_->hide();
}

void TEEListing::Build(TEEHost& host) {
    // A built listing keeps its host; moving to another one requires dropping the widgets first.
    if (!Built())
        host_ = &host;
    BeginBuild();
    if (build_)
        build_(*this);
    EndBuild();
}

void TEEListing::Append(TEEEintrag* e) {
    e->move(0, nextTop_);
    nextTop_ += e->height();
    e->show();
    e->SetHost(host_);
    entries_.push_back(e);
}

TEESubListing& TEEListing::NextSubListing() {
    TEESubListing* sub = nullptr;
    if (rebuilding_ && subPos_ < subListings_.size()) {
        sub = subListings_[subPos_].get();
    } else {
        subListings_.push_back(std::make_unique<TEESubListing>(accepts_, this));
        sub = subListings_.back().get();
    }
    // BeginBuild needs the host to find the form for the scroll box.
    sub->host_ = host_;
    ++subPos_;
    sub->BeginBuild();
    return *sub;
}

void TEEListing::RefreshEntries(TFLObject& obj) {
    for (TEEEintrag* e : entries_) {
        e->ApplyRules(obj);
        e->Refresh(obj);
    }
}

void TEEListing::Layout() {
    int y = 0;
    for (TEEEintrag* e : entries_) {
        // Tests the row's own state; isVisible would be false for every row while the scroll box
        // is hidden. Rows of 30, 40 (hidden) and 24 end up at 0 and 30, with a content height of
        // 54.
        if (e->isHidden())
            continue;
        e->move(0, y);
        y += e->height();
    }
    if (scrollBox_)
        scrollBox_->Content()->resize(TEEEintrag::kWidth, y);
}

// ---- sub-listing ----

TEESubListing::TEESubListing(AcceptsFn accepts, TEEListing* parent) : TEEListing(accepts, nullptr, parent) {}

void TEESubListing::Show(int index) {
    // The host is null until the widgets are built, and then nothing opens.
    if (TEEHost* host = Host())
        host->OpenSubListing(this, index);
}
