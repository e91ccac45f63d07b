#pragma once
// The channel list: in edit mode, which channels the project reads and writes, each list sorted
// by channel number, in the area that otherwise holds the property panel. Clicking a channel
// marks the instruments that use it in that role on the edit overlay. A view only: it holds no
// project data and is rebuilt each time it is shown.
#include <QFrame>
#include <QLabel>
#include <functional>
#include <vector>

class QScrollArea;
class TPXElement;
class TRunSheet;
class TTerminal;

namespace px_chlist {
constexpr int kWidth = 400;
constexpr int kRowHeight = 25;
constexpr uint32_t kNormalColor = 0xE0E0E0;
constexpr uint32_t kHoverColor = 0xFEEFE7;
constexpr uint32_t kSelectedColor = 0xFBC7AA;
constexpr uint32_t kAreaColor = 0xF0F0F0;
} // namespace px_chlist

// Heading of a list: bold label at (10, 2), 350 x 20, on a 400 x 25 panel.
class TChTitel : public QFrame {
    Q_OBJECT
public:
    explicit TChTitel(QWidget* parent);
    QLabel* Label() const { return label_; }

private:
    QLabel* label_;
};

// One listed channel: "#" + number at (10, 2) on a 400 x 25 panel, normal colour $E0E0E0, hover
// colour $FEEFE7, selected colour $FBC7AA.
class TChannelSet : public QFrame {
    Q_OBJECT
public:
    enum { kInput = 1, kOutput = 2 };

    TChannelSet(QWidget* parent, int kind, int channel);
    int Channel() const { return channel_; }
    int Kind() const { return kind_; }
    QLabel* Label() const { return label_; }
    uint32_t Color() const { return color_; }
    void SetColor(uint32_t color);

signals:
    void clicked(TChannelSet* set);
    void hovered(TChannelSet* set, bool inside);

protected:
    // The label lets the mouse through, so pointer and clicks on it count for the set.
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int channel_;
    int kind_;
    uint32_t color_;
    QLabel* label_;
};

// The sets of one kind, in insertion order until sorted.
class TChSetList {
public:
    explicit TChSetList(int kind) : kind_(kind) {}
    int Kind() const { return kind_; }
    const std::vector<TChannelSet*>& Items() const { return items_; }
    // Destroys the set panels; length 0.
    void Clear();
    // Appends a set for channel unless one exists; returns the new set or null.
    TChannelSet* Add(QWidget* parent, int channel);
    // In-place quicksort by channel number (middle element as pivot).
    void Sort();
    // First set at top y, each further one at the previous top + its height + 1; left 0.
    void LayOut(int y);
    // Bottom edge (top + height) of the last set, or fallback when the list is empty.
    int Bottom(int fallback) const;

private:
    void QuickSort(int lo, int hi);

    std::vector<TChannelSet*> items_;
    int kind_;
};

// The edit-mode channel list view; the decoder's channel table is TTerminal's TKanal array.
class TChannelTable : public QObject {
    Q_OBJECT
public:
    // Marks the given instruments on the edit overlay after clearing the marks there (owners in
    // place of sub-elements, each at most once, in list order).
    using TMarkHook = std::function<void(const std::vector<TPXElement*>&)>;

    // area is PanelChannelArea: the scroll box is made inside it, filling it.
    TChannelTable(QWidget* area, TRunSheet& run);
    ~TChannelTable() override;

    // "Kanalliste": empty both lists, compile, collect the input channels (valid formulas only)
    // and the output channels, sort, lay out and show the area.
    void Show();
    // Hides the area and forgets the selected set.
    void Hide();
    void LanguageChanged();
    // Selects set (the click on a set or its label) and marks its instruments.
    void Select(TChannelSet* set);

    // The instruments a set stands for: the receivers (input) or output users (output) of its
    // channel, owners in place of sub-elements, each once.
    std::vector<TPXElement*> InstrumentsOf(const TChannelSet& set) const;

    TMarkHook markHook;

    QWidget* Area() const { return area_; }
    QScrollArea* ScrollBox() const { return scroll_; }
    TChTitel* InputTitle() const { return inputTitle_; }
    TChTitel* OutputTitle() const { return outputTitle_; }
    const TChSetList& InputList() const { return inputs_; }
    const TChSetList& OutputList() const { return outputs_; }
    TChannelSet* Selected() const { return selected_; }
    bool Visible() const;

private:
    void OnHover(TChannelSet* set, bool inside);
    TChannelSet* AddSet(TChSetList& list, int channel);

    QWidget* area_;
    TRunSheet& run_;
    QScrollArea* scroll_;
    QWidget* content_;
    TChTitel* inputTitle_;
    TChTitel* outputTitle_;
    TChSetList inputs_{TChannelSet::kInput};
    TChSetList outputs_{TChannelSet::kOutput};
    TChannelSet* selected_ = nullptr;
};
