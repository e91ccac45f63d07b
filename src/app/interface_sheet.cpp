/*
 * Shows the terminal's ports as a column of boxes and, beside it, the settings page for the kind
 * of the selected port. SelectBox is the centre: it first stores a field still being edited, then
 * loads the new port into its page. Edits coming back from a page are written straight to the
 * port, provided Editable() allows it. As observer of the port list the sheet drops a box when its
 * port goes. A connection test steps through the ports with zero timers, and testing_ locks the
 * settings until StopTest ends it.
 */
#include "app/interface_sheet.h"

#include "app/app_texts.h"
#include "ports/common/port_box.h"
#include "ports/common/port_settings.h"
#include "ports/port_kind.h"
#include "protocol/terminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMargin = 8;
} // namespace

// The notebook is built before the sheet registers as observer and creates boxes, because the
// observer calls and the box selection use it.
TInterfaceSheet::TInterfaceSheet(TTerminal& terminal, QWidget* parent)
    : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent), terminal_(terminal) {
    setFocusPolicy(Qt::ClickFocus);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxArea_ = new QWidget;
    boxArea_->setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(boxArea_);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // The stretch stays last in the column and pushes the boxes to the top; Relayout inserts them
    // in front of it.
    column->addStretch(1);
    scroll_->setWidget(boxArea_);
    boxArea_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);

    BuildNotebook();

    terminal_.Ports().SetObserver(this);
    RefreshBoxes();
}

// The observer goes first, so that the port list no longer calls into a sheet being torn down.
// StopTest then closes the ports of a running test. The boxes live on until the child widgets are
// deleted, so their signals are cut here.
TInterfaceSheet::~TInterfaceSheet() {
    terminal_.Ports().SetObserver(nullptr);
    StopTest();
    for (TPortBox* box : boxes_) {
        disconnect(box, nullptr, this, nullptr);
    }
}

void TInterfaceSheet::BuildNotebook() {
    // The settings pages place their fields by hand; on a small screen the page scrolls.
    pageScroll_ = new QScrollArea(this);
    pageScroll_->setWidgetResizable(true);
    pageScroll_->setFrameShape(QFrame::NoFrame);
    pageScroll_->viewport()->setAutoFillBackground(false);
    notebook_ = new QStackedWidget;
    pageScroll_->setWidget(notebook_);
    // Each port kind supplies its own page, so the sheet needs no knowledge of the single kinds.
    // One page serves all ports of its kind.
    for (const TPortKind* kind : TPortKinds::All()) {
        TPortSettings* page = kind->makeSettings(notebook_);
        notebook_->addWidget(page);
        pages_.push_back({kind, page});
        WirePage(page);
    }
    ShowNotebook(nullptr);
}

void TInterfaceSheet::ShowNotebook(TPortSettings* page) {
    if (!page) {
        notebook_->hide();
        pageScroll_->hide();
        return;
    }
    notebook_->setCurrentWidget(page);
    // As large as the page's fields reach, so the scroll area knows what to scroll.
    const QPoint reach = page->childrenRect().bottomRight();
    // The margin is added to the furthest point of the fields: a reach of (343, 315) asks for 351
    // x 323.
    notebook_->setMinimumSize(reach.x() + kMargin, reach.y() + kMargin);
    notebook_->show();
    pageScroll_->show();
}

// The handlers capture the page but no port. They look up the selected port when a signal arrives,
// so the wiring holds for whatever port is selected later.
void TInterfaceSheet::WirePage(TPortSettings* page) {
    page->editable = [this] { return Editable(); };
    connect(page, &TPortSettings::edited, this, [this, page] { PageEdited(page); });
    TFilterGroup* group = page->filter;
    connect(group->active, &QCheckBox::toggled, this, [this, page](bool on) {
        // toggled also fires when the program sets the check box, so the width follows in any
        // case; FilterSwitched decides on its own whether the port is written.
        page->filter->ShowActive(on);
        // Only the page on display is measured again. Calling ShowNotebook for another page would
        // bring that one to the front.
        if (notebook_->isVisible() && notebook_->currentWidget() == page)
            ShowNotebook(page); // the filter's rows come and go
        FilterSwitched(page, on);
    });
    connect(group->lower, &TFilterEdit::boundEdited, this,
            [this, page](int b) { FilterBoundEdited(page, false, b); });
    connect(group->upper, &TFilterEdit::boundEdited, this,
            [this, page](int b) { FilterBoundEdited(page, true, b); });
}

void TInterfaceSheet::Retranslate() {
    for (const TKindPage& p : pages_) {
        p.page->Retranslate();
    }
}

TPortSettings* TInterfaceSheet::PageOf(std::string_view section) const {
    auto it = std::find_if(pages_.begin(), pages_.end(),
                           [section](const TKindPage& p) { return p.kind->section == section; });
    return it == pages_.end() ? nullptr : it->page;
}

TPortSettings* TInterfaceSheet::PageOfPort(const TPXPort& port) const {
    const TPortKind* kind = TPortKinds::Of(port);
    return kind ? PageOf(kind->section) : nullptr;
}

