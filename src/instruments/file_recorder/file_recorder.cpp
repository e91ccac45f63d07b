#include "instruments/file_recorder/file_recorder.h"

#include "codec/entries.h"
#include "codec/file_names.h"
#include "codec/write_target.h"
#include "instruments/common/output_common.h"
#include "instruments/file_recorder/record_text.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>
#include <system_error>
#include <unistd.h>

TFLSet* TPXFileRec::entrySetOfClass = nullptr;

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxfilerec.caption", "Dateirekorder"},
    {"upxfilerec.sasidefault",
     "Der Rekorder „%1“ kann die bisherige Datei %2 nicht beiseitelegen: %3. Sie bleibt unverändert; es "
     "wird nichts aufgezeichnet."},
    {"upxfilerec.skept", "Rekorder „%1“: die bisherige Datei %2 bleibt als %3 erhalten; die Aufzeichnung "
                         "beginnt neu."},
    {"upxfilerec.sopenfault", "Der Rekorder „%1“ kann die Datei %2 nicht öffnen: %3. Es wird nichts "
                              "aufgezeichnet."},
    {"upxfilerec.srecchqty", "Anzahl Kanäle"},
    {"upxfilerec.sreccsv", "csv-kompatibel"},
    {"upxfilerec.srecdenom", "Rekorder"},
    {"upxfilerec.srecdescr",
     "Schreibt eingehende Werte, Zahlenwerte und Zeichenketten, in die Datei; wahlweise mit Nummerierung "
     "und Zeitstempel. Nach dem Öffnen des Projekts oder \"Werte löschen\" beginnt eine neue Datei; eine "
     "vorhandene bleibt mit Datum und Uhrzeit im Namen erhalten. Sonst werden die Werte mehrerer "
     "Verbindungen angehängt. Mit der csv-Option lassen sich die Spalten in einer Tabellenkalkulation "
     "trennen."},
    {"upxfilerec.srecenum", "Nummerierung"},
    {"upxfilerec.srecfilename", "Dateiname"},
    {"upxfilerec.srecformat", "Dateiformat"},
    {"upxfilerec.srecheader", "Kopfzeile"},
    {"upxfilerec.srecheaderbox", "Spaltennamen"},
    {"upxfilerec.srecinputs", "Eingang Spalte"},
    {"upxfilerec.srecisotime", "Datum und Uhrzeit (ISO 8601)"},
    {"upxfilerec.srecrecord", "Aufzeichnen"},
    {"upxfilerec.srectimeform", "Zeitform"},
    {"upxfilerec.srectimestamp", "Zeitstempel"},
    {"upxfilerec.srectitel", "Dateirekorder"},
    {"upxfilerec.srefused", "Der Rekorder „%1“ schreibt nicht in %2: dem Schreiben außerhalb des "
                            "Projektordners wurde nicht zugestimmt."},
    {"upxfilerec.swritefault", "Der Rekorder „%1“ kann nicht in die Datei %2 schreiben: %3. Die Aufzeichnung "
                               "ist bis zur nächsten Verbindung angehalten."},
};

constexpr int kLineHeight = 16;
constexpr int kTextLeft = 30;

// "--- <date> <time> ---" with the short date and the program's long time format "hh:nn.ss".
std::string DateLine() {
    const QDateTime now = QDateTime::currentDateTime();
    return "--- " + now.toString("dd.MM.yyyy").toStdString() + " " + now.toString("HH:mm.ss").toStdString() +
           " ---\n";
}
} // namespace

QString FileRecText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXFileRec::TPXFileRec(QWidget* owner)
    : TPXElement(owner), nameLabel_(NewCaptionLabel(this)), sourceLabel_(NewCaptionLabel(this)),
      picture_(NewCaptionLabel(this)) {
    SetClassTag("PXFileRec");
    binding.ioKind = kIONumericOrText;
    connectNotification = true;
    // In the refresh list: the refresh pass writes the rows.
    receiver = true;
    hideInRun = true;
    entrySet = entrySetOfClass;
    for (int i = 0; i < kColumns - 1; ++i)
        columns_[size_t(i)] = new TSubElement(this, "PXFileRecCH" + std::to_string(i + 2), kIONumericOrText);
    int fw = 4;
    SetFrameWidth(fw);
    SetBackColor(px_color::kSilver);
    SetFrameColor(px_color::kSilver);
    picture_->setPixmap(RecorderPicture(22, 28));
    std::string name = FileRecText("upxfilerec.srecdenom").toStdString();
    SetName(name);
    resize(120, 40);
    PanelResize(this);
    UpdateCaption();
}

TPXFileRec::~TPXFileRec() {
    closing_ = true;
    CloseFile();
}

TPXElement* TPXFileRec::Factory(TSheet* sheet) {
    auto* e = new TPXFileRec(sheet);
    e->show();
    return e;
}

