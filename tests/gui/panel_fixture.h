#pragma once
// A run page with its decoder, shown offscreen, for the panel and instrument tests.
#include "codec/file_load.h"
#include "document/sections.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/registry.h"
#include "panel/edit/edit_state.h"
#include "panel/load_context.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterInstrumentClasses(); // Duplicate makes its copy through the class's factory
        page = std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make);
        page->SetProject(&project);
        loadContext.run = page.get();
        page->resize(800, 600);
        page->show();
        // Deleting a sheet with instruments is confirmed.
        page->confirm = [this](const QString&) {
            ++confirmations;
            return true;
        };
    }

    template <class T> T* Add(const std::string& formula, TSheet* sheet = nullptr) {
        auto* e = new T(sheet ? sheet : page->CurrentSheet());
        std::string f = formula;
        e->SetSource(f);
        e->show();
        return e;
    }

    // Manual receive as the main window does it while disconnected: decode, then refresh.
    bool Receive(std::string_view text) {
        bool forwarded = false;
        terminal.ManualReceive(text, forwarded);
        page->Passes().Refresh();
        return forwarded;
    }

    // Reads a project text into the page, as opening a file does.
    void LoadText(std::string_view text) { project.LoadText(text, &loadContext); }

    TTerminal terminal;
    TFileLoad project{ProjectSections()};
    TPanelLoadContext loadContext;
    std::unique_ptr<TRunSheet> page;
    int confirmations = 0;
};
