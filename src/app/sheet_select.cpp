/*
 * Switches the window between its five modes: Change turns the ribbon page, then one case per mode
 * picks the visible sheet and prepares the instruments, the connection and the port status. Run
 * and edit share the sheet p_.run and differ in the state they put it in. The pointers in p_ are
 * used unchecked and must outlive this object; the two callbacks may be empty.
 */
#include "app/sheet_select.h"

#include "app/connection.h"
#include "app/interface_sheet.h"
#include "panel/run_sheet.h"
#include "panel/tab_bar.h"
#include "protocol/port.h"

#include <QStackedWidget>

void TSheetSelect::ShowOnly(QWidget* page) {
    // The others are hidden before page is shown, so two sheets never compete for the same space.
    for (QWidget* w :
         {static_cast<QWidget*>(p_.run), static_cast<QWidget*>(p_.interface), p_.terminal, p_.console}) {
        if (w != page) {
            w->hide();
        }
    }
    page->show();
}

void TSheetSelect::HideSidePanels() {
    p_.properties->hide();
    p_.channelList->hide();
}

void TSheetSelect::Change(int index) {
    if (index < kRun || index > kInterface) {
        return;
    }
    p_.ribbonPages->setCurrentIndex(index);
    TInstrumentPasses& passes = p_.run->Passes();
    switch (index) {
    case kRun:
        HideSidePanels();
        ShowOnly(p_.run);
        p_.run->EnterRunMode();
        passes.SetHiddenInRunVisible(false);
        passes.Compile();
        passes.ShowCompileState();
        p_.connection->Ports().HideStatusAll();
        p_.run->TabBar()->SetEditingAllowed(false);
        break;
    case kEdit:
        // Edit is the one mode that disconnects here, and the one that leaves the side panels as
        // they are.
        p_.connection->Disconnect();
        passes.HideCompileState();
        ShowOnly(p_.run);
        passes.SetHiddenInRunVisible(true);
        p_.run->EnterEditMode();
        p_.connection->Ports().HideStatusAll();
        p_.run->TabBar()->SetEditingAllowed(true);
        break;
    case kConsole:
        HideSidePanels();
        ShowOnly(p_.console);
        if (p_.consoleShown) {
            p_.consoleShown();
        }
        passes.Compile();
        p_.connection->Ports().HideStatusAll();
        break;
    case kTerminal:
        HideSidePanels();
        ShowOnly(p_.terminal);
        passes.Compile();
        p_.connection->Ports().HideStatusAll();
        if (p_.terminalShown) {
            p_.terminalShown();
        }
        break;
    case kInterface:
        HideSidePanels();
        // Refreshed before the sheet is shown, so it does not appear with old boxes.
        p_.interface->RefreshBoxes();
        ShowOnly(p_.interface);
        break;
    }
}
