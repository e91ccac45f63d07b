#pragma once
// What property listings and their entries need from the editor that shows them. The property
// editor implements it and hands itself to a listing when it builds the listing's widgets, so
// listings and entries need no editor header.
#include <string>

class QWidget;
class TEEListing;
class TEESubListing;
class TFLObject;

// The property editor as listings and entries see it: an interface TPropertyEditor implements.
class TEEHost {
public:
    // The object the shown listing is bound to; null when none or when it was destroyed.
    virtual TFLObject* CurrentObject() const = 0;
    // The index handed to the accessors of entries that are not indexed themselves.
    virtual int CurrentIndex() const = 0;
    // Refreshes every entry of the shown listing with the object (if the panel is visible).
    virtual void RefreshAll() = 0;
    // Lays out the shown listing (after rows were shown or hidden).
    virtual void LayoutShown() = 0;
    // Opens sub in place of its parent listing, with index as the current index.
    virtual void OpenSubListing(TEESubListing* sub, int index) = 0;
    // The widget the listings' scroll boxes are placed in.
    virtual QWidget* ListingForm() = 0;
    // The directory chosen file names are stored relative to (the project's); empty without one.
    virtual std::string ProjectDirectory() const = 0;
    // The user picked path in a file dialog as a file to write (a recorder's file): it may be
    // written without a question.
    virtual void WriteChosen(const std::string& path) = 0;
    // Another editor takes listing over: its widgets go, and this editor forgets it.
    virtual void ReleaseListing(TEEListing* listing) = 0;

protected:
    ~TEEHost() = default;
};
