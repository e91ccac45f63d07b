#pragma once
// The general settings (section PXGENERAL): the compile-state switch and the console's options.
// The compile-state switch belongs to the instrument passes and its check box; the console
// options are kept here, and the console page follows them through ConsoleChanged.
#include "codec/entries.h"
#include <QObject>
#include <cstdint>
#include <string>

class QCheckBox;
class TFLSet;
class TInstrumentPasses;

class TSettings : public QObject, public TFLObject {
    Q_OBJECT
public:
    // The entry set of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    static constexpr const char* kDefaultRecFile = "ConsoleLog.txt";
    static constexpr uint32_t kDefaultConsoleColor = 0xECFFFF; // light yellow
    static constexpr uint32_t kDefaultConsoleBack = 0x474747;

    explicit TSettings(TInstrumentPasses& passes, QObject* parent = nullptr);

    // The check boxes that show the settings (any may be null).
    void BindCheckBoxes(QCheckBox* compileState, QCheckBox* consoleActive, QCheckBox* consoleRec);

    std::string_view FLClassTag() const override { return "TSettings"; }

    // Back to the settings of a new project: compile state shown, console off and not
    // recording, the default record file, font and colours.
    void ResetToDefaults();

    // ---- accessors of the section's entries ----
    void GetShowCompileState(bool& v) const;
    void SetShowCompileState(bool& v);
    void GetConsoleActive(bool& v) const { v = consoleActive_; }
    void SetConsoleActive(bool& v);
    void GetConsoleRecActive(bool& v) const { v = consoleRecActive_; }
    void SetConsoleRecActive(bool& v);
    void GetConsoleRecFile(std::string& v) const { v = consoleRecFile_; }
    void SetConsoleRecFile(std::string& v);
    void GetConsoleFont(TFLFont& v) const { v = consoleFont_; }
    void SetConsoleFont(TFLFont& v);
    // Also switches the save flag of the refresh period, the entry after it: a project keeps
    // the period only when it is not the default, so older files and default projects stay as
    // they were.
    void GetConsoleBackColor(uint32_t& v) const;
    void SetConsoleBackColor(uint32_t& v);
    // The display refresh period in ms (the passes' refresh timer).
    void GetRefreshPeriod(int32_t& v) const;
    void SetRefreshPeriod(int32_t& v);

signals:
    // A console option changed: the console updates its text, swatches and status frames.
    void ConsoleChanged();
    // The refresh period changed (the menu shows which one is chosen).
    void RefreshPeriodChanged();

private:
    static TFLFont DefaultConsoleFont() {
        return TFLFont{"Lucida Console", 13, kDefaultConsoleColor, false, false, false, false};
    }

    TInstrumentPasses& passes_;
    QCheckBox* compileStateBox_ = nullptr;
    QCheckBox* consoleActiveBox_ = nullptr;
    QCheckBox* consoleRecBox_ = nullptr;
    bool consoleActive_ = false;
    bool consoleRecActive_ = false;
    std::string consoleRecFile_ = kDefaultRecFile;
    TFLFont consoleFont_ = DefaultConsoleFont();
    uint32_t consoleBackColor_ = kDefaultConsoleBack;
};
