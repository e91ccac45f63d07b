/*
 * Shows the device's console texts in a memo and copies them to a record file. The decoder's
 * thread puts items into the buffer of TCons and wakes the connection loop; on the GUI thread
 * Update drains them, SplitConsoleItem cuts them at line breaks, and Append and NewLine write each
 * piece to memo and file alike. Ribbon and dialogs change only the settings, whose change signal
 * brings FollowSettings to apply them. The record file needs both the recording option and a
 * connection, so FollowSettings and ConnectionChanged each open or close it.
 */
#include "app/console_page.h"

#include "app/app_texts.h"
#include "app/ribbon_widgets.h"
#include "codec/file_load.h"
#include "codec/file_names.h"
#include "codec/write_target.h"
#include "document/settings.h"
#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/device_text.h"
#include "panel/fl_font.h"
#include "panel/write_guard.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {
constexpr int kMargin = 16;
constexpr int kFrameWidth = 2;
constexpr QColor kFrameColor{0x6C, 0x6C, 0x6C};
constexpr QColor kSwatchHover{0x86, 0xA8, 0xD0}; // $D0A886
constexpr QColor kSwatchBorder{0xB4, 0xB4, 0xB4};

// A break is always two characters: a backslash and the letter n, or CR LF. A single CR or LF is
// left in the text, and a pair cut apart by the end of an item is not recognised.
bool IsLineBreakAt(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && ((s[i] == '\\' && s[i + 1] == 'n') || (s[i] == '\r' && s[i + 1] == '\n'));
}
} // namespace

// The text "Sab\ncd", with backslash and n, calls part("ab"), newLine(), part("cd"). Empty pieces
// are never passed on, so two breaks in a row give two newLine() calls, and a lone "S" returns
// true without any call.
bool SplitConsoleItem(std::string_view item, const std::function<void(std::string_view)>& part,
                      const std::function<void()>& newLine) {
    if (item.empty() || std::string_view("SFsf").find(item.front()) == std::string_view::npos) {
        return false;
    }
    const std::string_view value = item.substr(1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size();) {
        if (!IsLineBreakAt(value, i)) {
            ++i;
            continue;
        }
        if (i > start) {
            part(value.substr(start, i - start));
        }
        newLine();
        i += 2;
        start = i;
    }
    if (start < value.size()) {
        part(value.substr(start));
    }
    return true;
}

// ---- hand-over and record file ----

bool TCons::TakeConsoleText(std::string_view text) {
    // Either switch is enough: with recording on and active off, the text is still buffered and
    // later appears in the memo as well as in the file.
    if (!active.load(std::memory_order_acquire) && !recording.load(std::memory_order_acquire)) {
        return false;
    }
    buffer_.Add(text);
    if (taken)
        taken();
    return true;
}

void TCons::Drain(const std::function<void(const std::string&)>& item) {
    bool ok = false;
    buffer_.BeginRead(ok);
    while (ok && buffer_.Next()) {
        item(buffer_.Get());
    }
}

bool TCons::OpenRecord(const std::string& path) {
    if (file_) {
        return true;
    }
    // Only the regular file the write guard permitted: never a named pipe, never through a link.
    const bool append = writtenInRun_;
    // An empty path means that writing was not permitted; it takes the same error way as a file
    // that cannot be opened.
    file_ = path.empty() ? nullptr : OpenRegularForWriting(path, append);
    bool ok = file_ != nullptr;
    if (ok) {
        const QDateTime now = QDateTime::currentDateTime();
        const std::string head = std::string(append ? "\n" : "") + "--- " +
                                 now.toString("dd.MM.yyyy").toStdString() + " " +
                                 now.toString("HH:mm.ss").toStdString() + " ---\n";
        // Flushing the header at once brings a full disk or similar to light here, where it still
        // counts as a failed opening and the file is closed again.
        ok = std::fputs(head.c_str(), file_) >= 0 && std::fflush(file_) == 0;
        if (!ok) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    if (!ok) {
        Trace("File open error");
        return false;
    }
    // Set only after the header was written: a failed first attempt leaves the next one replacing
    // the file rather than appending to it.
    writtenInRun_ = true;
    writeErrorTraced_ = false;
    Trace("File opened");
    return true;
}

void TCons::CloseRecord() {
    if (!file_) {
        return;
    }
    const bool ok = std::fclose(file_) == 0;
    // The stream may not be used again even when fclose fails, so the pointer is dropped in both
    // cases.
    file_ = nullptr;
    Trace(ok ? "File closed" : "File close error");
}

void TCons::Write(std::string_view text) {
    // The write comes before the check of writeErrorTraced_, so later texts are still tried after
    // an error; only the trace is limited to one line per opened file. Flush shares that flag.
    if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size() && !writeErrorTraced_) {
        writeErrorTraced_ = true;
        Trace("File write error");
    }
}

