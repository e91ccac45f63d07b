#pragma once
// The file recorder: writes one line per value of its first input into a text file, with up to
// ten columns, an optional running number and time stamp, optionally in csv form, optionally
// as a table other programs read as it is (a line of column names, ISO 8601 times). Rows are
// collected in the delivery and written (and flushed) by the refresh pass. A file that a new
// recording would replace is kept beside it under a name with its date and time; a file that
// cannot be opened or written marks the recorder and is said in words.
#include "panel/element.h"
#include "protocol/buffers.h"
#include <QLabel>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

class TFLEintrag;
class TSheet;
struct TInstrumentRegistration;
class TSubElement;

class TPXFileRec : public TPXElement {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXFILEREC";
    static constexpr int kColumns = 10;
    static constexpr const char* kDefaultFile = "record.dat";

    explicit TPXFileRec(QWidget* owner);
    ~TPXFileRec() override; // writes what is buffered and closes the file
    static TPXElement* Factory(TSheet* sheet);

    // Deliveries on column 1 (receive thread, under the decoder lock): store, then collect a row.
    void SetValue(double value) override;
    void SetValueStr(const std::string& text) override;
    // Refresh pass: UpdateDisplay (under the decoder lock) takes the buffered rows over;
    // FinishDisplay (after the lock is released) writes them and flushes the file, while the
    // deliveries go on collecting rows into the other half of the buffer.
    void UpdateDisplay() override;
    void FinishDisplay() override;
    // The next connection replaces the file and restarts numbering and time.
    void ResetValue() override;
    void PrepareStream() override;
    void StreamStart() override;
    void StreamStop() override;
    void ShowCompileState() override;
    void HideCompileState() override; // a file fault stays marked
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    // Its recording is in the file: a value given again would be a row never received.
    std::unique_ptr<TRunData> TakeRunData() override { return nullptr; }
    void PanelResize(QObject* sender) override;
    TEEListing* GetListing() override;

