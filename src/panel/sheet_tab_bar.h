#pragma once
// The sheet tab bar along the bottom of the run page: one tab per sheet, scrolling arrows and,
// in edit mode, a popup menu to add, delete, move and rename sheets.
#include "panel/colors.h"
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <vector>

class TTab : public QWidget {
    Q_OBJECT
public:
    explicit TTab(const QString& caption, QWidget* parent);
    QString caption;
    // n while the caption is the untouched default name "Blatt n", which follows the language;
    // 0 once the tab was named (renamed, or loaded from a file, which keeps what it says).
    int defaultNumber = 0;
    bool active = false;

signals:
    void Pressed(TTab* tab);
    void Clicked(TTab* tab, Qt::MouseButton button, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressPos_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool moved_ = false;
};

class TTabArrow : public QWidget {
    Q_OBJECT
public:
    TTabArrow(bool left, QWidget* parent);
    bool left;
    bool active = false;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TTabDummy : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The run page's sheet tabs, one per sheet; not the ribbon's page bar (TTabBar, app/tab_bar.h).
class TSheetTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArrowWidth = 15;
    static constexpr int kMinTabWidth = 80;
    static constexpr int kMaxTabWidth = 200;

    explicit TSheetTabBar(QWidget* parent = nullptr);

    int ActiveIndex() const { return active_; }
    int PreviousIndex() const { return previous_; }
    int Count() const { return int(tabs_.size()); }
    int FirstVisible() const { return firstVisible_; }
    int LastVisible() const { return lastVisible_; }
    int Grow() const { return grow_; }

    bool EditingAllowed() const { return editingAllowed_; }
    void SetEditingAllowed(bool on) { editingAllowed_ = on; }
    TColor TabColor() const { return tabColor_; }
    void SetTabColor(TColor color);

    // Appends "Blatt n"; the active tab stays.
    void AppendTab();
    // Ignored for the active index or outside the tabs.
    void SelectTab(int index);
    // The menu operations on the tab at index (the menu tab).
    void DeleteTab(int index);
    // Asked by the menu's delete entry before DeleteTab; false keeps the tab.
    std::function<bool(int index)> confirmDelete;
    // The question before the tab at index is deleted with its sheet's instruments.
    QString DeleteQuestion(int index, int instruments) const;
    void MoveLeft(int index);
    void MoveRight(int index);
    void StartRename(int index);

    QString Caption(int index) const; // "-" outside the tabs
    void SetCaption(int index, const QString& text);
    // One tab "Blatt 1", active.
    void Clear();
    // The menu texts, and the default names of tabs nobody named, in the new language.
    void LanguageChanged();
    // The names as they are now become the tabs' own (a saved file says them): from now on they
    // keep them through a language switch.
    void KeepNames();

    void ScrollLeft();
    void ScrollRight();

    // Opens the tab menu on the tab at index (only while editing is allowed).
    void OpenMenu(int index, QPoint globalPos);
    int MenuTabIndex() const;

    TTab* Tab(int index) const { return tabs_[size_t(index)]; }
    QMenu* PopupMenu() const { return menu_; }
    QLineEdit* RenameField() const { return renameField_; }
    TTabArrow* LeftArrow() const { return leftArrow_; }
    TTabArrow* RightArrow() const { return rightArrow_; }
    TTabDummy* Filler() const { return filler_; }
    // Width of a tab with caption in the bold tab font, 80 to 200 pixels.
    int TabWidth(const QString& caption) const;

signals:
    void Changed();
    void NewTab();
    void Deleted(int index);
    void Moved(int from, int to);
    void Renamed(int index); // the caption was changed through the rename field

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void OnTabClicked(TTab* tab, Qt::MouseButton button, QPoint globalPos);
    void FinishRename();
    void SetActiveLook(TTab* tab, bool on);
    int IndexOf(const TTab* tab) const;
    QString DefaultCaption(int number) const;

    int active_ = 0;
    int previous_ = 0;
    TColor tabColor_ = px_color::kSheetEdit;
    int grow_ = 10;
    bool editingAllowed_ = true;
    std::vector<TTab*> tabs_;
    QMenu* menu_;
    TTab* menuTab_ = nullptr;
    TTabDummy* filler_;
    TTabArrow* leftArrow_;
    TTabArrow* rightArrow_;
    QLineEdit* renameField_;
    TTab* renameTab_ = nullptr;
    int firstVisible_ = 0;
    int lastVisible_ = 0;
    QAction* actNew_;
    QAction* actDelete_;
    QAction* actLeft_;
    QAction* actRight_;
    QAction* actRename_;
};