void TCons::EndLine() {
    Write("\n");
}

void TCons::Flush() {
    if (file_ && std::fflush(file_) != 0 && !writeErrorTraced_) {
        writeErrorTraced_ = true;
        Trace("File write error");
    }
}

// ---- page ----

TConsoleSheet::TConsoleSheet(TTerminal& terminal, TSettings& settings, const TFileLoad& project,
                             const TRibbon::TConsolePage& ribbon, QWidget* parent)
    : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent), terminal_(terminal), settings_(settings),
      project_(project), ribbon_(ribbon), frame_(new QWidget(this)), memo_(new QPlainTextEdit(frame_)) {
    // Runs in the decoder's thread, so it does no more than ask for a pass of the connection loop;
    // the memo is touched only on the GUI thread.
    cons_.taken = [&terminal] { terminal.Wake(); };
    frame_->setAutoFillBackground(true);
    chrome::SetColors(frame_, {{QPalette::Window, kFrameColor}});
    memo_->setFrameStyle(QFrame::NoFrame);
    memo_->setReadOnly(true);
    // Beyond this number of lines Qt drops the oldest ones from the top, which keeps the memo's
    // memory bounded during long runs.
    memo_->setMaximumBlockCount(kMaxLines);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A placeholder, not text: the first output must not be appended to it.
    memo_->setPlaceholderText(Tx("ulangstrings.stabcons"));

    fileDialog = [](QWidget* parent, const QString& title) {
        return QFileDialog::getSaveFileName(parent, title, QDir::currentPath());
    };
    colorDialog = [](QWidget* parent, uint32_t& color) {
        const QColor c = QColorDialog::getColor(ToQColor(color), parent);
        if (!c.isValid()) {
            return false;
        }
        color = FromQColor(c);
        return true;
    };
    fontDialog = [](QWidget* parent, TFLFont& font) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, FLFontToQFont(font), parent);
        if (ok)
            font = QFontToFLFont(f, font.color); // the dialog has no colour: keep the memo's
        return ok;
    };

    // The check boxes show the settings; a click changes the setting, and the page follows it.
    connect(ribbon_.active, &QCheckBox::toggled, this, [this](bool on) { settings_.SetConsoleActive(on); });
    connect(ribbon_.record, &QCheckBox::toggled, this,
            [this](bool on) { settings_.SetConsoleRecActive(on); });
    connect(&settings_, &TSettings::ConsoleChanged, this, &TConsoleSheet::FollowSettings);
    connect(ribbon_.clear, &TRibbonButton::clicked, this, &TConsoleSheet::Clear);
    connect(ribbon_.fontButton, &TIconButton::clicked, this, &TConsoleSheet::ChooseFont);
    connect(ribbon_.fileButton, &TIconButton::clicked, this, &TConsoleSheet::ChooseRecordFile);
    // The swatches have their hover and click handling in eventFilter, which tells them apart by
    // pointer.
    for (TColorRect* swatch : {ribbon_.fontColor, ribbon_.backColor}) {
        swatch->installEventFilter(this);
    }
    // Brings page and switches in line with the settings already present, as no change signal has
    // come for those.
    FollowSettings();
}

