/*
 * Checks the limits in the base element's setters, the place a frame leaves for its content, and
 * the callbacks by which an attached sub-element passes values to its owner. The first two tests
 * work on the widgets directly. The last one compiles the formulas first, since protocol text
 * reaches the sub-element only through its compiled binding.
 */
#include "gui/panel_fixture.h"

#include "panel/element.h"

TEST_F(PanelTest, SetterLimits) {
    auto* e = Add<TPXElement>("");
    int v = 100;
    e->SetLeft(v);
    // A position above 9000 is refused and the old one stays, so x is still 100. 9000 itself is
    // accepted, as SetTop shows.
    v = 9001;
    e->SetLeft(v);
    EXPECT_EQ(e->x(), 100);
    v = 9000;
    e->SetTop(v);
    EXPECT_EQ(e->y(), 9000);
    v = 9001;
    e->SetTop(v);
    EXPECT_EQ(e->y(), 9000);

    v = 50;
    e->SetWidth(v);
    v = -5;
    e->SetWidth(v);
    EXPECT_EQ(v, 0) << "the corrected value goes back to the caller";
    EXPECT_EQ(e->width(), 0);
    v = 9001;
    e->SetHeight(v);
    EXPECT_EQ(e->height(), 0);
    v = -1;
    e->SetHeight(v);
    EXPECT_EQ(v, 0);

    std::string name(40, 'n');
    e->SetName(name);
    EXPECT_EQ(e->Denom(), std::string(32, 'n'));
    std::string umlauts;
    // Forty umlauts take 80 bytes in UTF-8; a cut at 32 bytes would leave only 16 characters.
    for (int i = 0; i < 40; ++i)
        umlauts += "ä";
    e->SetName(umlauts);
    EXPECT_EQ(QString::fromStdString(e->Denom()).size(), 32) << "cut by characters, not bytes";
    std::string formula(300, '1');
    e->SetSource(formula);
    EXPECT_EQ(e->Source().size(), 255u);
    EXPECT_EQ(formula.size(), 300u) << "the setter keeps the caller's text";
}

TEST_F(PanelTest, FrameWidthLaysContentOut) {
    // The value lies inside the frame with a margin of 3 on both sides.
    auto* d = Add<TPXNumericDisp>("#1");
    EXPECT_EQ(d->ValueLabel()->geometry(), QRect(9, 6, 182, 38));
    // The display is 200 by 50. A frame of 6 gives 9+182+9 and 6+38+6, a frame of 2 gives 5+190+5
    // and 2+46+2, so the margin of 3 counts only left and right.
    int f = 2;
    d->SetFrameWidth(f);
    EXPECT_EQ(d->ValueLabel()->geometry(), QRect(5, 2, 190, 46));
    EXPECT_EQ(d->grab().toImage().pixel(1, 1), QColor(0xC0, 0xC0, 0xC0).rgb());
    EXPECT_EQ(d->grab().toImage().pixel(2, 25), QColor(Qt::white).rgb());
}

TEST_F(PanelTest, AttachedElementCallsOwnerBack) {
    auto* owner = Add<TPXNumericDisp>("");
    auto* ch = new TAttachedPXElement(owner);
    ch->subElement = true;
    std::string f = "#9";
    ch->SetSource(f);
    ch->binding.ioKind = kIONumericOrText;
    int values = 0, texts = 0;
    // Each callback adds 1 only if it is handed ch itself, so a total of 1 proves both the sender
    // and a single call.
    ch->OnValue = [&](TAttachedPXElement* s) { values += s == ch; };
    ch->OnString = [&](TAttachedPXElement* s) { texts += s == ch; };
    page->Passes().Compile();
    EXPECT_EQ(page->Passes().RefreshList().size(), 1u) << "attached sub-elements are not refreshed";
    EXPECT_EQ(page->IndexOfSheetHolding(ch), 0) << "sub-elements are listed on their sheet";
    Receive("#9F1;");
    Receive("#9Sx;");
    EXPECT_EQ(values, 1);
    EXPECT_EQ(texts, 1);
    // The other way sub-elements come about: made on the run page, then moved into the owner.
    auto* holder = new TPXElement(page.get());
    holder->subElement = true;
    holder->setParent(owner);
    EXPECT_EQ(page->IndexOfSheetHolding(holder), 0);
    delete owner; // takes its sub-elements along and leaves the sheet list clean
    EXPECT_TRUE(page->CurrentSheet()->Instruments().empty());
}
