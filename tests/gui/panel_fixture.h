#pragma once
// A run page with its decoder, shown offscreen, for the panel and instrument tests.
#include "instruments/numeric_display/numeric_display.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<TRunSheet>(terminal);
        page->resize(800, 600);
        page->show();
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

    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
};
