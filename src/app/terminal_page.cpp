/*
 * Carries the characters and commands of the monitored port from the receive threads to the page.
 * The Monitor calls fill TTerm's two buffers and wake the terminal; Update then drains them on the
 * GUI thread into the character widget and the command table. The chosen port and the active state
 * are plain fields of TTerm and reach the port list only through ApplyActive, so it has to follow
 * each change of them.
 */
#include "app/terminal_page.h"

#include "app/app_texts.h"
#include "app/ribbon_widgets.h"
#include "app/term_box.h"
#include "panel/device_text.h"
#include "panel/plain_text.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <mutex>

namespace {
constexpr int kMargin = 16;
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 20;
} // namespace

// ---- hand-over ----

void TTerm::MonitorChars(std::string_view chars) {
    // The characters go in before the flag is raised. The other way round, a Drain in between
    // could take the flag, find nothing and leave the characters lying until more arrive. The
    // release store pairs with the exchange in Drain.
    chars_.Add(chars);
    pending_.store(true, std::memory_order_release);
    terminal_.Wake();
}

void TTerm::MonitorCommand(std::string_view command, bool forwarded) {
    commands_.Add(command, forwarded);
    terminal_.Wake();
}

void TTerm::ApplyActive() {
    // Under the decoder lock: the receive threads check the monitored flag under it, so after
    // this no data of the previously monitored port can arrive.
    std::lock_guard<TDecoderMutex> guard(terminal_.Lock());
    // The port list counts from 1 and takes 0 as no port, so selected port 0 is passed as 1.
    terminal_.Ports().SelectMonitor(active_ ? selected_ + 1 : 0);
}

void TTerm::Drain(std::string& chars, TCommands& commands) {
    bool ok = false;
    // The flag is taken down before reading, so characters added during the loop raise it again
    // and the next pass fetches them.
    if (pending_.exchange(false, std::memory_order_acq_rel)) {
        chars_.BeginRead(ok);
        while (ok && chars_.Next()) {
            chars.push_back(chars_.Get());
        }
    }
    // Commands are read on every pass: the characters of a command arrive before the command
    // itself, so waiting for pending characters would hold back the last command of a burst.
    commands_.BeginRead(ok);
    while (ok && commands_.Next()) {
        commands.emplace_back(commands_.GetText(), commands_.GetBool());
    }
}

void TTerm::Discard() {
    std::lock_guard<TDecoderMutex> guard(terminal_.Lock());
    chars_.Clear();
    commands_.Clear();
    // Lowered under the same lock as the buffers are emptied, so characters handed over afterwards
    // raise it anew.
    pending_.store(false, std::memory_order_release);
}

// ---- page ----

TTerminalSheet::TTerminalSheet(TTerminal& terminal, const TRibbon::TTerminalPage& ribbon, QWidget* parent)
    : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent), terminal_(terminal), ribbon_(ribbon), term_(terminal),
      box_(new TTermBox(this)), header_(NewPlainLabel(this)), markHeader_(NewPlainLabel(this)),
      list_(new QTableWidget(0, 2, this)) {
    // A starting size only; resizeEvent computes the real layout.
    box_->setGeometry(kMargin, kMargin, 278, 265);
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list_->setColumnWidth(0, kTextColumnWidth);
    list_->setColumnWidth(1, kMarkColumnWidth);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setWordWrap(false);
    markHeader_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(ribbon_.active, &QCheckBox::toggled, this, &TTerminalSheet::SetActive);
    connect(ribbon_.clear, &TRibbonButton::clicked, this, &TTerminalSheet::Clear);
    connect(ribbon_.port, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The box reports -1 when it has no current entry, which ApplyActive would turn into 0, no
        // port.
        if (index >= 0) {
            SelectPort(index);
        }
    });
    UpdateFrame();
    Retranslate();
}

void TTerminalSheet::Retranslate() {
    header_->setText(Tx("tterminalsheet.labelfiltered.caption"));
    markHeader_->setText(Tx("tterminalsheet.labelprocessed.caption"));
}

