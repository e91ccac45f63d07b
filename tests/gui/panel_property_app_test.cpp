// The property panel and the channel list in the main window: edit ribbon buttons, the edit
// overlay's selection and the panel's side across resizes.
#include "gui/app_fixture.h"

#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/channel_table_view.h"
#include "panel/edit/background_listing.h"
#include "panel/edit/edit_state.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_editor.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

#include <QLineEdit>

TEST_F(AppTest, EditRibbonShowsChannelListOrBackgroundAndSelectionShowsListings) {
    form->resize(1280, 800);
    ClickTab(1);
    auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(form->RunPage()->CurrentSheet()));
    std::string f = "#5+#3";
    d->SetSource(f);
    // In a window 1280 wide the panel on the right begins at 880, so an instrument at 1000 would
    // lie beneath it. This position is what later sends the panel to the left.
    int x = 1000;
    d->SetLeft(x);

    TRibbon::TEditPage& edit = form->Ribbon()->edit;
    ASSERT_TRUE(edit.channelList->isEnabled());
    ASSERT_TRUE(edit.background->isEnabled());
    QTest::mouseClick(edit.background, Qt::LeftButton);
    EXPECT_FALSE(form->PropertiesPanel()->isHidden());
    EXPECT_EQ(form->PropertyEditor().CurrentListing(), form->PropertyEditor().BackgroundListing());
    EXPECT_EQ(form->PropertiesPanel()->x(), 1280 - 400);

    QTest::mouseClick(edit.channelList, Qt::LeftButton);
    TChannelTable* table = form->ChannelTable();
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());
    EXPECT_TRUE(table->Visible());
    // The formula names 5 before 3, but the list is ordered by channel number, so channel 3 comes
    // first.
    ASSERT_EQ(table->InputList().Items().size(), 2u);
    EXPECT_EQ(table->InputList().Items()[0]->Channel(), 3);
    // Marking goes to the edit overlay.
    table->Select(table->InputList().Items()[1]);
    ASSERT_EQ(form->EditState().Marked().size(), 1u);

    emit form->EditState().HideChannelList();
    EXPECT_FALSE(table->Visible());

    // The selection of a single instrument at the right border puts the panel at the left,
    // where it stays when the window grows.
    emit form->EditState().SelectionChanged(d);
    EXPECT_EQ(form->PropertyEditor().CurrentListing(), d->GetListing());
    EXPECT_FALSE(form->PropertiesPanel()->isHidden());
    EXPECT_EQ(form->PropertiesPanel()->x(), 0);
    // The side is chosen on selection and not again on a resize; only the height follows the
    // window.
    form->resize(1400, 800);
    EXPECT_EQ(form->PropertiesPanel()->x(), 0);
    EXPECT_EQ(form->PropertiesPanel()->height(), 800 - TMainForm::kMenueHeight);
    // The background listing has no instrument to keep clear of, so the panel returns to the right
    // edge, at 1400 - 400 = 1000.
    QTest::mouseClick(edit.background, Qt::LeftButton);
    EXPECT_EQ(form->PropertiesPanel()->x(), 1400 - 400);

    emit form->EditState().SelectionChanged(nullptr);
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());

    // The panel is opened once more so that the change to run mode has something to hide.
    emit form->EditState().SelectionChanged(d);
    ClickTab(0);
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());
}

TEST_F(AppTest, PositionFieldsFollowTheArrowKeys) {
    form->resize(1280, 800);
    ClickTab(1);
    auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(form->RunPage()->CurrentSheet()));
    int x = 500;
    d->SetLeft(x);
    ASSERT_NE(d->selectionFrame, nullptr);
    // The mark decides what the arrow keys move, while the signal fills the panel with the
    // listing. The test needs both.
    form->EditState().Mark(d->selectionFrame);
    emit form->EditState().SelectionChanged(d);
    // Collects the text of each line edit not hidden within the panel, so the test need not know
    // which field holds the position.
    const auto fieldTexts = [this] {
        QStringList texts;
        for (QLineEdit* e : form->PropertiesPanel()->findChildren<QLineEdit*>())
            if (e->isVisibleTo(form->PropertiesPanel()))
                texts << e->text();
        return texts;
    };
    // Finding 500 here gives the last check its meaning; otherwise it would also pass if the field
    // had never shown the position.
    ASSERT_TRUE(fieldTexts().contains("500"));
    // The key goes to the sheet, not to the instrument. One press moves the marked display 10
    // pixels, from 500 to 510, and the open listing has to follow without a new selection.
    QTest::keyClick(form->RunPage()->CurrentSheet(), Qt::Key_Right);
    ASSERT_EQ(d->x(), 510);
    EXPECT_TRUE(fieldTexts().contains("510"));
    EXPECT_FALSE(fieldTexts().contains("500"));
}
