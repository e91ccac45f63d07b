/*
 * Builds a stack of five toolbar pages and keeps their texts in the current language. Each Build
 * method makes a page and lays out its controls through a TPageBuilder, which sets them in groups
 * from left to right and notes widgets with their text keys in keyed_. Retranslate fills in the
 * texts from that list, so it runs after the pages are built and can be called again when the
 * language changes. Help labels are also listed in helps_, and FitHelps fits their width to the
 * ribbon.
 */
#include "app/ribbon.h"

#include "app/app_texts.h"
#include "app/ribbon_widgets.h"
#include "panel/chrome.h"
#include "panel/plain_text.h"
#include "ports/port_kind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace {
constexpr int kTitleHeight = 16;
constexpr int kGroupGap = 7;
constexpr int kIconSize = 24;
constexpr int kTallIconSize = 32;
constexpr QColor kSeparatorColor{0xC8, 0xC8, 0xC8};
constexpr QColor kTitleColor{0x50, 0x50, 0x50};
constexpr QColor kConsoleFont{0xFF, 0xFF, 0xEC}; // $ECFFFF
constexpr QColor kConsoleBack{0x47, 0x47, 0x47}; // $474747
constexpr QColor kSwatchBorder{0xB4, 0xB4, 0xB4};
} // namespace

// Places the groups of one page from left to right: a title above each group, a thin line after it.
class TRibbon::TPageBuilder {
public:
    TPageBuilder(TRibbon& ribbon, QWidget* page) : ribbon_(ribbon), page_(page) {}

    // Starts a group of the given inner width; controls are placed relative to its left edge.
    void Group(std::string_view titleKey, int width) {
        // The step past the previous group waits until the next one starts, so that x_ stays the
        // left edge of the current group while its controls are placed. The first group starts at
        // 4; if it is 124 wide, the second starts at 4 + 124 + 7 = 135.
        if (width_ > 0) {
            x_ += width_ + kGroupGap;
        }
        width_ = width;
        auto* title = NewPlainLabel(page_);
        title->setGeometry(x_, 2, width, kTitleHeight);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        chrome::SetColors(title, {{QPalette::WindowText, kTitleColor}});
        ribbon_.keyed_.push_back({title, titleKey, TKeyed::kCaption});
        auto* line = new TColorRect(kSeparatorColor, page_);
        // Puts the line in the middle of the gap, 7 / 2 = 3 pixels after the group's right edge.
        line->setGeometry(x_ + width + kGroupGap / 2, 4, 1, TRibbon::kHeight - 8);
    }

    // A button with the picture left and the caption beside it.
    TRibbonButton* Button(int x, int y, int w, int h, TIconId icon, std::string_view key) {
        auto* b = new TRibbonButton(page_);
        b->setGeometry(x_ + x, y, w, h);
        // The button gets a function instead of a finished picture. It captures icon by value, so
        // it can still be called after this method has returned.
        b->SetPicture([icon] { return AppIcon(icon, kIconSize); });
        // Leaves the same space above and below the picture: a height of 30 gives (30 - 24) / 2 =
        // 3.
        b->SetLayout(4, (h - kIconSize) / 2, kIconSize + 10, -1, true);
        ribbon_.keyed_.push_back({b, key, TKeyed::kCaption});
        return b;
    }

    // A tall button with the caption under the picture.
    TRibbonButton* TallButton(int x, int w, TIconId icon, std::string_view key) {
        TRibbonButton* b = TallButton(x, w, [icon] { return AppIcon(icon, kTallIconSize); });
        ribbon_.keyed_.push_back({b, key, TKeyed::kCaption});
        return b;
    }

    // The caption is the caller's to set.
    TRibbonButton* TallButton(int x, int w, std::function<QPixmap()> picture) {
        // This button is not noted in keyed_, so the key loop of Retranslate does not reach it.
        // The overload above adds it with its key; the port buttons get their captions from their
        // kind.
        auto* b = new TRibbonButton(page_);
        b->setGeometry(x_ + x, 20, w, 66);
        b->SetPicture(std::move(picture));
        // Centres the picture across the button: a width of 70 gives (70 - 32) / 2 = 19.
        b->SetLayout((w - kTallIconSize) / 2, 4, 0, kTallIconSize + 10, false);
        return b;
    }

    TIconButton* Icon(int x, int y, int size, TIconId icon, std::string_view hintKey = {}) {
        auto* b = new TIconButton(page_);
        b->setGeometry(x_ + x, y, size, size);
        // The picture is 6 pixels smaller than the button, so a size of 24 asks for an 18 pixel
        // icon.
        b->SetPicture([icon, size] { return AppIcon(icon, size - 6); });
        // Without a key the button gets no hint here; the caller can add it to keyed_ later, as
        // BuildRun does.
        if (!hintKey.empty()) {
            ribbon_.keyed_.push_back({b, hintKey, TKeyed::kHint});
        }
        return b;
    }

