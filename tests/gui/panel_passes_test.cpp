/*
 * Follows values from received protocol text to the instruments on the page. Compiling binds each
 * formula to its channels, the decoder then flags the bindings that take a value, and a refresh
 * pass redraws the flagged instruments. Tests that send values therefore compile first; Receive
 * decodes and refreshes in one step, while a direct call of the decoder leaves the refresh to the
 * test. The remaining tests cover compile state colours, hidden instruments, the refresh timer,
 * clearing and deletion.
 */
#include "gui/panel_fixture.h"

#include "instruments/registry.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/passes.h"
#include <QImage>
#include <thread>

namespace {
// A numeric display that counts its redraws and connect notifications.
class CountingDisp : public TPXNumericDisp {
public:
    using TPXNumericDisp::TPXNumericDisp;
    // Counts and then passes the call on, so a test can check the number of redraws and the text
    // in the label together.
    void UpdateDisplay() override {
        ++redraws;
        TPXNumericDisp::UpdateDisplay();
    }
    void StreamStart() override { ++starts; }
    void StreamStop() override { ++stops; }
    int redraws = 0, starts = 0, stops = 0;
};

// A numeric display that notes whether another thread could take the decoder lock while the
// refresh pass called its UpdateDisplay and its FinishDisplay.
class LockProbeDisp : public TPXNumericDisp {
public:
    LockProbeDisp(QWidget* owner, TTerminal& terminal) : TPXNumericDisp(owner), terminal_(terminal) {}
    void UpdateDisplay() override {
        calls.push_back(FreeForOthers() ? "update free" : "update locked");
        TPXNumericDisp::UpdateDisplay();
    }
    void FinishDisplay() override { calls.push_back(FreeForOthers() ? "finish free" : "finish locked"); }
    std::vector<std::string> calls;

private:
    // The attempt has to come from another thread, because a try_lock by the thread that already
    // holds the lock would not tell whether others are shut out. The join makes sure the result is
    // written before it is read, and a lock obtained is given back at once.
    bool FreeForOthers() {
        bool free = false;
        std::thread([&] {
            if (terminal_.Lock().try_lock()) {
                free = true;
                terminal_.Lock().unlock();
            }
        }).join();
        return free;
    }
    TTerminal& terminal_;
};

// Pixel (1, 1) lies inside the frame, so this reads the colour really painted, not the one the
// element reports.
QRgb FramePixel(QWidget* w) {
    return w->grab().toImage().pixel(1, 1);
}
QRgb Rgb(TColor c) {
    return ToQColor(c).rgb();
}
} // namespace

TEST_F(PanelTest, ManualReceiveShowsAtOnceAndSlashStoresOnly) {
    auto* disp = Add<TPXNumericDisp>("#1+1");
    page->Passes().Compile();
    ASSERT_TRUE(disp->binding.formulaValid);

    // The leading slash stores the 10 in the channel but forwards nothing, hence the false result
    // and the unchanged display.
    EXPECT_FALSE(Receive("/#1F10;"));
    EXPECT_EQ(terminal.Value(1), 10);
    EXPECT_EQ(disp->ValueLabel()->text(), "0") << "a stored value must not reach the display";

    EXPECT_TRUE(Receive("#1F10;"));
    EXPECT_EQ(disp->ValueLabel()->text(), "11");

    // The protocol writes the decimal comma, the display a point: 12,3 plus 1 is shown as 13.3.
    EXPECT_TRUE(Receive("#1F12,3;"));
    EXPECT_EQ(disp->ValueLabel()->text(), "13.3");
}

