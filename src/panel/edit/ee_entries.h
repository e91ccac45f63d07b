#pragma once
// Entries of a property listing: one row of the property panel each, with its caption and the
// accessor pairs of the class it edits. Entries hold their accessors without an object; the
// object is the one the editor shows (its CurrentObject(), reached through TEEHost), supplied at
// each call.
// Accessors are the codec's TFLAccessor (see codec/entry_set.h for the accepted shapes);
// listings build them through TEEBuilder (ee_listing.h).
// The base, the swatch, the headings and the helpers are defined in ee_entries.cpp, each further
// section below in the file its heading names.
//
// Geometry inside the 380-pixel entry: caption at x 10, y 10, 130 wide; the edit or choice
// control from x 140; a dialog button (28 x 28) at x 332.
#include "codec/entries.h"
#include "panel/edit/ee_entry_dialogs.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TEEHost;
class TEESubListing;

// A colour field with a hover border: $4080FF while the pointer is over it, $B4B4B4 otherwise.
// A click is reported through clicked (the entries open their colour dialog there).
class TEEColorSwatch : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kBorderHover = 0x4080FF;
    static constexpr uint32_t kBorderNormal = 0xB4B4B4;

    explicit TEEColorSwatch(QWidget* parent);
    void SetColor(uint32_t color); // $BBGGRR
    uint32_t Color() const { return color_; }
    bool Hovered() const { return hovered_; }
    uint32_t BorderColor() const { return hovered_ ? kBorderHover : kBorderNormal; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    uint32_t color_ = 0xFFFFFF;
    bool hovered_ = false;
};

// Base of the property panel's rows (EE: property editor; Eintrag: entry): a borderless panel in
// its parent's colour, 380 wide and 40 high unless a kind says otherwise.
class TEEEintrag : public QWidget {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 40;
    static constexpr int kCaptionX = 10;
    static constexpr int kCaptionY = 10;
    static constexpr int kCaptionWidth = 130;
    static constexpr int kEditX = 140;
    static constexpr int kButtonX = 332;
    static constexpr int kButtonSize = 28;
    static constexpr int kRowHeight = 22; // edits, check boxes and combo boxes
    static constexpr int kControlTop = 9; // top of those controls
    static constexpr int kButtonTop = 6;  // top of a dialog button

    // Shown-rule of a row: called with the object and the entry's index at each refresh; false
    // hides the row (the count of a numbered group shows its first count rows).
    using TShownRule = std::function<bool(TFLObject&, int index)>;
    // Enabled-rule: bit i enables the entry's i-th input control (a pair has two).
    using TEnabledRule = std::function<unsigned(TFLObject&, int index)>;

    explicit TEEEintrag(QWidget* parent, int height = kHeight);

    // The editor showing the listing; set by the listing as it takes the entry.
    void SetHost(TEEHost* host) { host_ = host; }

    // An indexed entry hands its own index to the accessors; any other entry hands the editor's
    // current index (the index a sub-listing was opened with).
    void SetIndex(int index) {
        index_ = index;
        indexed_ = true;
    }
    bool Indexed() const { return indexed_; }
    int Index() const { return index_; }
    int AccessIndex() const;

    // Reads the value through the getter on obj and shows it. The base shows nothing.
    virtual void Refresh(TFLObject& obj);
    // Parses the typed input and gives it to the setter on obj; the base has no input.
    virtual void Apply(TFLObject& obj);
    // The caption(s) in the current language; called by every build, also by a rebuild.
    virtual void SetCaption(const QString& caption);
    QString Caption() const;

    void SetShownRule(TShownRule rule) { shownRule_ = std::move(rule); }
    void SetEnabledRule(TEnabledRule rule) { enabledRule_ = std::move(rule); }
    // After a set the editor refreshes the whole listing and lays it out (counts, modes).
    void SetRelayoutAfterSet(bool on) { relayoutAfterSet_ = on; }
    bool RelayoutAfterSet() const { return relayoutAfterSet_; }
    // Applies the shown rule (visibility) and the enabled rule for obj.
    bool ShownFor(TFLObject& obj) const;
    void ApplyRules(TFLObject& obj);