    QLabel* Label(int x, int y, int w, int h, std::string_view key) {
        auto* l = NewPlainLabel(page_);
        l->setGeometry(x_ + x, y, w, h);
        ribbon_.keyed_.push_back({l, key, TKeyed::kCaption});
        return l;
    }

    QCheckBox* Check(int x, int y, int w, std::string_view key) {
        auto* c = new QCheckBox(page_);
        c->setGeometry(x_ + x, y, w, 22);
        ribbon_.keyed_.push_back({c, key, TKeyed::kCaption});
        return c;
    }

    // An option check box on its status frame (grey while off).
    QCheckBox* FramedCheck(int x, int y, int w, std::string_view key, TColorRect*& frame) {
        frame = new TColorRect(TRibbon::kStatusOff, page_);
        frame->setGeometry(x_ + x, y, w, 26);
        // The box is a sibling of the frame, and being created after it is stacked above it. Its
        // 22 pixels of height and the 2 above and below make up the frame's 26.
        QCheckBox* check = Check(x + 4, y + 2, w - 8, key);
        frame->AddTextOver(check);
        return check;
    }

    TColorRect* Swatch(int x, int y, QColor c) {
        auto* s = new TColorRect(c, page_);
        s->setGeometry(x_ + x, y, 22, 22);
        s->SetBorder(kSwatchBorder);
        s->ShowAsChosen();
        return s;
    }

    QLabel* Help(int width, std::string_view key) {
        // Keeps 4 pixels free on both sides, so a group of 330 gets a label of 322. FitHelps takes
        // this as the widest the label may become.
        QLabel* l = Label(4, 20, width - 8, TRibbon::kHeight - 24, key);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ribbon_.helps_.push_back(l);
        return l;
    }

    // The "Schnittstelle" group of the run, console and terminal pages.
    void ConnectGroup(std::string_view titleKey, TRibbonButton*& connect, TRibbonButton*& disconnect) {
        Group(titleKey, 124);
        connect = Button(2, 22, 120, 30, TIconId::Connect, "ulangstrings.sbuttonconnect");
        disconnect = Button(2, 54, 120, 30, TIconId::Disconnect, "ulangstrings.sbuttondisconnect");
    }

    // The "Aktion" group of the console and terminal pages: active switch and clear.
    void ActionGroup(std::string_view titleKey, std::string_view checkKey, QCheckBox*& active,
                     TColorRect*& frame, TRibbonButton*& clear) {
        Group(titleKey, 150);
        active = FramedCheck(2, 22, 146, checkKey, frame);
        clear = Button(2, 54, 146, 30, TIconId::ClearScreen, "ulangstrings.sbuttonclear");
    }

    QWidget* Page() const { return page_; }
    int X() const { return x_; }

private:
    TRibbon& ribbon_;
    QWidget* page_;
    int x_ = 4;
    // Stays 0 until the first group, which tells Group that there is nothing to step over yet.
    int width_ = 0;
};

TRibbon::TRibbon(QWidget* parent) : QStackedWidget(parent) {
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, kPageColor}});
    // The order of these calls sets the page indexes in the stack: run 0, edit 1, console 2,
    // terminal 3, interface 4.
    BuildRun();
    BuildEdit();
    BuildConsole();
    BuildTerminal();
    BuildInterface();
    Retranslate();
}

QWidget* TRibbon::NewPage() {
    auto* page = new QWidget(this);
    addWidget(page);
    return page;
}