TEST_F(PanelTest, RefreshRedrawsChangedInstrumentsOnly) {
    CountingDisp* d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = Add<CountingDisp>("#" + std::to_string(i + 1) + "*2");
    page->Passes().Compile();
    ASSERT_EQ(page->Passes().RefreshList().size(), 3u);
    // Redraws up to this point are taken out of the count, so the numbers below belong to the
    // refresh passes alone.
    for (auto* x : d)
        x->redraws = 0;

    EXPECT_EQ(page->Passes().Refresh(), 0);
    bool forwarded = false;
    // Two values arrive before one pass: the instrument is redrawn once and shows 5*2 = 10, never
    // the 8 from the first value.
    terminal.Decoder("#2F4;", nullptr, forwarded, true);
    terminal.Decoder("#2F5;", nullptr, forwarded, true); // only the last value is shown
    EXPECT_EQ(d[1]->ValueLabel()->text(), "0") << "delivery must not touch the widget";
    EXPECT_EQ(page->Passes().Refresh(), 1);
    EXPECT_EQ(d[0]->redraws, 0);
    EXPECT_EQ(d[1]->redraws, 1);
    EXPECT_EQ(d[2]->redraws, 0);
    EXPECT_EQ(d[1]->ValueLabel()->text(), "10");
    EXPECT_EQ(d[0]->ValueLabel()->text(), "0");
}

TEST_F(PanelTest, ASecondPassDrawsNothingForAnyInstrumentKind) {
    RegisterInstrumentClasses();
    for (const TInstrumentClass& c : TInstrumentClasses::All()) {
        TPXElement* e = c.factory(page->CurrentSheet());
        ASSERT_NE(e, nullptr) << c.section;
        std::string formula = "#7";
        e->SetSource(formula);
        page->Passes().Compile();
        const auto& list = page->Passes().RefreshList();
        // Instruments the compile pass did not put on the refresh list have no redraw to test and
        // are skipped.
        if (std::find(list.begin(), list.end(), e) == list.end()) {
            delete e; // draws nothing from a channel
            continue;
        }
        page->Passes().Refresh(); // whatever the new instrument had pending
        bool forwarded = false;
        // The loop does not know which kind of input it has, so it sends a number and a text. The
        // pass still returns 1, since it counts instruments redrawn and not values received.
        terminal.Decoder("#7F3;", nullptr, forwarded, true); // for number inputs
        terminal.Decoder("#7SA;", nullptr, forwarded, true); // for text inputs
        EXPECT_EQ(page->Passes().Refresh(), 1) << c.section;
        // Nothing new: only an instrument that moves on by itself is drawn again.
        EXPECT_EQ(page->Passes().Refresh(), e->refreshEveryPass ? 1 : 0) << c.section;
        // Deleting the instrument keeps it out of the next round, where the pass must count only
        // the class under test.
        delete e;
    }
}

TEST_F(PanelTest, RefreshFinishesEachRedrawWithTheDecoderLockReleased) {
    auto* d = new LockProbeDisp(page->CurrentSheet(), terminal);
    std::string f = "#1";
    d->SetSource(f);
    auto* idle = new LockProbeDisp(page->CurrentSheet(), terminal);
    f = "#2";
    idle->SetSource(f);
    page->Passes().Compile();
    // Calls made during setup and compile are dropped, so the lists hold just what the one Receive
    // causes.
    d->calls.clear();
    idle->calls.clear();
    Receive("#1F3;");
    // UpdateDisplay runs while the decoder is locked out, FinishDisplay after the lock is
    // released. Work moved from the second to the first would hold up decoding.
    EXPECT_EQ(d->calls, (std::vector<std::string>{"update locked", "finish free"}));
    EXPECT_TRUE(idle->calls.empty()) << "no FinishDisplay without a redraw";
}

TEST_F(PanelTest, FormulaOverTwoChannelsRecomputesFromBoth) {
    auto* disp = Add<TPXNumericDisp>("#3+#4");
    page->Passes().Compile();
    Receive("#3F1;");
    EXPECT_EQ(disp->ValueLabel()->text(), "1");
    // Channel 3 keeps its 1 from before, so the new value gives 1 + 2.5 = 3.5. Channel 5 is not in
    // the formula and changes nothing.
    Receive("#4F2,5;");
    EXPECT_EQ(disp->ValueLabel()->text(), "3.5");
    Receive("#5F100;");
    EXPECT_EQ(disp->ValueLabel()->text(), "3.5");
}

