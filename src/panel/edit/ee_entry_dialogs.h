#pragma once
// The colour and font dialogs the property entries open; replaceable so tests need no modal
// window (SetEntryDialogs). The entry files reach the current ones through EntryColorDialog and
// EntryFontDialog.
#include "codec/entries.h"
#include <cstdint>
#include <functional>

class QWidget;

// Return false when cancelled.
using TColorDialogFn = std::function<bool(QWidget* parent, uint32_t& color)>;
using TFontDialogFn = std::function<bool(QWidget* parent, TFLFont& font)>;
void SetEntryDialogs(TColorDialogFn color, TFontDialogFn font);

TColorDialogFn& EntryColorDialog();
TFontDialogFn& EntryFontDialog();