void TConsoleSheet::resizeEvent(QResizeEvent* e) {
    TToolPage::resizeEvent(e);
    // The frame's own colour shows as a border of kFrameWidth around the memo. A page 400 wide
    // gives a frame of 368 and a memo of 364; a page smaller than its margins gives 0 instead of a
    // negative size.
    frame_->setGeometry(kMargin, kMargin, std::max(0, width() - 2 * kMargin),
                        std::max(0, height() - 2 * kMargin));
    memo_->setGeometry(kFrameWidth, kFrameWidth, std::max(0, frame_->width() - 2 * kFrameWidth),
                       std::max(0, frame_->height() - 2 * kFrameWidth));
}

bool TConsoleSheet::eventFilter(QObject* watched, QEvent* e) {
    auto* swatch = qobject_cast<TColorRect*>(watched);
    if (!swatch || (swatch != ribbon_.fontColor && swatch != ribbon_.backColor)) {
        return TToolPage::eventFilter(watched, e);
    }
    switch (e->type()) {
    case QEvent::Enter:
        swatch->SetBorder(kSwatchHover);
        break;
    case QEvent::Leave:
        swatch->SetBorder(kSwatchBorder);
        break;
    case QEvent::MouseButtonPress:
        // Taking the press makes the release come to the swatch as well.
        return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    // Choosing happens on release and only inside the swatch, so a press can be called off by
    // dragging away. The release is consumed either way.
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && swatch->rect().contains(me->position().toPoint())) {
            swatch == ribbon_.fontColor ? ChooseFontColor() : ChooseBackColor();
        }
        return true;
    }
    default:
        break;
    }
    return TToolPage::eventFilter(watched, e);
}

void TConsoleSheet::FollowSettings() {
    bool active = false;
    bool recording = false;
    settings_.GetConsoleActive(active);
    settings_.GetConsoleRecActive(recording);
    cons_.active = active;
    // exchange returns the old value, so the file is opened or closed only when the option really
    // changes and not at each change of font or colour. Without a connection nothing is opened
    // yet; ConnectionChanged does that later.
    const bool wasRecording = cons_.recording.exchange(recording);
    if (recording && !wasRecording && terminal_.Connected()) {
        OpenRecordFile();
    } else if (!recording && wasRecording) {
        cons_.CloseRecord();
    }

    TFLFont font;
    settings_.GetConsoleFont(font);
    uint32_t back = 0;
    settings_.GetConsoleBackColor(back);
    QFont f = FLFontToQFont(font);
    if (font.name == "Lucida Console") {
        // Seldom installed here: the font system then picks a fixed-pitch face.
        f.setStyleHint(QFont::TypeWriter);
    }
    memo_->setFont(f);
    QPalette pal = memo_->palette();
    pal.setColor(QPalette::Text, ToQColor(font.color));
    pal.setColor(QPalette::Base, ToQColor(back));
    memo_->setPalette(pal);
    ribbon_.fontColor->SetColor(ToQColor(font.color));
    ribbon_.backColor->SetColor(ToQColor(back));
    UpdateFrames();
}

void TConsoleSheet::UpdateFrames() {
    const bool connected = terminal_.Connected();
    ribbon_.activeFrame->SetColor(OptionFrameColor(cons_.active, connected));
    ribbon_.recordFrame->SetColor(OptionFrameColor(cons_.recording, connected));
}

std::string TConsoleSheet::RecordPath() const {
    std::string name;
    settings_.GetConsoleRecFile(name);
    const std::string& dir = project_.ProjectDirectory();
    // The default name is appended as it stands, so the directory must end in its separator: "/p/"
    // gives "/p/record.dat".
    return name.empty() ? dir + kEmptyNameFile : ResolveFileName(name, dir);
}

void TConsoleSheet::OpenRecordFile() {
    if (!cons_.RecordOpen()) {
        // Without a guard the path is empty, and OpenRecord then traces the error and leaves
        // recording without a file.
        cons_.OpenRecord(writes_ ? writes_->Permit(RecordPath(), project_.ProjectDirectory())
                                 : std::string());
    }
}

