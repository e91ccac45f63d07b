#pragma once
// The property editor: shows the listing of the selected instrument (or of the sheet
// background) in the 400-pixel property panel and writes every change straight back through the
// object's accessors. Class-wide: one editor, one form, one listing per class.
//
// Wiring (main window): TPropertyEditor::Init(PanelProperties) once; the host panel is then
// shown, hidden and placed by the editor. The edit overlay calls ShowElement(e) for a click on a
// single instrument and Clear() when the selection is cleared, a drag starts or instruments are
// deleted; sheet and mode changes call Clear() as well.
#include <QPointer>
#include <QWidget>
#include <vector>

class QToolButton;
class TEEListing;
class TEESubListing;
class TFLObject;
class TPXElement;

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

class TPropertyEditor {
public:
    static constexpr int kPanelWidth = 400;

    // Creates the form inside host (the property panel) and hides host. A later call with
    // another host moves the form there.
    static void Init(QWidget* host);
    static QWidget* Host();
    // The form (made without a host if Init was not called, so listings can be built in tests).
    static TPropertyForm* Form();

    // Places and shows the panel bound to object; switches listings (closing an open
    // sub-listing) when listing is not the current one; refreshes every entry. An object the
    // listing does not accept is refused (nothing changes).
    static void Show(TEEListing* listing, TFLObject* object);
    // The listing of element (GetListing), or Clear when it has none.
    static void ShowElement(TPXElement* element);
    // If the panel is visible: completes a field being edited (focus moves to the scroll box),
    // then hides the panel.
    static void Clear();
    // If the panel is visible: refreshes every entry of the shown listing with the object.
    static void RefreshAll();
    // Lays out the shown listing (after rows were shown or hidden).
    static void LayoutShown();
    // The language changed: every built listing runs its build function again (texts only);
    // the shown listing stays shown with its values.
    static void LanguageChanged();

    // "Zurück": closes the shown sub-listing (its parent sub-listing, if any, comes back),
    // then refreshes.
    static void Back();

    static bool Visible();
    static TEEListing* CurrentListing();
    static TEESubListing* CurrentSubListing();
    // The listing whose scroll box is shown: the open sub-listing or the current listing.
    static TEEListing* ShownListing();
    // The object the shown listing is bound to; null when none or when it was destroyed.
    static TFLObject* CurrentObject();
    // The index handed to the accessors of entries that are not indexed themselves.
    static int CurrentIndex();
    static void SetCurrentIndex(int index);
    // Whether the panel is placed at the left edge of the window (else at the right).
    static bool AtLeft();
    // The placement rule: left when the object's left edge is beyond 400 and its right edge
    // beyond clientWidth - 400.
    static bool PlaceLeft(int objectLeft, int objectRight, int clientWidth);

    // All listings made, in order of creation (top-level ones; sub-listings hang below them).
    static const std::vector<TEEListing*>& Listings();

private:
    friend class TEEListing;
    friend class TEESubListing;
    static void Register(TEEListing* listing);
    static void OpenSubListing(TEESubListing* sub);
    static void Place(TFLObject* object);
};
