#pragma once
// The project-file entries most instrument sections share, written once: name and formula, show
// flags, position and size, background, frame and the hide-in-run flag. Each section lists its
// keys in write order and calls these where they stand.
#include "codec/entry_set.h"
#include "panel/element.h"

// "denom": the instrument's name.
template <class T> TFLSetBuilder<T>& Denom(TFLSetBuilder<T>& b) {
    return b.String("denom", &TPXElement::GetName, &TPXElement::SetName);
}

// The instrument's own formula, under key ("source", or "inSource"/"outSource" where the class
// has two).
template <class T> TFLSetBuilder<T>& Source(TFLSetBuilder<T>& b, const char* key = "source") {
    return b.String(key, &TPXElement::GetSource, &TPXElement::SetSource);
}

// "showDenom" and "showSource": whether name and formula are shown (T's GetShowName and
// GetShowSource).
template <class T> TFLSetBuilder<T>& ShowFlags(TFLSetBuilder<T>& b) {
    return b.Bool("showDenom", &T::GetShowName, &T::SetShowName)
        .Bool("showSource", &T::GetShowSource, &T::SetShowSource);
}

// "position" and "size".
template <class T> TFLSetBuilder<T>& Geometry(TFLSetBuilder<T>& b) {
    return b
        .IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop,
               &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight);
}

// The background colour; the multi-LED's key is spelt "backGndColor".
template <class T> TFLSetBuilder<T>& BackColor(TFLSetBuilder<T>& b, const char* key = "bckGndColor") {
    return b.Color(
        key, [](T& e, uint32_t& v) { e.GetBackColor(v); }, [](T& e, uint32_t& v) { e.SetBackColor(v); });
}

// How a frame width read from a file is taken: the display instruments pass over one wider than
// any instrument can be, the output instruments take any.
enum class TFrameWidthFromFile { Limited, Any };

// "frameColor" and "framewidth".
template <class T>
TFLSetBuilder<T>& Frame(TFLSetBuilder<T>& b, TFrameWidthFromFile width = TFrameWidthFromFile::Limited) {
    return b
        .Color(
            "frameColor", [](T& e, uint32_t& v) { e.GetFrameColor(v); },
            [](T& e, uint32_t& v) { e.SetFrameColor(v); })
        .Integer("framewidth", &TPXElement::GetFrameWidth, [width](T& e, int32_t& v) {
            if (width == TFrameWidthFromFile::Any || v <= TPXElement::kMaxCoordinate)
                e.SetFrameWidth(v);
        });
}

// The last entry, a flag read by get (void(bool&) const), is written only while it is on: for
// keys added later, so that files from before them load (as off) and are saved again unchanged.
template <class T, class G> TFLSetBuilder<T>& SavedWhenOn(TFLSetBuilder<T>& b, G get) {
    return b.SaveIf([get](const T& e) {
        bool on = false;
        (e.*get)(on);
        return on;
    });
}

// "round": the displays round their last decimal instead of cutting. Written only when on, so a
// file from before the key existed loads as cutting and is saved again unchanged.
template <class T> TFLSetBuilder<T>& RoundDecimals(TFLSetBuilder<T>& b) {
    return SavedWhenOn(b.Bool("round", &T::GetRound, &T::SetRound), &T::GetRound);
}

// "hideInRun".
template <class T> TFLSetBuilder<T>& HideInRun(TFLSetBuilder<T>& b) {
    return b.Bool("hideInRun", &TPXElement::GetHideInRun, &TPXElement::SetHideInRun);
}