void TConsoleSheet::ConnectionChanged(bool connected) {
    if (connected) {
        if (cons_.recording) {
            OpenRecordFile();
        }
    } else {
        // What arrived before the ports closed still reaches the screen and the file.
        Update();
        cons_.CloseRecord();
    }
    UpdateFrames();
}

void TConsoleSheet::Update() {
    bool any = false;
    cons_.Drain([&](const std::string& item) {
        ShowItem(item);
        any = true;
    });
    // Flushes once per pass, not per item, and scrolls only if something arrived, so a reader who
    // has scrolled back is left alone while the device is silent.
    if (any) {
        cons_.Flush();
        memo_->moveCursor(QTextCursor::End);
        memo_->ensureCursorVisible();
    }
}

void TConsoleSheet::ShowItem(std::string_view item) {
    SplitConsoleItem(
        item, [this](std::string_view part) { Append(part); }, [this] { NewLine(); });
}

void TConsoleSheet::Append(std::string_view text) {
    // A cursor of its own puts the text at the end of the document wherever the user has placed
    // the memo's cursor or selection.
    QTextCursor c(memo_->document());
    c.movePosition(QTextCursor::End);
    c.insertText(DeviceText(text));
    // The file gets the device's bytes unchanged; DeviceText converts only what the memo shows.
    cons_.Write(text);
}

void TConsoleSheet::NewLine() {
    QTextCursor c(memo_->document());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    // Both forms of break reach the file as a single "\n".
    cons_.EndLine();
}

void TConsoleSheet::Note(const QString& text) {
    QTextCursor c(memo_->document());
    c.movePosition(QTextCursor::End);
    // With "abc" still open on the last line, the note goes below it and a following "def" starts
    // on the line after the note. The file, which never sees the note, goes on with "abcdef".
    if (!c.block().text().isEmpty())
        c.insertBlock();
    c.insertText(text);
    c.insertBlock();
    memo_->moveCursor(QTextCursor::End);
    memo_->ensureCursorVisible();
}

void TConsoleSheet::Retranslate() {
    memo_->setPlaceholderText(Tx("ulangstrings.stabcons"));
}

void TConsoleSheet::Clear() {
    // Empty, not a blank: a blank would indent the next output, and replacing the text drops the
    // character format the memo's font gives.
    memo_->clear();
    memo_->setCurrentCharFormat(QTextCharFormat());
}

void TConsoleSheet::Shown() {
    memo_->moveCursor(QTextCursor::End);
    memo_->ensureCursorVisible();
}

void TConsoleSheet::ChooseRecordFile() {
    // While a record file is open its name cannot be changed; recording or the connection has to
    // end first.
    if (cons_.RecordOpen()) {
        return;
    }
    const QString name = fileDialog(this, Tx("ulangstrings.sdatei"));
    if (name.isEmpty()) {
        return;
    }
    // The guard is told the full name as chosen, before the settings receive the form relative to
    // the project directory.
    if (writes_) {
        writes_->Chosen(name.toStdString());
    }
    std::string rel = MakeRelative(name.toStdString(), project_.ProjectDirectory());
    settings_.SetConsoleRecFile(rel);
}

void TConsoleSheet::ChooseFontColor() {
    // The colour is part of the font setting, so the whole font is read, changed in one field and
    // written back. A cancelled dialog writes nothing.
    TFLFont font;
    settings_.GetConsoleFont(font);
    if (colorDialog(this, font.color)) {
        settings_.SetConsoleFont(font);
    }
}

void TConsoleSheet::ChooseBackColor() {
    uint32_t back = 0;
    settings_.GetConsoleBackColor(back);
    if (colorDialog(this, back)) {
        settings_.SetConsoleBackColor(back);
    }
}

void TConsoleSheet::ChooseFont() {
    TFLFont font;
    settings_.GetConsoleFont(font);
    if (fontDialog(this, font)) {
        settings_.SetConsoleFont(font);
    }
}
