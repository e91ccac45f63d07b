// The property listings of the output and processing instruments.
#include "instruments/output/button.h"
#include "instruments/output/clock.h"
#include "instruments/output/edit_send.h"
#include "instruments/output/file_recorder.h"
#include "instruments/output/in_out.h"
#include "instruments/output/output_common.h"
#include "instruments/output/switch_bar.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"

namespace {
// Texts shared between listings, such as name, size and font, come through here, while T_ below
// fetches the texts of the instruments in this group. The two call different lookups, so a row
// must use the helper that matches its key.
QString P(std::string_view key) {
    return PropertyText(key);
}
QString T_(std::string_view key) {
    return OutputText(key);
}

// The name belongs to TPXElement, but the flag for showing it comes in as an accessor pair because
// the classes name it differently: GetShowDenom in the button, in-out, clock and file recorder,
// GetShowName in the switch, string send and numeric out.
template <class T, class G, class S> void NameRow(TEEBuilder<T>& b, G get, S set) {
    b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, get, set,
                    P("upxcontrols.spxshow"));
}
// For classes whose inherited source is their output. The in-out and the file recorder use that
// same source as an input, so they build their rows directly.
template <class T, class G, class S> void OutputRow(TEEBuilder<T>& b, G get, S set) {
    b.OutputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, get, set);
}
template <class T> void GeometryRows(TEEBuilder<T>& b) {
    b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
              &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight, &TPXElement::SetHeight);
}
// The lambdas look the accessors up on T, so a class that declares its own GetBackColor or
// SetBackColor gets that version.
template <class T> void BackColorRow(TEEBuilder<T>& b) {
    b.Color(
        P("upxcontrols.spxbackcol"), [](T& e, uint32_t& v) { e.GetBackColor(v); },
        [](T& e, uint32_t& v) { e.SetBackColor(v); });
}
template <class T> void FrameRows(TEEBuilder<T>& b) {
    b.Color(
        P("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    b.Integer(P("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
}
template <class T> void HideInRunRow(TEEBuilder<T>& b) {
    b.Check(T_("upxinout.sioonrun"), &TPXElement::GetHideInRun, &TPXElement::SetHideInRun,
            T_("upxinout.siohide"));
}
// Takes the key of the description, not its text, because the lookup through T_ happens here.
template <class T> void ClosingRows(TEEBuilder<T>& b, int height, std::string_view description) {
    b.Line();
    b.Description(height, T_(description));
    b.Line();
}
} // namespace

// The listing is a function-local static: the first call builds it and later calls return the same
// object for whichever button asks. Rows therefore bind accessors instead of values, and a
// condition receives the button it is to judge as its argument. The other GetListing methods here
// work the same way.
TEEListing* TPXButton::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXButton>([](TEEBuilder<TPXButton>& b) {
        using T = TPXButton;
        b.Title(T_("upxbutton.sbuttitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        OutputRow(b, &T::GetShowSource, &T::SetShowSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        // The texts stand in the same order as the mode names in the button's project-file
        // section, so a new mode has to be added at the same place in both. Relayout belongs to
        // this row because the mode decides which of the next two rows is visible.
        b.Choice(P("upxcontrols.spxmodus"),
                 {T_("upxbutton.sbutstandard"), T_("upxbutton.sbutonoff"), T_("upxbutton.sbutfreitext"),
                  T_("upxbutton.sbutfreizahl")},
                 &T::GetMode, &T::SetMode)
            .Relayout();
        // At most one of this row and the next appears: the free text in mode kFreeText, the free
        // number in kFreeNumber, and neither in the other two modes. The index argument has no use
        // here, since the row is not indexed.
        b.Text(T_("upxbutton.sbutausgabetext"), &T::GetFreeText, &T::SetFreeText).ShownIf([](T& t, int) {
            return t.Mode() == kFreeText;
        });
        b.Real(T_("upxbutton.sbutausgabewert"), &T::GetFreeNumber, &T::SetFreeNumber).ShownIf([](T& t, int) {
            return t.Mode() == kFreeNumber;
        });
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(b);
        ClosingRows(b, 120, "upxbutton.sbutdescr");
    });
    return listing;
}

TEEListing* TPXSwitch::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXSwitch>([](TEEBuilder<TPXSwitch>& b) {
        using T = TPXSwitch;
        b.Title(T_("upxswitch.sswititel"));
        b.Line();
        // The name row's box is the name-show flag (the file keeps the two keys swapped).
        NameRow(b, &T::GetShowName, &T::SetShowName);
        OutputRow(b, &T::GetShowSource, &T::SetShowSource);
        b.Line();
        b.Choice(P("upxcontrols.spxorient"), {P("upxcontrols.spxhorz"), P("upxcontrols.spxvert")},
                 &T::GetOrientation, &T::SetOrientation)
            .Relayout();
        // Same order as xor, switchbar and dipSwitch in the project-file section. No row's
        // visibility depends on this mode, so there is no Relayout, unlike the button's mode.
        b.Choice(P("upxcontrols.spxmodus"),
                 {T_("upxswitch.sswixor"), T_("upxswitch.sswiswibar"), T_("upxswitch.sswidip")}, &T::GetMode,
                 &T::SetMode);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Integer(T_("upxswitch.sswiquanty"), &T::GetSwitchQty, &T::SetSwitchQty).Relayout();
        // Rows for all kElements captions are created once, because the listing is shared by
        // switches with different quantities; the condition then hides the surplus. With a
        // quantity of 3, indexes 0, 1 and 2 pass and the rows labelled (=0) to (=2) appear.
        for (int i = 0; i < kElements; ++i)
            b.Indexed(i)
                .Text(T_("upxswitch.sswibeschr") + " (=" + QString::number(i) + ")", &T::GetCaption,
                      &T::SetCaption)
                .ShownIf([](T& t, int index) { return index < t.SwitchQty(); });
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        FrameRows(b);
        ClosingRows(b, 160, "upxswitch.sswidescr");
    });
    return listing;
}

TEEListing* TPXStringSend::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXStringSend>([](TEEBuilder<TPXStringSend>& b) {
        using T = TPXStringSend;
        b.Title(T_("upxstringsend.sstrotitel"));
        b.Line();
        NameRow(b, &T::GetShowName, &T::SetShowName);
        OutputRow(b, &T::GetShowSource, &T::SetShowSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        // Colour behind the edit field, kept apart from the instrument's own background in the row
        // above. The typed text itself has no row, though the project file stores it.
        b.Color(T_("upxstringsend.sstrocoltextback"), &T::GetEditBackColor, &T::SetEditBackColor);
        FrameRows(b);
        ClosingRows(b, 80, "upxstringsend.sstrodescr");
    });
    return listing;
}

TEEListing* TPXNumericOut::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXNumericOut>([](TEEBuilder<TPXNumericOut>& b) {
        using T = TPXNumericOut;
        b.Title(T_("upxnumericout.snumotitel"));
        b.Line();
        NameRow(b, &T::GetShowName, &T::SetShowName);
        OutputRow(b, &T::GetShowSource, &T::SetShowSource);
        b.TextWithCheck(P("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit, &T::SetShowUnit,
                        P("upxcontrols.spxshow"));
        b.Line();
        GeometryRows(b);
        b.Line();
        // The flag steers the key filter of the edit field: with it set, comma, point and e are
        // refused. SetIntOnly just stores it, so text already in the field stays as typed.
        b.Check(T_("upxnumericout.snumonatval"), &T::GetIntOnly, &T::SetIntOnly);
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        FrameRows(b);
        ClosingRows(b, 80, "upxnumericout.snumodescr");
    });
    return listing;
}

TEEListing* TPXInOut::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXInOut>([](TEEBuilder<TPXInOut>& b) {
        using T = TPXInOut;
        b.Title(T_("upxinout.siotitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        // Here the inherited source is the input and the output is the class's own field, the
        // reverse of the clock.
        b.Input(&TPXElement::GetSource, &TPXElement::SetSource);
        b.Output(&T::GetOutSource, &T::SetOutSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        HideInRunRow(b);
        b.Check(P("upxcontrols.spxsendanim"), &T::GetShowAnim, &T::SetShowAnim, P("upxcontrols.spxshow"));
        ClosingRows(b, 140, "upxinout.siodescr");
    });
    return listing;
}

TEEListing* TPXClock::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXClock>([](TEEBuilder<TPXClock>& b) {
        using T = TPXClock;
        b.Title(T_("upxclock.sclktitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        // The input is the clock's own field; the inherited source serves as the output and can
        // use OutputRow.
        b.InputWithShow(&T::GetInSource, &T::SetInSource, &T::GetShowInSource, &T::SetShowInSource,
                        T_("upxclock.sclkvalue"));
        OutputRow(b, &T::GetShowOutSource, &T::SetShowOutSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Real(T_("upxclock.sclkcycle"), &T::GetInterval, &T::SetInterval);
        b.Line();
        b.Check(T_("upxclock.sclkshowvalue"), &T::GetShowValue, &T::SetShowValue, P("upxcontrols.spxshow"));
        b.Integer(T_("upxclock.sclkdecimal"), &T::GetDecimal, &T::SetDecimal);
        b.Check(T_("upxclock.sclkfixeddecim"), &T::GetFixedDecimal, &T::SetFixedDecimal);
        b.Line();
        HideInRunRow(b);
        b.Check(P("upxcontrols.spxsendanim"), &T::GetShowAnim, &T::SetShowAnim, P("upxcontrols.spxshow"));
        ClosingRows(b, 140, "upxclock.sclkdescr");
    });
    return listing;
}

TEEListing* TPXFileRec::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXFileRec>([](TEEBuilder<TPXFileRec>& b) {
        using T = TPXFileRec;
        b.Title(T_("upxfilerec.srectitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        b.Line();
        b.Integer(T_("upxfilerec.srecchqty"), &T::GetChannelQty, &T::SetChannelQty).Relayout();
        // Column 1 is the inherited source, so the indexed inputs below begin at 2.
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
        // The numbering is one-based, so the condition is <= where the switch captions use <. With
        // a channel quantity of 3, inputs 2 and 3 are visible; with 1, the loop's rows are all
        // hidden.
        for (int i = 2; i <= kColumns; ++i)
            b.Indexed(i)
                .Input(&T::GetColumnSource, &T::SetColumnSource,
                       T_("upxfilerec.srecinputs") + " " + QString::number(i))
                .ShownIf([](T& t, int index) { return index <= t.ChannelQty(); });
        b.Line();
        GeometryRows(b);
        b.Line();
        b.FileName(T_("upxfilerec.srecfilename"), &T::GetFile, &T::SetFile);
        b.Line();
        b.Check(T_("upxfilerec.srecenum"), &T::GetOrdinal, &T::SetOrdinal, T_("upxfilerec.srecrecord"));
        b.Check(T_("upxfilerec.srectimestamp"), &T::GetTimestamp, &T::SetTimestamp,
                T_("upxfilerec.srecrecord"));
        b.Line();
        b.Check(T_("upxfilerec.srecformat"), &T::GetCsvFile, &T::SetCsvFile, T_("upxfilerec.sreccsv"));
        b.Line();
        HideInRunRow(b);
        ClosingRows(b, 160, "upxfilerec.srecdescr");
    });
    return listing;
}