void TRibbon::BuildRun() {
    TPageBuilder b(*this, NewPage());
    b.ConnectGroup("tmainform.labelrunintf.caption", run.connect, run.disconnect);

    b.Group("tmainform.labelruninst.caption", 130);
    run.clearValues = b.Button(2, 22, 126, 30, TIconId::ClearValues, "ulangstrings.sbuttonvalreset");

    b.Group("tmainform.labelrunmanual.caption", 272);
    // Makes one row of the group and hands its widgets out through the reference parameters. The
    // strip lies directly above the field: for y = 28 it covers rows 23 to 26 and the field begins
    // at 27.
    auto field = [&](int y, std::string_view labelKey, const char* text, QLineEdit*& edit, QWidget*& strip,
                     TIconButton*& button) {
        b.Label(4, y + 2, 64, 20, labelKey);
        strip = new QWidget(b.Page());
        strip->setGeometry(b.X() + 70, y - 5, 166, 4);
        edit = new QLineEdit(QString::fromUtf8(text), b.Page());
        edit->setGeometry(b.X() + 70, y - 1, 166, 24);
        edit->setMaxLength(255);
        button = b.Icon(240, y - 1, 24, TIconId::SendArrow);
    };
    field(28, "tmainform.labelrecv.caption", "#1F10;", run.editSimulateRecv, run.recvStrip, run.recvButton);
    field(60, "tmainform.labelsend.caption", "#25STest;", run.editSimulateSend, run.sendStrip,
          run.sendButton);
    // The shared lambda makes both buttons without a hint key, so their hints are noted here.
    keyed_.push_back({run.recvButton, "tmainform.buttonsimrecv.caption", TKeyed::kHint});
    keyed_.push_back({run.sendButton, "tmainform.buttonsimsend.caption", TKeyed::kHint});

    b.Group("tmainform.labelrunview.caption", 140);
    run.compileState = b.Check(8, 40, 130, "tmainform.checkboxcompilestate.caption");
    run.compileState->setChecked(true);

    b.Group("tmainform.labelrunscreen.caption", 130);
    run.fullWindow = b.Button(2, 22, 126, 30, TIconId::FullWindow, "ulangstrings.sbuttonfullwindow");
    run.fullScreen = b.Button(2, 54, 126, 30, TIconId::FullScreen, "ulangstrings.sbuttonfullscreen");
}

void TRibbon::BuildEdit() {
    TPageBuilder b(*this, NewPage());
    b.Group("tmainform.labeleditedit.caption", 74);
    edit.remove = b.TallButton(2, 70, TIconId::Delete, "ulangstrings.sbuttondelete");

    b.Group("tmainform.labeleditadd.caption", 480);
    struct TCat {
        TIconId icon;
        std::string_view key;
    };
    // The position in this table is also the index in edit.categories, so reordering the entries
    // changes which button is found at an index.
    const std::array<TCat, 6> cats{{
        {TIconId::CatAnalogDigital, "ulangstrings.sbuttoninstad"},
        {TIconId::CatCharts, "ulangstrings.sbuttoninstchart"},
        {TIconId::CatText, "ulangstrings.sbuttoninsttext"},
        {TIconId::CatSwitching, "ulangstrings.sbuttoninstswitches"},
        {TIconId::CatOptical, "tmainform.rbuttoninstopt.caption"},
        {TIconId::CatExtended, "ulangstrings.sbuttoninstext"},
    }};
    // Fills rows of three: i = 4 gives column 1 and row 1, so the button sits at x = 2 + 160 = 162
    // and y = 22 + 32 = 54.
    for (std::size_t i = 0; i < cats.size(); ++i) {
        const int col = int(i % 3);
        const int row = int(i / 3);
        edit.categories[i] = b.Button(2 + col * 160, 22 + row * 32, 156, 30, cats[i].icon, cats[i].key);
    }

    b.Group("tmainform.labeledittool.caption", 130);
    edit.channelList = b.Button(2, 22, 126, 30, TIconId::ChannelList, "ulangstrings.sbuttonkanalliste");
    edit.background = b.Button(2, 54, 126, 30, TIconId::Background, "ulangstrings.sbuttonhintergrund");
}

void TRibbon::BuildConsole() {
    TPageBuilder b(*this, NewPage());
    b.ActionGroup("tmainform.labelconsaction.caption", "tmainform.checkboxconsactive.caption", console.active,
                  console.activeFrame, console.clear);
    b.ConnectGroup("tmainform.labelconsintf.caption", console.connect, console.disconnect);

    b.Group("tmainform.labelconsoptions.caption", 206);
    b.Label(4, 25, 84, 20, "tmainform.labelconsfont.caption");
    console.fontColor = b.Swatch(92, 24, kConsoleFont);
    console.backColor = b.Swatch(120, 24, kConsoleBack);
    console.fontButton = b.Icon(148, 23, 24, TIconId::Font);
    console.record = b.FramedCheck(2, 54, 170, "tmainform.checkboxconsrec.caption", console.recordFrame);
    console.fileButton = b.Icon(176, 55, 24, TIconId::FileChoose);

    b.Group("tmainform.labelconshelp.caption", 330);
    console.help = b.Help(330, "ulangstrings.shelpcons");
}

void TRibbon::BuildTerminal() {
    TPageBuilder b(*this, NewPage());
    b.ActionGroup("tmainform.labeltermaction.caption", "tmainform.checkboxtermactive.caption",
                  terminal.active, terminal.activeFrame, terminal.clear);
    b.ConnectGroup("tmainform.labeltermintf.caption", terminal.connect, terminal.disconnect);

    b.Group("tmainform.labeltermselect.caption", 200);
    b.Label(4, 26, 192, 20, "tmainform.labeltermport.caption");
    terminal.port = new QComboBox(b.Page());
    terminal.port->setGeometry(b.X() + 4, 50, 192, 26);

    b.Group("tmainform.labeltermhelp.caption", 330);
    terminal.help = b.Help(330, "ulangstrings.shelpterm");
}

