#pragma once
// The main window on its interface page, active, for tests of the port boxes and settings.
#include "app_fixture.h"

#include "app/interface_sheet.h"
#include "app/sheet_select.h"

class InterfacePageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        page = form->Interface();
        ClickTab(TSheetSelect::kInterface);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // The settings page of the kind with this file section, as its class.
    template <class TPage> TPage* Page(std::string_view section) const {
        return qobject_cast<TPage*>(page->PageOf(section));
    }

    TInterfaceSheet* page = nullptr;
};
