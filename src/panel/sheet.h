#pragma once
// A sheet: a scrollable page of the run page holding instruments, painted with the run or edit
// colour and an optional background picture.
#include "panel/colors.h"
#include "panel/image_budget.h"
#include "panel/instrument_host.h"
#include "panel/sheet_host.h"
#include "protocol/fl_object.h"
#include <QImage>
#include <QScrollArea>
#include <string>
#include <vector>

class TPXElement;
class TRunSheet;
class TSheet;
class TSheetEditHook;

// Background of one sheet: colours and picture with its scaling mode. The picture and its scaled
// copy take their memory from the project's image budget; the scaled size is checked before the
// file is decoded, and a picture or scaled size that is refused leaves the sheet without one.
class TSheetBckgnd {
public:
    enum { kStretch = 0, kFixWidth = 1, kFixHeight = 2, kOriginal = 3 };

    explicit TSheetBckgnd(TSheet* sheet);

    void GetBckColor(TColor& v) const { v = bckColor_; }
    void SetBckColor(TColor& v);
    void GetEditColor(TColor& v) const { v = editColor_; }
    void SetEditColor(TColor& v); // also the tab colour
    void GetPicMode(int& v) const { v = picMode_; }
    void SetPicMode(int& v);
    void GetPicFile(std::string& v) const { v = picFile_; }
    void SetPicFile(std::string& v);
    void GetPicWidth(int& v) const { v = picWidth_; }
    void SetPicWidth(int& v); // ignored above 9000
    void GetPicHeight(int& v) const { v = picHeight_; }
    void SetPicHeight(int& v); // ignored above 9000
    // Shown size for the listing: the scaled size where the mode decides it, else the target.
    void GetShownWidth(int& v) const;
    void GetShownHeight(int& v) const;

    // New project: mode fixed width, no picture, default colours, target size = screen.
    void Reset();
    // While a project loads, the picture settings only are stored; the sheet applies them here
    // once its section is read, so the picture is read and scaled once, at its final size.
    void Apply();

    TColor BckColor() const { return bckColor_; }
    TColor EditColor() const { return editColor_; }
    int PicMode() const { return picMode_; }
    const QImage& Picture() const { return picture_; }
    const QImage& Image() const { return image_; }

private:
    // The size a picture of size source is shown at in the current mode.
    QSize ShownSize(QSize source) const;
    bool Deferred() const;
    void LoadPicture();
    void Rescale();
    void Repaint();

    QImage picture_;
    QImage image_;
    // The share of the image budget held by picture_ and image_ together.
    TImageLease lease_;
    int bytesPerPixel_ = 4;
    bool reload_ = false;  // a file name set while loading waits for Apply
    bool rescale_ = false; // so does a mode or size
    TSheet* sheet_;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    TColor bckColor_ = px_color::kSheetRun;
    TColor editColor_ = px_color::kSheetEdit;
    std::string picFile_;
    int picWidth_;
    int picHeight_;
    int picMode_ = kFixWidth;
};

// One page of instruments on the run page (a tab of the sheet tab bar); also the object of its
// project-file section (name and background).
class TSheet : public QScrollArea, public TInstrumentHost, public TFLObject {
    Q_OBJECT
public:
    // Created hidden, as a child widget of page: the run page, which is also host.
    TSheet(TSheetHost& host, QWidget* page);
    // Thickness of the sheet's scroll bars; the full views keep their icon bar clear of them.
    static constexpr int kScrollBarWidth = 14;
    ~TSheet() override; // deletes its instruments first

    // The widget instruments are placed on (the scrolled content).
    QWidget* Content() const override { return content_; }
    const std::vector<TPXElement*>& Instruments() const { return instruments_; }
    TSheetBckgnd& Background() { return background_; }
    const TSheetBckgnd& Background() const { return background_; }
    TRunSheet* RunPage() const { return host_.RunPage(); }
    TSheetHost& Page() const override { return host_; }
    TSheet* HostSheet() override { return this; }
    // The edit overlay, or null when the run page has no edit mode.
    TSheetEditHook* EditOverlay() const { return editOverlay_; }
    std::string_view FLClassTag() const override { return "TSheet"; }
    void SectionLoaded() override { background_.Apply(); }

    // Destroys every top-level instrument from the last to the first (sub-elements go with
    // their owners) and empties the list.
    void DeleteAllInstruments();

    // The sheet's name is its tab caption (section key "name").
    void GetName(std::string& v) const;
    void SetName(std::string& v);

    // Edit mode paints the edit colour (until the edit overlay takes that over).
    void SetEditMode(bool on);
    // In edit mode the instruments take no focus (the sheet keeps it for the edit keys); in run
    // mode Tab goes through their controls by place: top to bottom, then left to right.
    void ArrangeFocus();
    bool EditMode() const { return editMode_; }

    // Grows the scrolled area so every instrument can be reached.
    void UpdateExtent() override;

    // Called by the instrument base only.
    void AddInstrument(TPXElement* element) override;
    void RemoveInstrument(TPXElement* element) override;
    // Moves element to the end (front of the stack) or the start (back) of the instrument list,
    // which is also the order of the project file and so the stacking order after loading.
    void MoveInstrument(TPXElement* element, bool toFront);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Keys go to edit mode first, before the scroll area scrolls with the arrow keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TSheetContent;
    void PaintBackground(QWidget* target);

    TSheetHost& host_;
    QWidget* content_;
    TSheetEditHook* editOverlay_ = nullptr; // a widget on content_, gone with it
    std::vector<TPXElement*> instruments_;
    TSheetBckgnd background_;
    bool editMode_ = false;
};
