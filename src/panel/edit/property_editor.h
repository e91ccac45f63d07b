#pragma once
// The property editor: shows the listing of the selected instrument (or of the sheet
// background) in the 400-pixel property panel and writes every change straight back through the
// object's accessors. One editor per main window, which owns it and hands it to whoever shows
// properties; the listings of the instrument classes are class-wide and are built into the form
// of the editor that shows them first.
//
// Wiring (main window): the editor is made with the property panel as host; the host panel is
// then shown, hidden and placed by the editor. The edit overlay's selection shows an element
// (ShowElement) or clears the panel (Clear) when the selection is cleared, a drag starts or
// instruments are deleted; sheet and mode changes call Clear() as well.
#include "panel/edit/ee_host.h"
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QToolButton;
class TBackgroundListing;
class TEEListing;
class TEESubListing;
class TFLObject;
class TPXElement;
class TSheet;

// The borderless form inside the property panel, filling it: parent of the listings' scroll
// boxes and of the back panel.
class TPropertyForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBackPanelHeight = 40;
    static constexpr uint32_t kBackPanelColor = 0xE4E4E4;

    explicit TPropertyForm(QWidget* host);
    QWidget* BackPanel() const { return backPanel_; }
    QToolButton* BackButton() const { return backButton_; }
    void Retranslate();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // follows the host's size

private:
    QWidget* backPanel_;
    QToolButton* backButton_;
};

class TPropertyEditor : public QObject, public TEEHost {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 400;

    // Creates the form inside host (the property panel) and hides host. Without a host the form
    // is a widget of its own (tests).
    explicit TPropertyEditor(QWidget* host = nullptr);
    // Deletes the form with the widgets of every listing built into it.
    ~TPropertyEditor() override;

    QWidget* Host() const { return host_; }
    // The form; made again (without a host) if the host took it along when it went.
    TPropertyForm* Form();

    // Places and shows the panel bound to object; switches listings (closing an open
    // sub-listing) when listing is not the current one; refreshes every entry. An object the
    // listing does not accept is refused (nothing changes).
    void Show(TEEListing* listing, TFLObject* object);
    // The listing of element (GetListing), or Clear when it has none.
    void ShowElement(TPXElement* element);
    // The background listing bound to sheet (the current sheet).
    void ShowBackground(TSheet* sheet);
    TEEListing* BackgroundListing() const;
    // If the panel is visible: completes a field being edited (focus moves to the scroll box),
    // then hides the panel.
    void Clear();
    // If the panel is visible: refreshes every entry of the shown listing with the object. An
    // instrument that is shown asks for this itself when its settings change otherwise.
    void RefreshAll() override;
    void LayoutShown() override;
    // The language changed: every listing built here runs its build function again (texts
    // only); the shown listing stays shown with its values.
    void LanguageChanged();

    // "Zurück": closes the shown sub-listing (its parent sub-listing, if any, comes back),
    // then refreshes.
    void Back();

    bool Visible() const;
    TEEListing* CurrentListing() const { return current_; }
    TEESubListing* CurrentSubListing() const { return currentSub_; }
    // The listing whose scroll box is shown: the open sub-listing or the current listing.
    TEEListing* ShownListing() const;
    TFLObject* CurrentObject() const override;
    int CurrentIndex() const override { return index_; }
    void SetCurrentIndex(int index) { index_ = index; }
    // Whether the panel is placed at the left edge of the window (else at the right).
    bool AtLeft() const { return atLeft_; }
    // The placement rule: left when the object's left edge is beyond 400 and its right edge
    // beyond clientWidth - 400.
    static bool PlaceLeft(int objectLeft, int objectRight, int clientWidth);

    void OpenSubListing(TEESubListing* sub, int index) override;
    QWidget* ListingForm() override { return Form(); }
    void ReleaseListing(TEEListing* listing) override;
    // Where the project lies (chosen file names are stored relative to it); set by the owner.
    void SetProjectDirectory(std::function<std::string()> directory) {
        projectDirectory_ = std::move(directory);
    }
    std::string ProjectDirectory() const override {
        return projectDirectory_ ? projectDirectory_() : std::string();
    }
    void SetWriteChosen(std::function<void(const std::string&)> chosen) { writeChosen_ = std::move(chosen); }
    void WriteChosen(const std::string& path) override {
        if (writeChosen_)
            writeChosen_(path);
    }

private:
    QWidget* PanelWidget() const;
    void CompleteEditing();
    void Place(TFLObject* object);
    void FormDestroyed();

    QPointer<QWidget> host_;
    QPointer<TPropertyForm> form_;
    std::vector<TEEListing*> built_; // listings whose widgets are in the form
    TEEListing* current_ = nullptr;
    TEESubListing* currentSub_ = nullptr;
    TFLObject* object_ = nullptr;
    // Instruments are widgets: the guard notices one destroyed while it is shown.
    QPointer<QObject> objectGuard_;
    bool guarded_ = false;
    QMetaObject::Connection objectWatch_;
    int index_ = 0;
    bool atLeft_ = false;
    std::unique_ptr<TBackgroundListing> background_;
    std::function<std::string()> projectDirectory_;
    std::function<void(const std::string&)> writeChosen_;
};
