// Edit mode and the property editor: changes made in the listing show on the instrument's image
// and move its mark.
#include "gui/panel_property_fixture.h"

#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/edit/ee_entries.h"
#include <QCheckBox>

TEST_F(PropertyTest, ListingEditsShowOnTheImageAndMoveTheMark) {
    run->EnterEditMode();
    auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(run->CurrentSheet()));
    QApplication::processEvents();
    TEditComp* image = d->selectionFrame;
    ASSERT_NE(image, nullptr);
    TEditState::Of(*run)->MarkInstruments({d});
    editor->ShowElement(d);
    TEEListing* l = d->GetListing();

    // The unit's setter does not ask for the image itself; the listing does.
    const QImage before = image->Snapshot().toImage();
    auto* unit = l->Find<TEEETextWithCheck>(3);
    ASSERT_TRUE(unit);
    Type(unit->Edit(), "bar");
    unit->Check()->click();
    QApplication::processEvents();
    EXPECT_NE(image->Snapshot().toImage(), before);
    EXPECT_EQ(image->Snapshot().toImage(), d->grab().toImage());

    auto* pos = l->Find<TEEEIntPair>();
    Type(pos->Edit(0), "130");
    EXPECT_EQ(image->pos(), QPoint(130, 0));
    ASSERT_EQ(TEditState::Of(*run)->MarkFrames().size(), 1u);
    EXPECT_EQ(TEditState::Of(*run)->MarkFrames()[0]->geometry(), d->geometry().adjusted(-3, -3, 3, 3));
}
