// Property listing of the remote label.
#include "instruments/common/listing_rows.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/fl_font.h"

namespace {

// The font row works with TFLFont, while the class's own GetFont and SetFont use QFont, so these
// two free functions translate between them.
void GetLabelFont(TPXRemoteLabel& l, TFLFont& f) {
    f = WidgetFLFont(*l.Label());
}

void SetLabelFont(TPXRemoteLabel& l, TFLFont& f) {
    // The font is first applied to the label, then read back as a QFont and passed to SetFont,
    // which also lays the label out again.
    SetWidgetFLFont(*l.Label(), f);
    QFont q = l.Label()->font();
    l.SetFont(q);
}

} // namespace

TEEListing* TPXRemoteLabel::GetListing() {
    using T = TPXRemoteLabel;
    // Created once and shared by the remote labels, so the rows refer to accessors and hold no
    // element.
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        b.Title(RemoteLabelText("upxremotelabel.srlbltitel"));
        b.Line();
        b.Text(PropertyText("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName);
        b.Input(&TPXElement::GetSource, &TPXElement::SetSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &GetLabelFont, &SetLabelFont);
        FrameRows(BackColorRow(b));
        DescriptionRows(b, 100, RemoteLabelText("upxremotelabel.srlbldescr"));
    });
    return listing;
}
