#pragma once
// The console page: texts and numbers the device sends on channel 0, as lines of text ("\n" in a
// text starts a new line), optionally recorded to a text file while connected. The options live
// in the general settings (so a project carries them); the page follows their changes and
// writes the ribbon's changes back.
#include "app/ribbon.h"
#include "app/tool_pages.h"
#include "codec/entries.h"
#include "protocol/buffers.h"
#include "protocol/receiver.h"
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class TFileLoad;
class QPlainTextEdit;
class TSettings;
class TTerminal;
class TWriteGuard;

// Cuts one buffered console item (the type letter, then the value) into the parts shown on one
// line: part(text) for each piece, newLine() at each "\n" (backslash, n) or CR LF. Items whose
// type letter is not "S", "F", "s" or "f" show nothing (returns false).
bool SplitConsoleItem(std::string_view item, const std::function<void(std::string_view)>& part,
                      const std::function<void()>& newLine);

// The console's hand-over from the decoder and its record file.
class TCons : public TConsoleSink {
public:
    static constexpr int kCapacity = 100;

    TCons() = default;
    ~TCons() override { CloseRecord(); }
    TCons(const TCons&) = delete;
    TCons& operator=(const TCons&) = delete;

    // Decoder (any thread, under the decoder lock): taken only while active or recording.
    bool TakeConsoleText(std::string_view text) override;

    std::atomic<bool> active{false};
    std::atomic<bool> recording{false};
    // Called (in the decoder's thread) after a text was taken: the page has something to show.
    std::function<void()> taken;

    // GUI thread: every buffered item in arrival order.
    void Drain(const std::function<void(const std::string&)>& item);

    // Opens path for recording, unless a file is open: the first opening of the program run
    // replaces the file, later ones append an empty line. Then the header line. Traces "File
    // opened" or "File open error"; on error no file stays open.
    bool OpenRecord(const std::string& path);
    // Traces "File closed" or "File close error" when a file was open.
    void CloseRecord();
    bool RecordOpen() const { return file_ != nullptr; }
    void Write(std::string_view text);
    void EndLine();
    // Hands the written text to the system, so a killed program loses little.
    void Flush();

private:
    TStringBuffer buffer_{kCapacity};
    std::FILE* file_ = nullptr;
    bool writtenInRun_ = false;
    bool writeErrorTraced_ = false;
};

class TConsoleSheet : public TToolPage {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 201;
    static constexpr const char* kEmptyNameFile = "record.dat";

    // Dialogs, replaceable so tests need no modal window. Empty result / false: cancelled.
    using TFileDialogFn = std::function<QString(QWidget* parent, const QString& title)>;
    using TColorDialogFn = std::function<bool(QWidget* parent, uint32_t& color)>;
    using TFontDialogFn = std::function<bool(QWidget* parent, TFLFont& font)>;

    // Wires the console ribbon page's controls and follows the settings; the record file lies
    // in project's directory unless its name says otherwise.
    TConsoleSheet(TTerminal& terminal, TSettings& settings, const TFileLoad& project,
                  const TRibbon::TConsolePage& ribbon, QWidget* parent = nullptr);

    // Connection loop (and the manual receive field while disconnected): shows and records
    // what arrived.
    void Update();
    // Shows one buffered item (type letter and value).
    void ShowItem(std::string_view item);
    // "Anzeige Löschen": one line holding a blank.
    void Clear();
    // The page was selected: the newest text is shown.
    void Shown();
    // The language changed: the memo's initial caption follows while nothing has arrived yet.
    void Retranslate();
    // The connect or disconnect took effect: the record file opens or closes.
    void ConnectionChanged(bool connected);
    // A line of the program's own (what became of a recorder's file), on a line of its own
    // between the device's texts; not written to the record file.
    void Note(const QString& text);

    // Ribbon commands.
    void ChooseRecordFile();
    void ChooseFontColor();
    void ChooseBackColor();
    void ChooseFont();

    TCons& Cons() { return cons_; }
    QPlainTextEdit* Memo() const { return memo_; }
    // The file the record goes to, from the settings and the project directory.
    std::string RecordPath() const;
    // Decides whether the record file may be written (the run page's guard). Without one
    // nothing is recorded.
    void SetWriteGuard(TWriteGuard* writes) { writes_ = writes; }

    TFileDialogFn fileDialog;
    TColorDialogFn colorDialog;
    TFontDialogFn fontDialog;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The settings changed (ribbon, dialogs or a loaded project).
    void FollowSettings();
    void UpdateFrames();
    void OpenRecordFile();
    void Append(std::string_view text);
    void NewLine();

    TTerminal& terminal_;
    TSettings& settings_;
    const TFileLoad& project_;
    TWriteGuard* writes_ = nullptr;
    const TRibbon::TConsolePage& ribbon_;
    TCons cons_;
    QWidget* frame_;
    QPlainTextEdit* memo_;
};