    QLabel* CaptionLabel() const { return caption_; }

protected:
    // Enables the input controls by the bits of mask; the base enables all children by bit 0.
    virtual void EnableControls(unsigned mask);
    // The object the shown listing is bound to, or null.
    TFLObject* Target() const;
    TEEHost* Host() const { return host_; }
    // After a set: refresh this entry, or the whole listing when it asks for that.
    void AfterSet(TFLObject& obj);
    QLabel* NewLabel(int x, int y, int w, int h = 20);
    QLineEdit* NewEdit(int x, int w);
    QCheckBox* NewCheck(int x, int w);
    QToolButton* NewDialogButton(int x = kButtonX);
    // A click on box sets the boolean through acc (a member of the entry) on the shown object.
    void OnClicked(QCheckBox* box, const TFLAccessor<bool>& acc);
    void ShowBool(QCheckBox* box, const TFLAccessor<bool>& acc, TFLObject& obj) const;
    // Runs f with the shown object when editing is done (Enter or leaving the field).
    void OnEdited(QLineEdit* edit, std::function<void(TFLObject&)> f);

    QLabel* caption_ = nullptr;

private:
    TEEHost* host_ = nullptr;
    int index_ = 0;
    bool indexed_ = false;
    bool relayoutAfterSet_ = false;
    TShownRule shownRule_;
    TEnabledRule enabledRule_;
};

// ---- headings and layout ----

// Bold heading, up to 32 characters.
class TEEETitel : public TEEEintrag {
public:
    explicit TEEETitel(QWidget* parent);
    void SetCaption(const QString& caption) override;
};

// Heading followed by the current index (the heading of a sub-listing).
class TEEEIndexTitel : public TEEETitel {
public:
    using TEEETitel::TEEETitel;
    void SetCaption(const QString& caption) override;
    void Refresh(TFLObject& obj) override;

private:
    QString base_;
};

// Silver separator line; the entry is 1 pixel high.
class TEEELinie : public TEEEintrag {
public:
    explicit TEEELinie(QWidget* parent);
};

// Read-only multi-line description of the given height.
class TEEEBeschreibung : public TEEEintrag {
public:
    explicit TEEEBeschreibung(QWidget* parent);
    void SetTextHeight(int height);
    void SetCaption(const QString& text) override; // the description text
    QPlainTextEdit* Text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

// ---- text entries (ee_entries_text.cpp) ----

// Caption and a 220-pixel edit; the setter receives the text when editing is done.
class TEEEZeichenfeld : public TEEEintrag {
public:
    explicit TEEEZeichenfeld(QWidget* parent, int editWidth = 220);
    void Bind(TFLAccessor<std::string> text) { text_ = std::move(text); }
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override;
    QLineEdit* Edit() const { return edit_; }

protected:
    TFLAccessor<std::string> text_;
    QLineEdit* edit_;
};

// Text field plus a check box ("Aktiv" unless the listing names it) at x 300.
class TEEETextWithCheck : public TEEEZeichenfeld {
public:
    explicit TEEETextWithCheck(QWidget* parent);
    void BindCheck(TFLAccessor<bool> check) { check_ = std::move(check); }
    void SetCheckCaption(const QString& caption);
    void Refresh(TFLObject& obj) override;
    QCheckBox* Check() const { return box_; }

protected:
    void EnableControls(unsigned mask) override;

private:
    TFLAccessor<bool> check_;
    QCheckBox* box_;
};

// Input formula ("Eingang =", colour $FEEDDC) or output channel ("Ausgang =>", colour $DCFEDF).
class TEEEEingang : public TEEEZeichenfeld {
public:
    static constexpr uint32_t kInputColor = 0xFEEDDC;
    static constexpr uint32_t kOutputColor = 0xDCFEDF;

    TEEEEingang(QWidget* parent, bool output, int editWidth = 220);
    bool Output() const { return output_; }
    // Empty caption: "Eingang" / "Ausgang" of the editor's texts.
    void SetCaption(const QString& caption) override;
    void Refresh(TFLObject& obj) override;
    // Why the typed formula does not compile, shown under the field; empty while it compiles.
    QString FaultText() const;
    QLabel* FaultLabel() const { return fault_; }

private:
    // Checks the typed formula and shows or hides the reason under the field.
    void CheckTyped();
    int CheckKind() const;