void TTerminalSheet::resizeEvent(QResizeEvent* e) {
    TToolPage::resizeEvent(e);
    const int listWidth = kTextColumnWidth + kMarkColumnWidth +
                          list_->verticalScrollBar()->sizeHint().width() + 2 * list_->frameWidth();
    // The list keeps to the right edge and the character widget takes the rest. With a list 342
    // wide on a page of 800, the list starts at 800 - 16 - 342 = 442 and the widget is 442 - 32 =
    // 410 wide. The lower bound of 116 leaves the widget 84 pixels.
    const int listLeft = std::max(kMargin + 100, width() - kMargin - listWidth);
    box_->setGeometry(kMargin, kMargin, std::max(kMargin, listLeft - 2 * kMargin),
                      std::max(0, height() - 2 * kMargin));
    header_->setGeometry(listLeft, kMargin, kTextColumnWidth, kHeaderHeight);
    // The mark column is too narrow for its caption, so the label starts 60 pixels further left
    // and aligns its text to the right.
    markHeader_->setGeometry(listLeft + kTextColumnWidth - 60, kMargin, 60 + kMarkColumnWidth, kHeaderHeight);
    list_->setGeometry(listLeft, kMargin + kHeaderHeight, listWidth,
                       std::max(0, height() - 2 * kMargin - kHeaderHeight));
}

void TTerminalSheet::UpdateFrame() {
    ribbon_.activeFrame->SetColor(OptionFrameColor(term_.Active(), terminal_.Connected()));
}

void TTerminalSheet::Update() {
    if (!term_.Active()) {
        return;
    }
    std::string chars;
    TTerm::TCommands commands;
    term_.Drain(chars, commands);
    // One call for the whole batch, so the widget trims and scrolls once instead of per character.
    box_->AddChars(chars);
    for (const auto& [text, forwarded] : commands) {
        ListCommand(text, forwarded);
    }
}

void TTerminalSheet::Clear() {
    // The buffers are emptied as well, otherwise the next Update would bring back characters from
    // before the clearing.
    term_.Discard();
    box_->Clear();
    list_->setRowCount(0);
    counter_ = 0;
}

void TTerminalSheet::ListCommand(std::string_view text, bool forwarded) {
    if (text.empty()) {
        return;
    }
    // The number counts commands, not rows: after 60 commands the 51 rows show 10 to 60.
    ++counter_;
    if (list_->rowCount() >= kMaxRows) {
        list_->removeRow(0);
    }
    const int row = list_->rowCount();
    list_->insertRow(row);
    list_->setItem(row, 0, new QTableWidgetItem(QString::number(counter_) + " | " + DeviceText(text)));
    list_->setItem(row, 1, new QTableWidgetItem(forwarded ? "x" : ""));
    list_->item(row, 1)->setTextAlignment(Qt::AlignCenter);
    list_->scrollToBottom();
}

void TTerminalSheet::RefillPorts() {
    QComboBox* box = ribbon_.port;
    box->hide();
    {
        // Clearing and refilling change the current index. Unblocked, those signals would reach
        // SelectPort, which would switch the port and clear the terminal.
        const QSignalBlocker block(box);
        box->clear();
        const auto& ports = terminal_.Ports().Ports();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            box->addItem(QString::number(i + 1) + ": " + QString::fromStdString(ports[i]->GetDescription()));
        }
        // A selection beyond the new list falls back to the first port; for an empty list it is
        // also 0, while the box shows no entry.
        if (term_.SelectedPort() >= box->count()) {
            term_.SetSelectedPort(0);
        }
        box->setCurrentIndex(box->count() > 0 ? term_.SelectedPort() : -1);
    }
    box->show();
    // With the signals blocked nothing else passes the selection on, so it is applied here.
    term_.ApplyActive();
}

void TTerminalSheet::SelectPort(int index) {
    if (index == term_.SelectedPort()) {
        return;
    }
    Trace("SelectedPort:", std::to_string(term_.SelectedPort()), " ItemIndex:" + std::to_string(index));
    term_.SetSelectedPort(index);
    // The monitor is switched before clearing. After ApplyActive the old port can deliver nothing
    // more, so Clear removes its last data and the new port starts on an empty page.
    term_.ApplyActive();
    Clear();
}

void TTerminalSheet::SetActive(bool on) {
    term_.SetActive(on);
    UpdateFrame();
    term_.ApplyActive();
}

void TTerminalSheet::ConnectionChanged(bool connected) {
    if (!connected) {
        // What arrived before the ports closed is still shown.
        Update();
    }
    UpdateFrame();
}
