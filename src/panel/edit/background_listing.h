#pragma once
// The sheet background listing ("Hintergrund" of the edit ribbon): colours, picture mode, size
// and picture file of a sheet's background. The property editor owns one.
#include "panel/sheet.h"
#include "protocol/fl_object.h"
#include <QPointer>
#include <memory>
#include <string_view>

class TEEListing;

// What the background listing is bound to: the background of one sheet (the current one).
class TBackgroundTarget : public TFLObject {
public:
    std::string_view FLClassTag() const override { return "SheetBckgnd"; }
    QPointer<TSheet> sheet;
};

class TBackgroundListing {
public:
    TBackgroundListing();
    ~TBackgroundListing();
    TBackgroundListing(const TBackgroundListing&) = delete;
    TBackgroundListing& operator=(const TBackgroundListing&) = delete;

    TEEListing* Listing() const { return listing_.get(); }
    // Binds the target to sheet and returns it, for the editor to show with the listing.
    TBackgroundTarget* Bind(TSheet* sheet);

private:
    TBackgroundTarget target_;
    std::unique_ptr<TEEListing> listing_;
};