    bool output_;
    QLabel* arrow_;
    QLabel* fault_;
};

// Input formula plus its "Zeigen" (show) check box; with output true (TEEEOutputWithShow) the
// output channel.
class TEEEInputWithShow : public TEEEEingang {
public:
    explicit TEEEInputWithShow(QWidget* parent, bool output = false);
    void BindCheck(TFLAccessor<bool> check) { check_ = std::move(check); }
    void SetCaption(const QString& caption) override;
    void Refresh(TFLObject& obj) override;
    QCheckBox* Check() const { return box_; }

private:
    TFLAccessor<bool> check_;
    QCheckBox* box_;
};

// Output channel plus its "Zeigen" (show) check box.
class TEEEOutputWithShow : public TEEEInputWithShow {
public:
    explicit TEEEOutputWithShow(QWidget* parent) : TEEEInputWithShow(parent, true) {}
};

// ---- numbers (ee_entries_numbers.cpp) ----

// A number field. Integer: refresh shows it in decimal; apply takes an optional "-" and digits
// (32 bits). Real: refresh shows the general number format with the point; apply takes comma or
// point. Anything else is ignored, and the typed text stays until the next refresh.
template <class V> class TEEENumFeld : public TEEEintrag {
public:
    explicit TEEENumFeld(QWidget* parent);
    void Bind(TFLAccessor<V> acc) { acc_ = std::move(acc); }
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override;
    QLineEdit* Edit() const { return edit_; }

private:
    TFLAccessor<V> acc_;
    QLineEdit* edit_;
};

class TEEEIntFeld : public TEEENumFeld<int32_t> {
public:
    using TEEENumFeld::TEEENumFeld;
};
class TEEERealFeld : public TEEENumFeld<double> {
public:
    using TEEENumFeld::TEEENumFeld;
};

// Two values in one row, applied separately. Pair (pair true): one caption and two small field
// captions (position "X =", "Y ="; size width, height). Two captions (pair false): each value its
// own caption, at x 10 and x 200.
template <class V> class TEEETwoValues : public TEEEintrag {
public:
    TEEETwoValues(QWidget* parent, bool pair);
    void Bind(TFLAccessor<V> first, TFLAccessor<V> second) {
        acc_[0] = std::move(first);
        acc_[1] = std::move(second);
    }
    // Pair: the caption; two captions: the first caption.
    void SetCaption(const QString& caption) override;
    // Pair: the field captions; two captions: the second caption (first argument) only.
    void SetFieldCaptions(const QString& first, const QString& second = QString());
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override; // both fields
    void ApplyField(TFLObject& obj, int i);
    QLineEdit* Edit(int i) const { return edit_[i]; }
    QLabel* FieldLabel(int i) const { return label_[i]; }

protected:
    void EnableControls(unsigned mask) override;

private:
    bool pair_;
    TFLAccessor<V> acc_[2];
    QLineEdit* edit_[2];
    QLabel* label_[2];
};

class TEEEIntPair : public TEEETwoValues<int32_t> {
public:
    explicit TEEEIntPair(QWidget* parent) : TEEETwoValues(parent, true) {}
};
class TEEERealPair : public TEEETwoValues<double> {
public:
    explicit TEEERealPair(QWidget* parent) : TEEETwoValues(parent, true) {}
};
class TEEEIntTwoCaptions : public TEEETwoValues<int32_t> {
public:
    explicit TEEEIntTwoCaptions(QWidget* parent) : TEEETwoValues(parent, false) {}
};
class TEEERealTwoCaptions : public TEEETwoValues<double> {
public:
    explicit TEEERealTwoCaptions(QWidget* parent) : TEEETwoValues(parent, false) {}
};

// ---- choices (ee_entries_choices.cpp) ----

// Boolean with a check box at x 145 ("Aktiv" unless the listing names it); a click sets it.
class TEEEAuswahlFeld : public TEEEintrag {
public:
    explicit TEEEAuswahlFeld(QWidget* parent);
    void Bind(TFLAccessor<bool> acc) { acc_ = std::move(acc); }
    void SetCheckCaption(const QString& caption);
    void Refresh(TFLObject& obj) override;
    QCheckBox* Check() const { return box_; }

private:
    TFLAccessor<bool> acc_;
    QCheckBox* box_;
};

// Combo box at x 140, 220 wide; selecting item i calls the setter with i.
class TEEEAuswahlbox : public TEEEintrag {
public:
    explicit TEEEAuswahlbox(QWidget* parent);
    void Bind(TFLAccessor<int> acc) { acc_ = std::move(acc); }
    // Replaces the item texts, keeping the selected index (a language change).
    void SetItems(const QStringList& items);
    void Refresh(TFLObject& obj) override;
    QComboBox* Combo() const { return combo_; }

private:
    TFLAccessor<int> acc_;
    QComboBox* combo_;
    bool filling_ = false;
};

// ---- colours, fonts, files (ee_entries_colour_font_file.cpp) ----

// Colour as "#RRGGBB" (typed also in the file's "$00BBGGRR" form), a swatch at x 235 and the
// colour dialog button.
class TEEEFarbe : public TEEEintrag {
public:
    explicit TEEEFarbe(QWidget* parent);
    void Bind(TFLAccessor<uint32_t> acc) { acc_ = std::move(acc); }
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override;
    // The dialog's result (also what a test feeds instead of the dialog).
    void Choose(TFLObject& obj, uint32_t color);
    QLineEdit* Edit() const { return edit_; }
    TEEColorSwatch* Swatch() const { return swatch_; }
    QToolButton* Button() const { return button_; }