TPXElement* TPXFileRec::Column(int index) const {
    if (index == 1)
        return const_cast<TPXFileRec*>(this);
    if (index >= 2 && index <= kColumns)
        return columns_[size_t(index - 2)];
    return nullptr;
}

int64_t TPXFileRec::NowMs() const {
    if (clock_)
        return clock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string TPXFileRec::ResolveFileName(const std::string& name, const std::string& directory) {
    return ::ResolveFileName(name.empty() ? std::string_view(kDefaultFile) : std::string_view(name),
                             directory);
}

// ---- collecting (receive thread, under the decoder lock) ----

void TPXFileRec::SetValue(double value) {
    TPXElement::SetValue(value);
    CollectRow();
}

void TPXFileRec::SetValueStr(const std::string& text) {
    TPXElement::SetValueStr(text);
    CollectRow();
}

void TPXFileRec::CollectRow() {
    if (!binding.formulaValid)
        return;
    rows_.Lock();
    rows_.SetNumber(0, double(NowMs() - startTick_.load(std::memory_order_relaxed)));
    // The other columns are sampled now; only values of column 1 make lines.
    for (int i = 1; i <= channelQty_; ++i) {
        const TPXElement* column = Column(i);
        if (column->Source().empty())
            rows_.SetText(i, {});
        else if (column->binding.numeric)
            rows_.SetNumber(i, column->binding.currentValue);
        else
            rows_.SetText(i, column->binding.currentText);
    }
    rows_.Commit();
}

// ---- writing (GUI thread) ----

void TPXFileRec::UpdateDisplay() {
    TakeRows();
}

void TPXFileRec::FinishDisplay() {
    WriteTakenRows();
}

void TPXFileRec::TakeRows() {
    // A half taken over but not yet written must not be swapped back under the producers.
    if (!rowsTaken_)
        rows_.BeginRead(rowsTaken_);
}

void TPXFileRec::WriteRows() {
    WriteTakenRows();
    TakeRows();
    WriteTakenRows();
}

void TPXFileRec::WriteTakenRows() {
    if (!rowsTaken_)
        return;
    rowsTaken_ = false;
    if (!out_) {
        // Without a file the rows have nowhere to go; dropping them keeps the buffer small.
        while (rows_.Next()) {
        }
        return;
    }
    const char sep = csv_ ? ';' : ' ';
    int error = 0;
    while (rows_.Next()) {
        ++lineCounter_;
        line_.clear();
        if (ordinal_)
            line_.append(std::to_string(lineCounter_)).push_back(sep);
        if (timestamp_) {
            if (isoTime_) {
                AppendIsoLocalTime(line_, wallAtZero_ + int64_t(rows_.GetNumber(0)));
            } else {
                char buf[48];
                const auto r = std::to_chars(buf, buf + sizeof buf, rows_.GetNumber(0) / 1000.0,
                                             std::chars_format::fixed, 2);
                line_.append(buf, r.ptr);
            }
            line_.push_back(sep);
        }
        for (int i = 1; i <= channelQty_; ++i) {
            AppendCell(i, sep);
            line_.push_back(sep);
        }
        line_.back() = '\n'; // the trailing separator goes
        if (std::fwrite(line_.data(), 1, line_.size(), out_) != line_.size() && error == 0)
            error = errno;
    }
    // At every pass the rows reach the file, so a killed program loses at most one period.
    if (std::fflush(out_) == 0 && !std::ferror(out_)) {
        goodSize_ = ::ftello(out_);
        goodLines_ = lineCounter_;
        return;
    }
    StopAfterWriteError(error != 0 ? error : errno);
}

void TPXFileRec::AppendCell(int field, char sep) {
    if (rows_.GetKind(field) == TCellKind::Number) {
        char buf[32];
        const int len = FormatNumber(rows_.GetNumber(field), buf);
        line_.append(buf, size_t(std::max(len, 0)));
    } else if (header_) {
        // A file with column names is read by csv readers, which need a text holding the
        // separator quoted; the plain form stays as it always was.
        AppendField(line_, rows_.GetText(field), sep);
    } else {
        line_.append(rows_.GetText(field));
    }
}

std::string TPXFileRec::ColumnNames() const {
    const char sep = csv_ ? ';' : ' ';
    std::string line;
    if (ordinal_)
        line.append("n").push_back(sep);
    if (timestamp_)
        line.append("time").push_back(sep);
    // A column has no caption of its own: its formula names it, an empty one its number.
    for (int i = 1; i <= channelQty_; ++i) {
        const std::string& formula = Column(i)->Source();
        AppendField(line, formula.empty() ? "column" + std::to_string(i) : formula, sep);
        line.push_back(sep);
    }
    line.back() = '\n';
    return line;
}

void TPXFileRec::StopAfterWriteError(int error) {
    // Disk full or file size limit: recording stops until the next connection. The file keeps
    // the rows of the passes that reached it, without a torn last line, and numbering goes on
    // after the last row that is in the file. Closing would try the buffered rest again, so the
    // descriptor is kept to cut the file back afterwards.
    Trace("File write error");
    const int fd = ::dup(::fileno(out_));
    std::fclose(out_);
    out_ = nullptr;
    if (fd >= 0) {
        if (goodSize_ >= 0 && ::ftruncate(fd, goodSize_) != 0)
            Trace("File truncate error");
        ::close(fd);
    }
    lineCounter_ = goodLines_;
    Trace("File closed");
    ShowFault(FaultText("upxfilerec.swritefault", openPath_, error), true);
}

bool TPXFileRec::OpenFile(const std::string& path, bool append) {
    // A named pipe cannot stall the program, a link cannot redirect the write: only the regular
    // file the guard permitted is written.
    out_ = OpenRegularForWriting(path, append);
    if (!out_)
        return false;
    goodSize_ = -1;
    return true;
}

TPXFileRec::TTarget TPXFileRec::Target() {
    TRunSheet* page = RunPage();
    const std::string dir = page ? page->ProjectDirectory() : std::string();
    const std::string wanted = ResolveFileName(file_, dir);
    // A name that leads nowhere (a folder missing) is said with its reason; the guard would only
    // answer that it is not permitted.
    const std::string real = RealWriteTarget(wanted);
    if (real.empty()) {
        const int error = errno;
        return {wanted, error != 0 ? error : ENOENT, false};
    }
    if (!page)
        return {real, 0, true};
    std::string permitted = page->Writes().Permit(wanted, dir);
    if (permitted.empty())
        return {real, 0, true};
    return {std::move(permitted), 0, false};
}

void TPXFileRec::PrepareStream() {
    prepared_ = Target();
}

void TPXFileRec::CloseFile() {
    if (!out_)
        return;
    WriteRows();
    const bool ok = std::fclose(out_) == 0;
    out_ = nullptr;
    Trace(ok ? "File closed" : "File close error");
}

void TPXFileRec::StreamStart() {
    Trace("Filerec:StreamStart");
    CloseFile();
    const TTarget target = prepared_ ? *prepared_ : Target();
    prepared_.reset();
    const bool permitted = target.error == 0 && !target.refused;
    openPath_ = permitted ? target.path : std::string();
    Trace("Filename:", openPath_);
    const bool append = started_;
    QString fault;
    bool tell = true;
    if (target.refused) {
        // The guard has told the user already.
        fault = FaultText("upxfilerec.srefused", target.path, 0);
        tell = false;
    } else if (target.error != 0) {
        fault = FaultText("upxfilerec.sopenfault", target.path, target.error);
    } else if (!append) {
        // A new recording never destroys an earlier one.
        std::string keptAs;
        if (const int error = KeepAside(openPath_, keptAs); error != 0) {
            fault = FaultText("upxfilerec.sasidefault", openPath_, error);
        } else if (!keptAs.empty()) {
            Trace("File kept as ", keptAs);
            Tell(FileRecText("upxfilerec.skept")
                     .arg(QString::fromStdString(Denom()), QString::fromStdString(openPath_),
                          QString::fromStdString(keptAs.substr(keptAs.rfind('/') + 1))));
        }
    }
    bool ok = fault.isEmpty() && OpenFile(openPath_, append);
    if (fault.isEmpty() && !ok)
        fault = FaultText("upxfilerec.sopenfault", openPath_, errno);
    {
        // Deliveries may already run: restart the rows and the clock between two of them.
        std::unique_lock<TDecoderMutex> lock;
        if (TTerminal* terminal = Terminal())
            lock = std::unique_lock(terminal->Lock());
        rows_.Clear();
        rowsTaken_ = false;
        const int64_t now = NowMs();
        if (ok && !append) {
            started_ = true;
            lineCounter_ = 0;
            accumulated_ = 0;
        }
        startTick_.store(now - (append ? accumulated_ : 0), std::memory_order_relaxed);
        wallAtZero_ = (wallClock_ ? wallClock_() : WallClockMs()) - (append ? accumulated_ : 0);
    }
    streaming_ = true;
    if (ok) {
        std::string head;
        if (header_) {
            // One table from the first line on: column names once, no lines between connections.
            if (!append)
                head = ColumnNames();
        } else {
            head = !append && csv_ ? "sep=;\n" : "";
            head += DateLine();
        }
        ok = std::fputs(head.c_str(), out_) >= 0 && std::fflush(out_) == 0;
        if (!ok)
            fault = FaultText("upxfilerec.swritefault", openPath_, errno);
        goodSize_ = ok ? ::ftello(out_) : -1;
        goodLines_ = lineCounter_;
    }
    if (ok) {
        Trace("File opened");
        ClearFault();
    } else {
        Trace("File open error");
        if (out_) {
            std::fclose(out_);
            out_ = nullptr;
        }
        ShowFault(fault, tell);
    }
}

void TPXFileRec::StreamStop() {
    Trace("Filerec:StreamStop");
    prepared_.reset();
    // Also called after a connection attempt failed, when no stream was started.
    if (!streaming_)
        return;
    streaming_ = false;
    std::unique_lock<TDecoderMutex> lock;
    if (TTerminal* terminal = Terminal())
        lock = std::unique_lock(terminal->Lock());
    WriteRows();
    accumulated_ = NowMs() - startTick_.load(std::memory_order_relaxed);
    CloseFile();
}

void TPXFileRec::ResetValue() {
    started_ = false;
}

// ---- file faults ----

QString TPXFileRec::FaultText(const char* key, const std::string& path, int error) const {
    // One arg call each: a "%3" in a name or path stays as it is.
    const QString name = QString::fromStdString(Denom()), file = QString::fromStdString(path);
    if (error == 0)
        return FileRecText(key).arg(name, file);
    return FileRecText(key).arg(name, file, QString::fromStdString(std::system_category().message(error)));
}

void TPXFileRec::Tell(const QString& text) const {
    if (closing_)
        return;
    if (TRunSheet* page = RunPage())
        page->Tell(text);
}

void TPXFileRec::ShowFault(const QString& text, bool tell) {
    fault_ = text;
    SetPenColor(px_color::kCompileInvalid);
    setToolTip(PlainTip(text));
    if (closing_)
        return;
    // Hidden in run mode, the mark would say nothing.
    if (isHidden())
        show();
    if (tell)
        Tell(text);
}

void TPXFileRec::ClearFault() {
    if (fault_.isEmpty())
        return;
    if (toolTip() == PlainTip(fault_))
        setToolTip(QString());
    fault_.clear();
    SetPenColor(FrameColor());
}

// ---- display ----

void TPXFileRec::ShowCompileState() {
    if (subElement)
        return;
    bool allEmpty = binding.formulaEmpty, allRight = binding.formulaValid;
    for (int i = 2; i <= channelQty_; ++i) {
        const TPXElement* column = Column(i);
        allEmpty = allEmpty && column->binding.formulaEmpty;
        allRight = allRight && (column->binding.formulaValid || column->binding.formulaEmpty);
    }
    // An invalid extra column stops the recorder from collecting until the next compile pass.
    binding.formulaValid = allRight;
    if (!fault_.isEmpty())
        SetPenColor(px_color::kCompileInvalid);
    else
        SetPenColor(allEmpty   ? px_color::kSilver
                    : allRight ? px_color::kCompileValid
                               : px_color::kCompileInvalid);
}

void TPXFileRec::HideCompileState() {
    TPXElement::HideCompileState();
    if (!fault_.isEmpty())
        SetPenColor(px_color::kCompileInvalid);
}

void TPXFileRec::UpdateCaption() {
    if (!picture_ || !columns_.back())
        return;
    nameLabel_->setText(showDenom_ ? QString::fromStdString(Denom()) : QString());
    QStringList formulas;
    if (showSource_)
        for (int i = 1; i <= channelQty_; ++i)
            if (!Column(i)->Source().empty())
                formulas << QString::fromStdString(Column(i)->Source());
    sourceLabel_->setText(formulas.join(", "));
}

void TPXFileRec::PanelResize(QObject*) {
    if (!picture_)
        return;
    const int fw = FrameWidth(), w = std::max(0, width() - kTextLeft - fw);
    picture_->setGeometry(fw + 2, fw, 22, 28);
    nameLabel_->setGeometry(kTextLeft, fw, w, kLineHeight);
    sourceLabel_->setGeometry(kTextLeft, fw + kLineHeight, w, kLineHeight);
}

// ---- accessors ----

void TPXFileRec::GetChannelQty(int& v) const {
    v = channelQty_;
}

void TPXFileRec::SetChannelQty(int& v) {
    v = std::clamp(v, 1, int(kColumns));
    if (v == channelQty_)
        return;
    channelQty_ = v;
    UpdateCaption();
}

void TPXFileRec::GetColumnSource(int index, std::string& v) const {
    if (const TPXElement* column = Column(index))
        column->GetSource(v);
}

void TPXFileRec::SetColumnSource(int index, std::string& v) {
    if (TPXElement* column = Column(index))
        column->SetSource(v);
    UpdateCaption();
}

void TPXFileRec::SetFile(std::string& v) {
    if (v != file_)
        ClearFault();
    file_ = v;
}

void TPXFileRec::SetShowDenom(bool& v) {
    showDenom_ = v;
    UpdateCaption();
}

void TPXFileRec::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
}
