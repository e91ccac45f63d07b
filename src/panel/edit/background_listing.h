#pragma once
// The sheet background listing ("Hintergrund" of the edit ribbon): colours, picture mode, size
// and picture file of a sheet's background.
class TEEListing;
class TSheet;

TEEListing* BackgroundListing();
// Shows the background listing bound to sheet (the current sheet).
void ShowBackgroundListing(TSheet* sheet);
