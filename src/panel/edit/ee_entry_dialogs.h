#pragma once
// The colour and font dialogs the entries open, shared by the entry files and replaced through
// SetEntryDialogs (ee_entries.h). Nothing outside the entries includes this.
#include "panel/edit/ee_entries.h"

TColorDialogFn& EntryColorDialog();
TFontDialogFn& EntryFontDialog();