    // The colour as shown: "#RRGGBB".
    static QString ColorText(uint32_t color);
    // "#RRGGBB", "RRGGBB", a colour name, or the file form "$00BBGGRR"; false if none fits.
    static bool ParseColor(const QString& text, uint32_t& color);

private:
    void OpenDialog();

    TFLAccessor<uint32_t> acc_;
    QLineEdit* edit_;
    TEEColorSwatch* swatch_;
    QToolButton* button_;
};

// Font: name edit, size edit at x 235, colour swatch at x 275, font dialog button. The font
// dialog edits face, size and style; the swatch opens the colour dialog for the font colour.
class TEEEFont : public TEEEintrag {
public:
    explicit TEEEFont(QWidget* parent);
    void Bind(TFLAccessor<TFLFont> acc) { acc_ = std::move(acc); }
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override; // name and size fields
    void Choose(TFLObject& obj, const TFLFont& font);
    // Also the size field's hint, so a rebuild after a language change renews it.
    void SetCaption(const QString& caption) override;
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* SizeEdit() const { return size_; }
    TEEColorSwatch* Swatch() const { return swatch_; }
    QToolButton* Button() const { return button_; }

private:
    void OpenFontDialog();
    void OpenColorDialog();

    TFLAccessor<TFLFont> acc_;
    QLineEdit* name_;
    QLineEdit* size_;
    TEEColorSwatch* swatch_;
    QToolButton* button_;
};

// A file name with a chooser button. Save kind: a save dialog titled "Dateiname" (a file to
// write). Picture kind: an open dialog titled "Bilddatei auswählen" with the picture filter.
// A chosen file inside the project directory is stored without that directory.
class TEEEDateiauswahl : public TEEEZeichenfeld {
public:
    explicit TEEEDateiauswahl(QWidget* parent, bool picture = false);
    bool Picture() const { return picture_; }
    // The dialog's result: made relative, shown and set.
    void Choose(TFLObject& obj, const QString& fileName);
    QToolButton* Button() const { return button_; }

    // The dialog; replaceable so tests need no modal window. Arguments: parent, title, filter,
    // start name; returns the chosen name or an empty text.
    using TDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void SetDialogs(TDialog save, TDialog open);

private:
    bool picture_;
    QToolButton* button_;
};

class TEEEBildDatei : public TEEEDateiauswahl {
public:
    explicit TEEEBildDatei(QWidget* parent) : TEEEDateiauswahl(parent, true) {}
};

// ---- sub-listings (ee_entries_sublistings.cpp) ----

// Caption and a button that opens a sub-listing with the entry's index as current index.
class TEEESubLister : public TEEEintrag {
public:
    explicit TEEESubLister(QWidget* parent);
    void SetSubListing(TEESubListing* sub) { sub_ = sub; }
    TEESubListing* SubListing() const { return sub_; }
    void Open();
    QToolButton* Button() const { return button_; }

private:
    TEESubListing* sub_ = nullptr;
    QToolButton* button_;
};

// One numbered input of a multi-input instrument: caption and index, formula edit, colour
// swatch (opens the colour dialog), and the button to its sub-listing.
class TEEEEingColSub : public TEEEintrag {
public:
    explicit TEEEEingColSub(QWidget* parent);
    void Bind(TFLAccessor<std::string> formula, TFLAccessor<uint32_t> color) {
        formula_ = std::move(formula);
        color_ = std::move(color);
    }
    void SetSubListing(TEESubListing* sub) { sub_ = sub; }
    TEESubListing* SubListing() const { return sub_; }
    void SetCaption(const QString& caption) override; // shown followed by the index
    void Refresh(TFLObject& obj) override;
    void Apply(TFLObject& obj) override;
    void ChooseColor(TFLObject& obj, uint32_t color);
    void Open();
    QLineEdit* Edit() const { return edit_; }
    TEEColorSwatch* Swatch() const { return swatch_; }
    QToolButton* Button() const { return button_; }

private:
    TFLAccessor<std::string> formula_;
    TFLAccessor<uint32_t> color_;
    TEESubListing* sub_ = nullptr;
    QLineEdit* edit_;
    TEEColorSwatch* swatch_;
    QToolButton* button_;
};

// ---- helpers shared with listings ----

// The arrow picture of the dialog buttons (right) and of the back button (left).
QIcon EEArrowIcon(bool right);