TEST_F(PanelTest, TextAndNumberDeliveryByIOKind) {
    struct Case {
        int ioKind;
        const char* formula;
        bool takesNumber, takesText;
    } cases[] = {
        {kIONumericIn, "#5", true, false},    {kIONumericIn, "#5*2", true, false},
        {kIOTextIn, "#5", false, true},       {kIOTextIn, "#5+#6", false, false},
        {kIONumericOrText, "#5", true, true}, {kIONumericOrText, "#5*2", true, false},
        {kIOOutput, "#5", false, false},      {kIONone, "#5", false, false},
    };
    // A number input takes a plain channel or a calculation, a text input only a plain channel.
    // With both kinds allowed, "#5*2" still takes numbers but no text. Outputs and elements
    // without a kind receive nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " kind " + std::to_string(c.ioKind));
        page->ResetSheets();
        auto* e = Add<TPXElement>(c.formula);
        e->binding.ioKind = c.ioKind;
        page->Passes().Compile();
        bool fw = false;
        terminal.Decoder("#5F3;", nullptr, fw, true);
        // No refresh runs here, so the flag set by the decoder can be read directly.
        EXPECT_EQ(e->binding.changed && e->binding.numeric, c.takesNumber);
        // Without this reset the flag left by the number would still stand when the text is
        // checked.
        e->binding.changed = false;
        terminal.Decoder("#5SAbc;", nullptr, fw, true);
        EXPECT_EQ(e->binding.changed && !e->binding.numeric && e->binding.currentText == "Abc", c.takesText);
    }
}

TEST_F(PanelTest, OutputFormulaRegistersOutputChannel) {
    auto* ok = Add<TPXElement>("#7");
    auto* bad = Add<TPXElement>("#7+1");
    ok->binding.ioKind = bad->binding.ioKind = kIOOutput;
    // An output needs exactly one channel to write to, so "#7" is valid and "#7+1" is not. The
    // valid one is entered among the channel's output users, and its own channel list stays empty
    // because it does not listen.
    page->Passes().Compile();
    EXPECT_TRUE(ok->binding.formulaValid);
    EXPECT_EQ(ok->binding.outputChannel, 7);
    EXPECT_TRUE(ok->binding.channelList.empty());
    EXPECT_FALSE(bad->binding.formulaValid);
    ASSERT_EQ(terminal.Kanal(7).outputUsers.size(), 1u);
    // The channel keeps its users as TReceiver pointers, so the binding's address is converted to
    // that type before the comparison.
    EXPECT_EQ(terminal.Kanal(7).outputUsers[0], static_cast<TReceiver*>(&ok->binding));
}

TEST_F(PanelTest, CompileStateColours) {
    struct Case {
        const char* formula;
        TColor colour;
    } cases[] = {
        {"#1+1", px_color::kCompileValid},
        {"", px_color::kSilver},
        {"   ", px_color::kSilver},
        {"#1+", px_color::kCompileInvalid},
        {"foo(#1)", px_color::kCompileInvalid},
    };
    std::vector<TPXNumericDisp*> disps;
    for (const auto& c : cases)
        disps.push_back(Add<TPXNumericDisp>(c.formula));
    // A frame colour of its own lets the test see that hiding the compile state brings back the
    // former colour and not a default.
    TColor frame = 0x123456;
    disps[0]->SetFrameColor(frame);
    auto& passes = page->Passes();
    passes.Compile();
    // The colours show the result of the last compile, so the compile has to come first. A formula
    // of blanks counts as empty and gets silver, not the colour for invalid.
    passes.ShowCompileState();
    ASSERT_TRUE(passes.CompileStateShown());
    for (size_t i = 0; i < disps.size(); ++i) {
        SCOPED_TRACE(cases[i].formula);
        EXPECT_EQ(disps[i]->PenColor(), cases[i].colour);
        EXPECT_EQ(FramePixel(disps[i]), Rgb(cases[i].colour));
    }
    passes.HideCompileState();
    EXPECT_FALSE(passes.CompileStateShown());
    EXPECT_EQ(FramePixel(disps[0]), Rgb(frame));
    EXPECT_EQ(disps[1]->PenColor(), px_color::kSilver);

    // Shown while connected too (the box says so); not in edit mode or with the setting off.
    terminal.SetConnected(true);
    passes.ShowCompileState();
    EXPECT_TRUE(passes.CompileStateShown());
    EXPECT_EQ(disps[1]->PenColor(), cases[1].colour);
    passes.HideCompileState();
    terminal.SetConnected(false);
    page->EnterEditMode();
    passes.ShowCompileState();
    EXPECT_FALSE(passes.CompileStateShown());
    page->EnterRunMode();
    // Back in run mode, the setting is the only thing left that can keep the compile state from
    // showing.
    passes.SetShowCompileStateSetting(false);
    passes.ShowCompileState();
    EXPECT_FALSE(passes.CompileStateShown());
}

