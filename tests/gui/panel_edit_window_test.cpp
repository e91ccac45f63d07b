// Edit mode in the main window: the ribbon's "Entfernen" and the mode switch.
#include "gui/app_fixture.h"

#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

// Remove works on the marks kept in the edit state: without a mark the click changes nothing, and
// with b marked it takes b alone and leaves a.
TEST_F(AppTest, RemoveButtonDeletesTheMarkedInstruments) {
    TRunSheet* run = form->RunPage();
    TSheet* sheet = run->CurrentSheet();
    ASSERT_EQ(form->PageBar()->Index(), TSheetSelect::kEdit);
    TPXElement* a = TPXNumericDisp::Factory(sheet);
    TPXElement* b = TPXNumericDisp::Factory(sheet);
    TRibbonButton* remove = form->Ribbon()->edit.remove;
    ASSERT_TRUE(remove->isEnabled());

    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(sheet->Instruments().size(), 2u) << "nothing marked, nothing deleted";

    // The mark is set by a click on the frame belonging to b, not on b itself. It also opens the
    // properties panel, which the deletion then has to close.
    QTest::mouseClick(b->selectionFrame, Qt::LeftButton);
    ASSERT_EQ(form->EditState().Marked().size(), 1u);
    ASSERT_TRUE(form->PropertiesPanel()->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(sheet->Instruments(), std::vector<TPXElement*>{a});
    EXPECT_FALSE(form->PropertiesPanel()->isVisible()) << "the listing of the deleted instrument is gone";

    // Run mode ends the marks.
    form->EditState().MarkInstruments({a});
    // One mark is set directly beforehand, so the change of tab has something to clear. The
    // sheet's edit panel has to disappear with it.
    ClickTab(TSheetSelect::kRun);
    EXPECT_TRUE(form->EditState().Marked().empty());
    EXPECT_FALSE(TEditPanel::Of(*sheet)->isVisible());
}
