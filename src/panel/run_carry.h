#pragma once
// What the instruments of a run page show and collected, kept over reading the project in anew
// (undo, redo): taken before the page is cleared, given to the instruments read in that are the
// same as before (same sheet, class and every saved entry). An instrument the edit changed
// starts afresh; the others keep their values and chart curves.
#include "panel/element.h"
#include <map>
#include <memory>
#include <string>

class TRunSheet;

class TRunCarry {
public:
    void Take(const TRunSheet& run);
    void Give(const TRunSheet& run);
    size_t Size() const { return kept_.size(); }

private:
    static std::string Key(int sheet, TPXElement& element);
    // Equal keys (two identical instruments on a sheet) are given out in the order taken.
    std::multimap<std::string, std::unique_ptr<TRunData>> kept_;
};