TEST_F(PanelTest, HiddenInRunFollowsCompileStateAndModes) {
    auto* hidden = Add<TPXNumericDisp>("#1");
    auto* plain = Add<TPXNumericDisp>("#1");
    hidden->hideInRun = true;
    auto& passes = page->Passes();
    passes.SetHiddenInRunVisible(false);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(plain->isVisible());
    passes.Compile();
    passes.ShowCompileState(); // shows them while the compile state is shown
    EXPECT_TRUE(hidden->isVisible());
    // Hiding the compile state has to restore the earlier choice, here hidden, rather than leave
    // the instrument on view.
    passes.HideCompileState();
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(PanelTest, ConnectNotificationAndRefreshTimer) {
    auto* told = Add<CountingDisp>("#1");
    auto* quiet = Add<CountingDisp>("#1");
    told->connectNotification = true;
    auto& passes = page->Passes();
    // The timer starts for the page as a whole, but only instruments with connectNotification set
    // are told of start and stop. No compile is needed for that.
    passes.StreamStart();
    EXPECT_TRUE(passes.RefreshTimer().isActive());
    EXPECT_EQ(passes.RefreshTimer().interval(), 400);
    passes.StreamStop();
    EXPECT_FALSE(passes.RefreshTimer().isActive());
    EXPECT_EQ(told->starts, 1);
    EXPECT_EQ(told->stops, 1);
    EXPECT_EQ(quiet->starts + quiet->stops, 0);
}

TEST_F(PanelTest, ClearValuesResetsEveryInstrument) {
    auto* disp = Add<TPXNumericDisp>("#1");
    auto* label = Add<TPXRemoteLabel>("#2");
    TSheet* second = page->AppendSheet();
    // This display is on a second sheet, so clearing must reach beyond the current one.
    auto* other = Add<TPXNumericDisp>("#1", second);
    page->Passes().Compile();
    Receive("#1F5;");
    Receive("#2SHallo;");
    ASSERT_EQ(label->Label()->text(), "Hallo");
    Receive("#1SText;"); // a text after a number: the number stays
    EXPECT_EQ(disp->ValueLabel()->text(), "5");
    page->Passes().ClearValues();
    EXPECT_EQ(disp->ValueLabel()->text(), "0");
    EXPECT_EQ(other->ValueLabel()->text(), "0");
    // A cleared text instrument goes back to its placeholder "leer", not to an empty text.
    EXPECT_EQ(label->Label()->text(), "leer");
}

TEST_F(PanelTest, DestroyedInstrumentIsNoLongerDelivered) {
    auto* gone = Add<TPXNumericDisp>("#1*3");
    auto* stays = Add<TPXNumericDisp>("#1");
    page->Passes().Compile();
    delete gone; // edit mode deletes without a new compile pass before the next connect
    // The destructor must take the binding off both the refresh list and the channel's receivers.
    // Otherwise the next value would be delivered to freed memory.
    EXPECT_EQ(page->Passes().RefreshList().size(), 1u);
    ASSERT_EQ(terminal.Kanal(1).receivers.size(), 1u);
    EXPECT_TRUE(Receive("#1F2;"));
    EXPECT_EQ(stays->ValueLabel()->text(), "2");
}
