/*
 * Matches instruments across a reload by the text they would be saved as. Take files their data
 * under such keys, and Give builds the keys anew to look the data up, each piece going to one
 * instrument at most.
 */
#include "panel/run_carry.h"

#include "codec/entry_set.h"
#include "codec/file_load.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

std::string TRunCarry::Key(int sheet, TPXElement& element) {
    if (!element.entrySet)
        return {};
    TFLWriter writer;
    if (!writer.WriteSet(*element.entrySet, element))
        return {};
    // The line break ends the sheet number, so sheets 1 and 11 cannot give the same key.
    return std::to_string(sheet) + '\n' + writer.Take();
}

void TRunCarry::Take(const TRunSheet& run) {
    kept_.clear();
    const auto& sheets = run.Sheets();
    for (size_t s = 0; s < sheets.size(); ++s)
        for (TPXElement* e : sheets[s]->Instruments()) {
            std::string key = Key(int(s), *e);
            if (key.empty())
                continue;
            if (std::unique_ptr<TRunData> data = e->TakeRunData())
                kept_.emplace(std::move(key), std::move(data));
        }
}

void TRunCarry::Give(const TRunSheet& run) {
    const auto& sheets = run.Sheets();
    for (size_t s = 0; s < sheets.size() && !kept_.empty(); ++s)
        for (TPXElement* e : sheets[s]->Instruments()) {
            auto it = kept_.find(Key(int(s), *e));
            if (it == kept_.end())
                continue;
            // find may return any of equal keys; the first taken is the lowest.
            it = kept_.lower_bound(it->first);
            e->GiveRunData(*it->second);
            kept_.erase(it);
        }
    // Data that found no instrument is dropped here, not kept for a later reload.
    kept_.clear();
}
