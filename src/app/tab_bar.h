#pragma once
// The ribbon page bar: a row of page tabs whose current index is the program's mode.
#include <QColor>
#include <QStringList>
#include <QWidget>
#include <vector>

class TTabBar;

// One page tab; drawn raised and wider while it is the active one.
class TTabElement : public QWidget {
    Q_OBJECT
public:
    TTabElement(TTabBar* bar, int index, const QString& caption);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    bool Active() const { return active_; }
    void SetActive(bool on);
    // The key that selects the tab, named in its tooltip after the caption.
    void SetKeyHint(const QString& key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TTabBar* bar_;
    int index_;
    QString caption_;
    QString keyHint_;
    bool active_ = false;
};

// The ribbon's page bar, whose index is the program's mode; not the run page's sheet tabs
// (TSheetTabBar, panel/sheet_tab_bar.h).
class TTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kLineColor{0x8F, 0x8F, 0x8F};
    static constexpr QColor kActiveColor{0xF3, 0xF3, 0xF3};
    static constexpr QColor kInactiveColor{0xDD, 0xDD, 0xDD};
    static constexpr int kGrow = 2; // the active tab is this much wider on each side
    static constexpr int kInactiveTop = 4;
    static constexpr int kMinTabWidth = 24; // below this a caption shows nothing useful

    TTabBar(const QStringList& captions, int tabWidth, QWidget* parent = nullptr);

    int Index() const { return index_; }
    int Count() const { return int(tabs_.size()); }
    // Selects a tab and then reports the change; the current index or an index outside the
    // tabs does nothing.
    void SetIndex(int index);
    TTabElement* Tab(int index) const { return tabs_.at(std::size_t(index)); }
    void SetCaption(int index, const QString& text);
    void SetColor(const QColor& c);
    QColor Color() const { return color_; }
    // The width of an inactive tab now: the given width, or less when the bar is too short.
    int TabWidth() const;

signals:
    // After the index changed, by a click or by SetIndex.
    void changed(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TTabElement;
    void TabClicked(int index);
    void Layout();

    std::vector<TTabElement*> tabs_;
    int tabWidth_;
    int index_ = 0;
    QColor color_{0xC0, 0xC0, 0xC0};
};
