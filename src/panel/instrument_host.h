#pragma once
// What an instrument needs from the sheet it sits on. The sheet implements it; an instrument
// finds it up its parent chain when it is made, so the instrument base needs no sheet header.
class QWidget;
class TPXElement;
class TSheet;
class TSheetHost;

// The sheet as its instruments see it: an interface TSheet implements.
class TInstrumentHost {
public:
    // The widget instruments made with the sheet as owner are placed on.
    virtual QWidget* Content() const = 0;
    // The instrument joins the sheet's instrument list (and edit mode gives it its image).
    virtual void AddInstrument(TPXElement* element) = 0;
    // The instrument is being destroyed: it leaves the list and edit mode.
    virtual void RemoveInstrument(TPXElement* element) = 0;
    // Grows the scrolled area so every instrument can be reached (after a geometry edit).
    virtual void UpdateExtent() = 0;
    virtual TSheet* HostSheet() = 0;
    // The run page the sheet belongs to.
    virtual TSheetHost& Page() const = 0;

protected:
    ~TInstrumentHost() = default;
};