// ---- boxes ----

TPortBox* TInterfaceSheet::BoxOf(const TPXPort* port) const {
    auto it = std::find_if(boxes_.begin(), boxes_.end(), [port](TPortBox* b) { return b->Port() == port; });
    return it == boxes_.end() ? nullptr : *it;
}

// The box becomes a child of the box area but has no place in the column until Relayout runs.
TPortBox* TInterfaceSheet::AddBox(TPXPort& port) {
    TPortBox* box = TPortBox::Create(port, boxArea_);
    connect(box, &TPortBox::clicked, this, &TInterfaceSheet::SelectBox);
    boxes_.push_back(box);
    return box;
}

void TInterfaceSheet::ForgetBox(TPXPort& port) {
    TPortBox* box = BoxOf(&port);
    if (!box) {
        return;
    }
    // The port is already being destroyed: no field may be written to it any more.
    box->Detach();
    if (box == selected_) {
        // Cleared before the notebook is hidden: hiding a focused field makes it lose focus and
        // report its value, and with no selection Editable() rejects that. SelectBox is not used,
        // as it would commit the field first.
        selected_ = nullptr;
        ShowNotebook(nullptr);
    }
    boxes_.erase(std::find(boxes_.begin(), boxes_.end(), box));
    delete box;
}

void TInterfaceSheet::PortLeaving(TPXPort& port) {
    // The test remembers an index. With testNext_ at 2, removing the first of three ports would
    // move the third to index 1 and it would be skipped.
    StopTest(); // the list the test walks has changed
    ForgetBox(port);
}

void TInterfaceSheet::Clearing() {
    StopTest();
    // Deselecting now, before the list is emptied, lets a field in progress still be applied to
    // its port.
    SelectBox(nullptr);
}

void TInterfaceSheet::Cleared() {
    RefreshBoxes();
}

// Adds boxes for ports that have none, but removes none; that is the work of ForgetBox. May be
// called at any time, as existing boxes are kept and only sorted and relabelled.
void TInterfaceSheet::RefreshBoxes() {
    const auto& ports = terminal_.Ports().Ports();
    for (TPXPort* port : ports) {
        if (!BoxOf(port)) {
            AddBox(*port);
        }
    }
    // Orders the boxes by the position of their port in the list. A port that is not found there
    // counts as the end and sorts last.
    std::stable_sort(boxes_.begin(), boxes_.end(), [&ports](TPortBox* a, TPortBox* b) {
        return std::find(ports.begin(), ports.end(), a->Port()) <
               std::find(ports.begin(), ports.end(), b->Port());
    });
    for (TPortBox* box : boxes_) {
        box->ShowTexts();
    }
    Relayout();
}

void TInterfaceSheet::Relayout() {
    auto* column = static_cast<QVBoxLayout*>(boxArea_->layout());
    // All boxes are taken out first, so that index i in the second loop is the final position.
    // removeWidget() does not delete them.
    for (TPortBox* box : boxes_) {
        column->removeWidget(box);
    }
    for (int i = 0; i < int(boxes_.size()); ++i) {
        column->insertWidget(i, boxes_[std::size_t(i)]);
        boxes_[std::size_t(i)]->show();
    }
}

void TInterfaceSheet::SelectBox(TPortBox* box) {
    // Must run while selected_ is still the old box; otherwise a bound just typed would be written
    // to the newly selected port.
    CommitFocusedField();
    if (selected_) {
        selected_->SetSelected(false);
    }
    selected_ = box;
    if (!box) {
        ShowNotebook(nullptr);
        return;
    }
    box->SetSelected(true);
    // A box without a port, or whose port has no page, can still be selected; only the notebook
    // stays hidden.
    TPortSettings* page = box->Port() ? PageOfPort(*box->Port()) : nullptr;
    if (!page) {
        ShowNotebook(nullptr);
        return;
    }
    // The values are loaded before the page is shown because the filter switch changes the width
    // that ShowNotebook measures.
    page->ShowPort(*box->Port());
    ShowNotebook(page);
}

void TInterfaceSheet::CommitFocusedField() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && notebook_->isAncestorOf(focused)) {
        // The focus event is delivered at once, so the value has been handled when this call
        // returns.
        focused->clearFocus(); // the field's leave handler applies it
    }
}

// The single gate for writing to a port. When it is true, selected_ and its port are not null, and
// the handlers rely on that.
bool TInterfaceSheet::Editable() const {
    return selected_ && selected_->Port() && !terminal_.Connected() && !testing_;
}

// ---- ports ----

TPXPort* TInterfaceSheet::AddPort(const TPortKind& kind) {
    // A null result means refusal, with the reason sent through Refused.
    if (terminal_.Connected()) {
        emit Refused(Tx("uterminal.saddconnected"));
        return nullptr;
    }
    TPXPort* port = kind.create(terminal_);
    RefreshBoxes();
    return port;
}

