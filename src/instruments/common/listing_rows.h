#pragma once
// Property-listing rows most instruments share, written once: the name with its show box,
// position and size, background and frame, the description between lines, the hide-in-run box
// of the processing instruments and the mode and orientation boxes of the scale instruments.
#include "instruments/common/output_common.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"
#include "panel/element.h"

// The name with the show box bound to getShow/setShow.
template <class T, class G, class S> TEEBuilder<T>& NameRow(TEEBuilder<T>& b, G getShow, S setShow) {
    return b.TextWithCheck(PropertyText("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName,
                           getShow, setShow, PropertyText("upxcontrols.spxshow"));
}

// The title over a line, then the name and the input formula, each with its show box (T's
// GetShowName and GetShowSource).
template <class T> TEEBuilder<T>& HeadRows(TEEBuilder<T>& b, const QString& title) {
    b.Title(title);
    b.Line();
    NameRow(b, &T::GetShowName, &T::SetShowName);
    return b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource,
                           &T::SetShowSource);
}

// The head of an output instrument's listing: the title over a line, the name with the show box
// bound to getShow/setShow, and the output channel with its show box (T's GetShowSource).
template <class T, class G, class S>
TEEBuilder<T>& OutputHeadRows(TEEBuilder<T>& b, const QString& title, G getShow, S setShow) {
    b.Title(title);
    b.Line();
    NameRow(b, getShow, setShow);
    return b.OutputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource,
                            &T::SetShowSource);
}

// Position and size pairs.
template <class T> TEEBuilder<T>& GeometryRows(TEEBuilder<T>& b) {
    b.IntPair(PropertyText("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    return b.IntPair(PropertyText("upxcontrols.spxsize"), PropertyText("upxcontrols.spxwidth"),
                     PropertyText("upxcontrols.spxheight"), &TPXElement::GetWidth, &TPXElement::SetWidth,
                     &TPXElement::GetHeight, &TPXElement::SetHeight);
}

template <class T> TEEBuilder<T>& BackColorRow(TEEBuilder<T>& b) {
    return b.Color(
        PropertyText("upxcontrols.spxbackcol"), [](T& e, uint32_t& v) { e.GetBackColor(v); },
        [](T& e, uint32_t& v) { e.SetBackColor(v); });
}

// Whether the last decimal shown is rounded (T's GetRound).
template <class T> TEEBuilder<T>& RoundRow(TEEBuilder<T>& b) {
    return b.Check(PropertyText("upxcontrols.spxround"), &T::GetRound, &T::SetRound,
                   PropertyText("upxcontrols.spxroundbox"));
}

// Frame colour and frame width.
template <class T> TEEBuilder<T>& FrameRows(TEEBuilder<T>& b) {
    b.Color(
        PropertyText("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    return b.Integer(PropertyText("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth,
                     &TPXElement::SetFrameWidth);
}

// The class's description between two lines, closing a listing.
template <class T> TEEBuilder<T>& DescriptionRows(TEEBuilder<T>& b, int height, const QString& text) {
    b.Line();
    b.Description(height, text);
    return b.Line();
}

// Whether the instrument is hidden while the panel runs (in/out, clock, file recorder).
template <class T> TEEBuilder<T>& HideInRunRow(TEEBuilder<T>& b) {
    return b.Check(OutputText("upxinout.sioonrun"), &TPXElement::GetHideInRun, &TPXElement::SetHideInRun,
                   OutputText("upxinout.siohide"));
}

// Mode and orientation boxes of the scale instruments; both change what the listing shows.
template <class T> TEEBuilder<T>& ScaleModeRows(TEEBuilder<T>& b) {
    b.Choice(PropertyText("upxcontrols.spxmodus"),
             {PropertyText("upxcontrols.spxin"), PropertyText("upxcontrols.spxout"),
              PropertyText("upxcontrols.spxinout")},
             &T::GetMode, &T::SetMode)
        .Relayout();
    return b
        .Choice(PropertyText("upxcontrols.spxorient"),
                {PropertyText("upxcontrols.spxhorz"), PropertyText("upxcontrols.spxvert")}, &T::GetVertical,
                &T::SetVertical)
        .Relayout();
}