void TRibbon::BuildInterface() {
    TPageBuilder b(*this, NewPage());
    b.Group("tmainform.labelintfedit.caption", 74);
    interface.remove = b.TallButton(2, 70, TIconId::Delete, "ulangstrings.sbitbtnentf");

    // One button per port kind, side by side.
    constexpr int kButtonGap = 4;
    // Group needs its width before the first button is placed, so the kinds are walked twice.
    // Kinds 70 and 80 wide would give 74 + 84 = 158, with the buttons at 2 and 76.
    int groupWidth = 0;
    for (const TPortKind* kind : TPortKinds::All())
        groupWidth += kind->ribbonWidth + kButtonGap;
    b.Group("tmainform.labelintfadd.caption", groupWidth);
    int x = 2;
    for (const TPortKind* kind : TPortKinds::All()) {
        // Both the list and the picture function keep the pointer to the kind, so the kinds must
        // live as long as the ribbon and its buttons.
        interface.ports.emplace_back(
            kind, b.TallButton(x, kind->ribbonWidth, [kind] { return kind->Icon(kTallIconSize); }));
        x += kind->ribbonWidth + kButtonGap;
    }

    b.Group("tmainform.labelintftool.caption", 150);
    interface.test = b.Button(2, 22, 146, 30, TIconId::ConnectionTest, "ulangstrings.sbuttontest");

    b.Group("tmainform.labelintfhelp.caption", 330);
    interface.help = b.Help(330, "ulangstrings.shelpinterf");
}

// Compares the whole section name and gives nullptr when no kind has it, so the caller must check
// the result.
TRibbonButton* TRibbon::PortButton(std::string_view section) const {
    for (const auto& [kind, button] : interface.ports)
        if (kind->section == section)
            return button;
    return nullptr;
}

void TRibbon::Retranslate() {
    // The port buttons are not in keyed_, so their captions are asked from their kinds.
    for (const auto& [kind, button] : interface.ports)
        button->SetCaption(kind->Caption());
    for (const TKeyed& k : keyed_) {
        const QString text = Tx(k.key);
        // A hint works for every widget, but a caption needs the concrete class because QWidget
        // has no setter for it. A widget of a class not listed here is passed over, so a new type
        // of captioned control needs its own branch.
        if (k.what == TKeyed::kHint) {
            k.widget->setToolTip(text);
        } else if (auto* b = qobject_cast<TRibbonButton*>(k.widget)) {
            b->SetCaption(text);
        } else if (auto* c = qobject_cast<QCheckBox*>(k.widget)) {
            c->setText(text);
        } else if (auto* l = qobject_cast<QLabel*>(k.widget)) {
            l->setText(text);
        }
    }
    // The tooltips of the help labels repeat their text, so they have to be renewed after it
    // changes.
    FitHelps();
}

void TRibbon::AdjustFonts() {
    for (QLabel* l : helps_) {
        // Changing a copy of the label's own font keeps its family and style; only the size
        // becomes 8 points.
        QFont f = l->font();
        f.setPointSize(8);
        l->setFont(f);
    }
    FitHelps();
}

// Only the help labels follow the width of the ribbon; the other controls stay where the builder
// put them.
void TRibbon::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitHelps();
}

void TRibbon::FitHelps() {
    static constexpr const char* kDesignWidth = "panelyxDesignWidth";
    for (QLabel* l : helps_) {
        // Remembers the built width on the first call, before the label is resized below. Taking
        // the current width each time would let a label shrink but never grow back.
        if (!l->property(kDesignWidth).isValid())
            l->setProperty(kDesignWidth, l->width());
        const int design = l->property(kDesignWidth).toInt();
        // The label's own position is relative to its page, while width() below is the ribbon's,
        // so it is converted first.
        const int left = l->mapTo(this, QPoint(0, 0)).x();
        // Ends the label 4 pixels before the ribbon's right edge, within 80 and the built width.
        // With left = 600 and a built width of 322, a ribbon of 800 gives 196, one of 1200 gives
        // 322 and one of 650 gives 80. The built width must not be below 80, or std::clamp has no
        // valid range.
        l->resize(std::clamp(width() - 4 - left, 80, design), l->height());
        // A narrowed label may cut its text off, so the tooltip carries all of it.
        l->setToolTip(PlainTip(l->text()));
    }
}
