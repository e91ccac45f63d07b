#pragma once
// The interface page: all ports as a column of boxes on the left, the settings of the selected
// port on the right (the page of its kind in the settings notebook), adding and removing ports
// while disconnected, and the connection test. It names no kind: boxes, pages and new ports come
// from the kinds' registry (TPortKinds).
#include "app/tool_pages.h"
#include "protocol/port.h"
#include <cstddef>
#include <string_view>
#include <vector>

class QScrollArea;
class QStackedWidget;
class TPortBox;
class TPortSettings;
class TPXPort;
class TTerminal;
struct TPortKind;

class TInterfaceSheet : public TToolPage, private TPortList::TObserver {
    Q_OBJECT
public:
    static constexpr int kBoxColumnWidth = 350;

    // Observes the decoder's port list: boxes follow destroyed ports and a cleared list.
    TInterfaceSheet(TTerminal& terminal, QWidget* parent = nullptr);
    ~TInterfaceSheet() override;

    void Retranslate();

    // A port of the kind, from the ribbon; nothing (nullptr, and Refused) while connected.
    TPXPort* AddPort(const TPortKind& kind);
    // Removes the selected port and its box; nothing (but Refused) while connected or without a
    // selection.
    void DeleteMarked();
    // Boxes for every port in port list order (ports made elsewhere, such as by loading a
    // project, get theirs here), with fresh texts. The status marks are left as they are.
    void RefreshBoxes();
    // The connect or disconnect took effect: settings are edited only while disconnected, and
    // a successful connect hides the status marks.
    void ConnectionChanged(bool connected);
    // The boxes show the ports' counts of dropped input as they are now (the connection loop asks).
    void RefreshCounts();
    // Opens every port once, one per turn of the event loop so the marks turn green or red one
    // by one, then closes them all (ConnectionTested). Nothing while connected or testing.
    void TestConnection();
    // Ends a running test at once, closing the ports it opened (a connect, a changed port list).
    void StopTest();
    bool Testing() const { return testing_; }

    // Selecting a box shows its port's settings; nullptr deselects and hides the settings.
    void SelectBox(TPortBox* box);
    TPortBox* SelectedBox() const { return selected_; }
    const std::vector<TPortBox*>& Boxes() const { return boxes_; }
    TPortBox* BoxOf(const TPXPort* port) const;

    // Parts, for tests.
    QScrollArea* ScrollBox() const { return scroll_; }
    QScrollArea* PageScroll() const { return pageScroll_; }
    QWidget* BoxArea() const { return boxArea_; }
    QStackedWidget* Notebook() const { return notebook_; }
    // The settings page of the kind with this file section; null for none.
    TPortSettings* PageOf(std::string_view section) const;

signals:
    // An action was asked for that cannot run now; reason says why, for the status line.
    void Refused(const QString& reason);
    // A connection test ended; the marks show its outcome.
    void ConnectionTested();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TKindPage {
        const TPortKind* kind;
        TPortSettings* page;
    };

    void BuildNotebook();
    // Shows page in the notebook, or hides the notebook for none.
    void ShowNotebook(TPortSettings* page);
    void WirePage(TPortSettings* page);
    // The page's fields were edited: they go into the selected port when it may be edited.
    void PageEdited(TPortSettings* page);
    void FilterSwitched(TPortSettings* page, bool on);
    void FilterBoundEdited(TPortSettings* page, bool upper, int bound);
    TPortSettings* PageOfPort(const TPXPort& port) const;
    TPortBox* AddBox(TPXPort& port);
    void ForgetBox(TPXPort& port);
    void Relayout();
    // Ends the editing of a focused settings field so its value reaches the selected port.
    void CommitFocusedField();
    bool Editable() const; // a port is selected, the program is disconnected and not testing
    void TestNextPort();
    void PortLeaving(TPXPort& port) override;
    void Clearing() override;
    void Cleared() override;

    TTerminal& terminal_;
    QScrollArea* scroll_ = nullptr;
    QWidget* boxArea_ = nullptr;
    QScrollArea* pageScroll_ = nullptr; // holds the notebook
    QStackedWidget* notebook_ = nullptr;
    std::vector<TKindPage> pages_; // registry order
    std::vector<TPortBox*> boxes_; // port list order
    TPortBox* selected_ = nullptr;
    bool testing_ = false; // a connection test is walking the ports
    size_t testNext_ = 0;  // the next port the test opens
};