void TInterfaceSheet::DeleteMarked() {
    if (terminal_.Connected()) {
        emit Refused(Tx("uterminal.sremoveconnected"));
        return;
    }
    if (!selected_ || !selected_->Port()) {
        emit Refused(Tx("uterminal.sremovenone"));
        return;
    }
    // Fetched before the deselection, which clears selected_. Deselecting comes before the delete
    // so that a focused field is applied while the port still exists.
    TPXPort* port = selected_->Port();
    SelectBox(nullptr);
    delete port; // leaves the port list; the destroyed hook frees its box
    Relayout();
}

void TInterfaceSheet::ConnectionChanged(bool connected) {
    // Takes the focus out of the notebook before it is disabled. If the terminal already reports a
    // connection, Editable() turns the pending value down.
    CommitFocusedField();
    notebook_->setEnabled(!connected);
    if (connected) {
        terminal_.Ports().HideStatusAll();
    }
    RefreshCounts(); // the last count before a disconnect, or none after a connect
}

void TInterfaceSheet::RefreshCounts() {
    for (TPortBox* box : boxes_) {
        box->RefreshCounts();
    }
}

void TInterfaceSheet::TestConnection() {
    CommitFocusedField();
    RefreshBoxes();
    if (terminal_.Connected() || testing_) {
        return;
    }
    // From here Editable() is false, so no setting changes while ports are being tried. A second
    // call during a test returns above.
    testing_ = true;
    testNext_ = 0;
    terminal_.Ports().HideStatusAll();
    // One port per turn of the event loop, so each mark is drawn before the next port opens and
    // the window stays responsive while slow ports (a TCP time-out) are tried.
    QTimer::singleShot(0, this, &TInterfaceSheet::TestNextPort);
}

void TInterfaceSheet::TestNextPort() {
    // A timer set before StopTest still fires afterwards and must do nothing.
    if (!testing_) {
        return;
    }
    const auto& ports = terminal_.Ports().Ports();
    // The end is found one turn after the last port, so its mark is drawn too before everything is
    // closed. Two ports take three turns: two connect and the third stops.
    if (testNext_ < ports.size()) {
        ports[testNext_++]->Connect();
        QTimer::singleShot(0, this, &TInterfaceSheet::TestNextPort);
        return;
    }
    StopTest();
}

// Called from several places, running test or not, so it does nothing when none is active. The
// flag falls before the signal is sent, so receivers find the test finished and the settings open
// again.
void TInterfaceSheet::StopTest() {
    if (!testing_) {
        return;
    }
    testing_ = false;
    terminal_.Ports().DisconnectAll();
    emit ConnectionTested();
}

// ---- settings handlers ----

void TInterfaceSheet::PageEdited(TPortSettings* page) {
    // Editable() comes first because it ensures the pointers used after it. The page must belong
    // to the port's kind, or values of one kind would be applied to a port of another.
    if (!Editable() || PageOfPort(*selected_->Port()) != page) {
        return;
    }
    page->ApplyTo(*selected_->Port());
    selected_->ShowTexts();
}

void TInterfaceSheet::FilterSwitched(TPortSettings* page, bool on) {
    // While a page is loading a port its controls change too; those signals are not edits and must
    // not be written back.
    if (page->Showing() || !Editable()) {
        return;
    }
    selected_->Port()->filterActive = on;
    selected_->ShowTexts();
}

// The bound arrives already limited to 1 to 999 by TFilterEdit. It is also reported when a field
// is left unchanged, in which case the same value is stored again.
void TInterfaceSheet::FilterBoundEdited(TPortSettings* page, bool upper, int bound) {
    if (page->Showing() || !Editable()) {
        return;
    }
    (upper ? selected_->Port()->upperBound : selected_->Port()->lowerBound) = bound;
    selected_->ShowTexts();
}

// ---- background ----

void TInterfaceSheet::mousePressEvent(QMouseEvent* e) {
    // Presses on bare parts of the settings rise up to here too; they keep the selection.
    if (!pageScroll_->isVisible() || !pageScroll_->geometry().contains(e->position().toPoint())) {
        SelectBox(nullptr);
    }
    TToolPage::mousePressEvent(e);
}

bool TInterfaceSheet::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && (watched == boxArea_ || watched == scroll_->viewport())) {
        // The press is only observed, not consumed; the base class decides about the event as
        // usual.
        SelectBox(nullptr);
    }
    return TToolPage::eventFilter(watched, e);
}

void TInterfaceSheet::resizeEvent(QResizeEvent* e) {
    // A window lower than both margins would give a negative height, for example 10 - 16 = -6, so
    // it is held at 0. The width of the settings area is limited in the same way.
    const int h = std::max(0, height() - 2 * kMargin);
    scroll_->setGeometry(kMargin, kMargin, kBoxColumnWidth, h);
    // The box column has a fixed width with a margin on either side; the settings area takes what
    // remains.
    const int left = 2 * kMargin + kBoxColumnWidth;
    pageScroll_->setGeometry(left, kMargin, std::max(0, width() - left - kMargin), h);
    TToolPage::resizeEvent(e);
}