    // The getter and the setter also switch the column entries of the file to the count.
    void GetChannelQty(int& v) const;
    void SetChannelQty(int& v); // clamped to 1..10
    // Formula of column index (1 is the recorder's own formula, 2..10 the extra columns).
    void GetColumnSource(int index, std::string& v) const;
    void SetColumnSource(int index, std::string& v);
    void GetShowDenom(bool& v) const { v = showDenom_; }
    void SetShowDenom(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetFile(std::string& v) const { v = file_; }
    void SetFile(std::string& v); // another name clears a file fault
    void GetOrdinal(bool& v) const { v = ordinal_; }
    void SetOrdinal(bool& v) { ordinal_ = v; }
    void GetTimestamp(bool& v) const { v = timestamp_; }
    void SetTimestamp(bool& v) { timestamp_ = v; }
    void GetCsvFile(bool& v) const { v = csv_; }
    void SetCsvFile(bool& v) { csv_ = v; }
    // A first line of column names instead of the "sep=;" line and the date lines; texts that
    // hold the separator or a quote are quoted.
    void GetHeaderLine(bool& v) const { v = header_; }
    void SetHeaderLine(bool& v) { header_ = v; }
    // The time stamp as local date and time (ISO 8601, with milliseconds and offset) instead of
    // the seconds connected.
    void GetIsoTime(bool& v) const { v = isoTime_; }
    void SetIsoTime(bool& v) { isoTime_ = v; }
    bool Timestamp() const { return timestamp_; }

    // Where the time stamps come from: milliseconds of a monotonic clock. Empty (the default) is
    // the steady clock; a test sets a clock of its own before it connects.
    using TClock = std::function<int64_t()>;
    void SetClock(TClock clock) { clock_ = std::move(clock); }
    // Where ISO time stamps take the date and time from, read once per connection: milliseconds
    // since 1970 UTC. Empty (the default) is the system clock.
    void SetWallClock(TClock clock) { wallClock_ = std::move(clock); }

    // The element holding the formula of column index (1..10).
    TPXElement* Column(int index) const;
    int ChannelQty() const { return channelQty_; }
    bool FileOpen() const { return out_ != nullptr; }
    bool Started() const { return started_; }
    // The path the file was last opened under.
    const std::string& OpenPath() const { return openPath_; }
    // Why the file could not be opened or written at the last connection, in the user's words
    // (also the tooltip, and the frame is marked); empty when it could.
    const QString& Fault() const { return fault_; }

    QLabel* NameLabel() const { return nameLabel_; }
    QLabel* SourceLabel() const { return sourceLabel_; }

    // The file a recorder writes: an empty name gives "record.dat"; a name starting with "/"
    // is used as it is; any other name is taken relative to directory (the project directory,
    // ending with "/", or empty for the current directory). StreamStart uses the directory of
    // the program's project file loader.
    static std::string ResolveFileName(const std::string& name, const std::string& directory);

    static TFLSet* entrySetOfClass;
    // The file entries source2 .. source10 (index 2..10), switched by the column count.

private:
    // The file StreamStart is to write, as the page's write guard permits it.
    struct TTarget {
        std::string path;     // the real file; when it cannot be resolved, the name as resolved
        int error = 0;        // errno why the name leads to no file, 0 if it does
        bool refused = false; // the user did not agree to write outside the project folder
    };
    void CollectRow();
    // The line of column names: "n", "time", then each column's formula.
    std::string ColumnNames() const;
    // Appends field (a number or a text) of the row being written.
    void AppendCell(int field, char sep);
    bool OpenFile(const std::string& path, bool append);
    TTarget Target();
    void CloseFile();
    // Takes the collected rows over for writing (a cheap swap of the buffer halves).
    void TakeRows();
    // Writes the rows taken over, oldest first, and flushes.
    void WriteTakenRows();
    // Writes everything collected so far: the rows taken over, then the rest.
    void WriteRows();
    void StopAfterWriteError(int error);
    // The file fault: marked, in the tooltip and (when tell) told to the user.
    void ShowFault(const QString& text, bool tell);
    void ClearFault();
    // The text of key with the recorder's name, the file and the reason.
    QString FaultText(const char* key, const std::string& path, int error) const;
    // What became of the file (kept aside, cannot be written), told through the run page.
    void Tell(const QString& text) const;
    int64_t NowMs() const;

    std::array<TSubElement*, kColumns - 1> columns_{};
    QLabel* nameLabel_;
    QLabel* sourceLabel_;
    QLabel* picture_;
    int channelQty_ = 1;
    std::string file_ = kDefaultFile;
    bool ordinal_ = true;
    bool timestamp_ = false;
    bool csv_ = false;
    bool header_ = false;
    bool isoTime_ = false;
    bool showDenom_ = true;
    bool showSource_ = true;

    // Rows: field 0 the elapsed milliseconds, fields 1..10 the columns.
    TCellArrayExtendBuffer rows_{10, kColumns + 1};
    bool rowsTaken_ = false; // the read half holds rows not yet written
    std::FILE* out_ = nullptr;
    std::string openPath_;
    // What PrepareStream settled for the next StreamStart; unset outside a connect.
    std::optional<TTarget> prepared_;
    QString fault_;
    bool closing_ = false; // in the destructor: nobody is told any more
    bool started_ = false;
    bool streaming_ = false; // between StreamStart and StreamStop
    int64_t lineCounter_ = 0;
    // The file's size and line count after the last pass that reached it completely.
    off_t goodSize_ = -1;
    int64_t goodLines_ = 0;
    int64_t accumulated_ = 0;
    std::atomic<int64_t> startTick_{0}; // read by the deliveries
    // Wall-clock milliseconds at elapsed time 0 of this connection: an ISO time is this plus the
    // row's elapsed time, so the stamps follow the monotonic clock within a connection.
    int64_t wallAtZero_ = 0;
    std::string line_; // reused for every written line
    TClock clock_;
    TClock wallClock_;
};

// Built-in texts of the class ("upxfilerec.*", its menu caption).
QString FileRecText(std::string_view key);

// The class's section and insert-menu entry (file_recorder_section.cpp).
extern const TInstrumentRegistration kFileRecRegistration;
