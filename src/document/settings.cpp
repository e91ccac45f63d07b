/*
 * Keeps a project's general settings and passes each change on to whatever shows or uses it.
 * Console values are stored here and announced by a signal, while the compile-state flag and the
 * refresh period live in the instrument passes. Setters take references to match the entry set
 * that loads them, and work without bound check boxes.
 */
#include "document/settings.h"

#include "codec/entries.h"
#include "panel/passes.h"
#include <QCheckBox>

TSettings::TSettings(TInstrumentPasses& passes, QObject* parent) : QObject(parent), passes_(passes) {}

void TSettings::BindCheckBoxes(QCheckBox* compileState, QCheckBox* consoleActive, QCheckBox* consoleRec) {
    compileStateBox_ = compileState;
    consoleActiveBox_ = consoleActive;
    consoleRecBox_ = consoleRec;
}

// Named variables are needed because the setters take non-const references. ConsoleChanged fires
// at least five times, so listeners see half-reset states.
void TSettings::ResetToDefaults() {
    bool on = true;
    SetShowCompileState(on);
    bool off = false;
    SetConsoleActive(off);
    SetConsoleRecActive(off);
    std::string file = kDefaultRecFile;
    SetConsoleRecFile(file);
    TFLFont font = DefaultConsoleFont();
    SetConsoleFont(font);
    uint32_t back = kDefaultConsoleBack;
    SetConsoleBackColor(back);
    int32_t period = TInstrumentPasses::kRefreshInterval;
    SetRefreshPeriod(period);
}

void TSettings::GetShowCompileState(bool& v) const {
    v = passes_.ShowCompileStateSetting();
}

void TSettings::SetShowCompileState(bool& v) {
    passes_.SetShowCompileStateSetting(v);
    // The check box's handler shows or hides the compile state.
    if (compileStateBox_)
        compileStateBox_->setChecked(v);
}

void TSettings::SetConsoleActive(bool& v) {
    if (consoleActiveBox_)
        consoleActiveBox_->setChecked(v);
    // Assigned after setChecked, whose handlers run at once, so v has the last word.
    consoleActive_ = v;
    emit ConsoleChanged();
}

void TSettings::SetConsoleRecActive(bool& v) {
    if (consoleRecBox_)
        consoleRecBox_->setChecked(v);
    consoleRecActive_ = v;
    emit ConsoleChanged();
}

void TSettings::SetConsoleRecFile(std::string& v) {
    consoleRecFile_ = v;
    emit ConsoleChanged();
}

void TSettings::SetConsoleFont(TFLFont& v) {
    consoleFont_ = v;
    emit ConsoleChanged();
}

void TSettings::SetConsoleBackColor(uint32_t& v) {
    consoleBackColor_ = v;
    emit ConsoleChanged();
}

void TSettings::GetConsoleBackColor(uint32_t& v) const {
    v = consoleBackColor_;
}

void TSettings::GetRefreshPeriod(int32_t& v) const {
    v = passes_.RefreshPeriod();
}

void TSettings::SetRefreshPeriod(int32_t& v) {
    passes_.SetRefreshPeriod(v);
    // Reads back the period actually in force, so the caller's variable matches it.
    v = passes_.RefreshPeriod();
    emit RefreshPeriodChanged();
}
