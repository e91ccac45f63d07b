#pragma once
// The picture instrument: shows one of up to ten picture files, chosen by the value of its
// input formula; a value of 0 hides it in run mode. With an empty formula it is a static picture.
#include "codec/entries.h"
#include "panel/element.h"
#include "panel/image_budget.h"
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <string>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the picture instrument ("upxpicture.*", menu caption).
QString PictureText(std::string_view key);

// One image control: draws its picture at the top-left corner. Proportional: a picture larger
// than the control is scaled down to fit with its aspect ratio kept, a smaller one is drawn at
// its own size. Stretched: scaled to the control. Neither: own size, clipped.
class TPictureImage : public QWidget {
public:
    explicit TPictureImage(QWidget* parent);
    // The picture with the share of the project's image budget it holds (released with it).
    void SetImage(QImage image, TImageLease lease = {});
    const QImage& Image() const { return image_; }
    bool HasPicture() const { return !image_.isNull(); }
    void SetModes(bool proportional, bool stretch);
    bool Proportional() const { return proportional_; }
    bool Stretch() const { return stretch_; }
    // The rectangle the picture covers in the control.
    QRect TargetRect() const;
    // The share of the budget held: the picture and its scaled copy, if one is kept.
    std::int64_t BudgetBytes() const { return lease_.Bytes(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    TImageLease lease_;
    std::int64_t imageBytes_ = 0; // of lease_, the picture's own part
    bool proportional_ = true;
    bool stretch_ = false;
    // A picture shown smaller than it is, scaled at the last paint so repaints do not scale it
    // again. It counts in the budget; without room for it the paint scales on the fly.
    QPixmap cache_;
};

class TPXPicture : public TPXElement {
    Q_OBJECT
public:
    enum TViewMode { kFit = 0, kStretch = 1, kFixWidth = 2, kFixHeight = 3, kOrig = 4 };
    static constexpr int kPictures = 10;
    static constexpr TColor kPanelGrey = 0x808080;
    static constexpr const char* kSection = "PXPICTURE";
    static inline TFLSet* entrySetOfClass = nullptr;
    // The file entries "picFile1".."picFile10" (index 0 unused), whose save flags follow picQty.

    explicit TPXPicture(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void SetInitValue(double value) override;
    TEEListing* GetListing() override; // picture_listing.cpp

    void GetViewMode(int& v) const;
    void SetViewMode(int& v);
    void GetPicQty(int& v) const; // also switches the file entries' save flags
    void SetPicQty(int& v);       // clamped to 1..10; loads the files now in use, drops the rest
    // index 1..10
    void GetFileName(int index, std::string& v) const;
    void SetFileName(int index, std::string& v);
    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    int ViewMode() const { return viewMode_; }
    int PicQty() const { return picQty_; }
    int CurrentPicture() const { return current_; }
    TPictureImage* ImageControl(int index) const { return images_[size_t(index)]; }
    QWidget* PicturePanel() const { return panel_; }
    QLabel* CaptionLabel() const { return caption_; }
    // The picture index a value chooses with picQty pictures in use (0 hides).
    static int PictureIndex(double value, int picQty);

private:
    void HideByValue();
    void ShowPicture(int k);
    void SelectPicture(int k);
    // Loads file n if it is one of the picQty in use, else drops its picture.
    void LoadPicture(int n);
    void SizeImage(int n);
    void AdjustSize();
    void UpdateSizeRow() const;
    QSize InnerSize() const;

    QWidget* panel_;
    std::array<TPictureImage*, kPictures + 1> images_{};
    std::array<std::string, kPictures + 1> fileNames_;
    int picQty_ = 1;
    int current_ = 1;
    int viewMode_ = kFixWidth;
    bool showName_ = false;
    bool showSource_ = false;
    QLabel* caption_;
};

// The class's section and insert-menu entry (picture_section.cpp).
extern const TInstrumentRegistration kPictureRegistration;
