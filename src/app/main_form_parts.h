#pragma once
// Measures and texts of the main window that its build (main_form_build.cpp) and its layout
// (main_form.cpp) share.

namespace main_form {
inline constexpr int kIconButton = 29;
inline constexpr int kStatusWidth = 100;
inline constexpr int kStatusHeight = 22;
const char* const kPageTabs[5] = {"ulangstrings.stabrun", "ulangstrings.stabedit", "ulangstrings.stabcons",
                                  "ulangstrings.stabterm", "ulangstrings.stabinterf"};
} // namespace main_form
