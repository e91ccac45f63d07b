// The stacking order set in edit mode survives saving and loading the project.
#include "gui/project_fixture.h"

#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

namespace {

// Follows the stacking order of three overlapping instruments through sending one to the back,
// saving, clearing the project and loading it again. The order exists twice, as the sheet's
// instrument list and as the order of the child widgets. Names and Stack turn the two into lists
// that can be compared, and the saved file has to agree with them.
std::vector<std::string> Names(const std::vector<TPXElement*>& list) {
    std::vector<std::string> out;
    for (TPXElement* e : list)
        out.push_back(e->Denom());
    return out;
}

// The instruments of a sheet from the bottom of the stack to the top.
std::vector<TPXElement*> Stack(TSheet* sheet) {
    // Qt keeps sibling widgets in its child list from bottom to top. The cast passes over children
    // that are not instruments, such as the overlay.
    std::vector<TPXElement*> out;
    for (QObject* o : sheet->Content()->children())
        if (auto* e = qobject_cast<TPXElement*>(o))
            out.push_back(e);
    return out;
}

} // namespace

TEST_F(ProjectTest, ToBackThenSaveAndLoadKeepsTheOrder) {
    TRunSheet* run = form->RunPage();
    TSheet* sheet = run->CurrentSheet();
    for (const char* name : {"A", "B", "C"}) {
        auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(sheet));
        std::string s = name;
        d->SetName(s);
        // The factory has already added the display to the list, so the size runs 1, 2, 3 and the
        // places are 20, 40 and 60 on both axes.
        int v = 20 * int(sheet->Instruments().size());
        d->SetLeft(v);
        d->SetTop(v);
    }
    TPXElement* c = sheet->Instruments()[2];
    // ToBack acts on the menu's image, which a right click would normally set.
    form->EditState().SetMenuImage(c->selectionFrame);
    form->EditState().ToBack();
    const std::vector<std::string> order{"C", "A", "B"};
    ASSERT_EQ(Names(sheet->Instruments()), order);

    const QString path = Path("order.pnlx");
    SaveAsFile(path);
    ASSERT_TRUE(messages.empty());
    std::vector<std::string> written;
    // The key, a blank and the opening quote take seven characters, so mid(7, 1) is the one-letter
    // name.
    for (const QByteArray& line : Read(path).split('\n'))
        if (line.startsWith("denom "))
            written.push_back(line.mid(7, 1).toStdString());
    EXPECT_EQ(written, order) << "the file lists the instruments from the back to the front";

    Files().New();
    ASSERT_TRUE(run->CurrentSheet()->Instruments().empty());
    OpenFile(path);
    // Fetched again instead of using the pointer from before New and the load.
    TSheet* loaded = run->CurrentSheet();
    EXPECT_EQ(Names(loaded->Instruments()), order);
    EXPECT_EQ(Names(Stack(loaded)), order) << "C is behind the others again";
    EXPECT_EQ(loaded->Content()->childAt(70, 80), loaded->Instruments()[2]->selectionFrame)
        << "where C and B overlap, B's image is on top";
}
