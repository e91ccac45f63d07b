#pragma once
// A window with a 400-pixel property panel at its right and a run page, for the property editor
// tests; plus a plain test object with one accessor pair per entry kind.
#include "panel/edit/edit_state.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_editor.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Values of every kind the listings edit, with indexed groups 1..10.
struct TProbe : public TFLObject {
    std::string text;
    bool flag = false;
    int32_t integer = 0;
    double real = 0;
    uint32_t color = 0;
    int choice = 0;
    std::string file;
    int32_t count = 10;
    int32_t group[11] = {};
    std::string formula[11];
    uint32_t groupColor[11] = {};

    void GetInt(int32_t& v) const { v = integer; }
    void SetInt(int32_t& v) { integer = v; }
    void GetReal(double& v) const { v = real; }
    void SetReal(double& v) { real = v; }
    void GetGroup(int i, int32_t& v) const { v = group[i]; }
    void SetGroup(int i, int32_t& v) { group[i] = v; }
    void GetFormula(int i, std::string& v) const { v = formula[i]; }
    void SetFormula(int i, std::string& v) { formula[i] = v; }
    void GetGroupColor(int i, uint32_t& v) const { v = groupColor[i]; }
    void SetGroupColor(int i, uint32_t& v) { groupColor[i] = v; }
};

class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        run = new TRunSheet(terminal, window.get(), &TEditState::Make);
        run->setGeometry(0, 120, 1280, 680);
        host = new QWidget(window.get());
        host->setGeometry(1280 - 400, 120, 400, 680);
        editor = std::make_unique<TPropertyEditor>(host);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    void TearDown() override {
        editor->Clear();
        window.reset();
    }

    // Types text into edit as a user would and ends with Enter.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TTerminal terminal;
    std::unique_ptr<QWidget> window;
    TRunSheet* run = nullptr;
    QWidget* host = nullptr;
    std::unique_ptr<TPropertyEditor> editor;
};

// An instrument's own property listing: Show<T>() makes one on the current sheet and shows its
// listing; All<E>() and ByCaption<E>() find its entries of one kind.
class InstrumentListingTest : public PropertyTest {
protected:
    template <class T> T* Show() {
        auto* e = new T(run->CurrentSheet());
        e->show();
        editor->ShowElement(e);
        listing = e->GetListing();
        EXPECT_EQ(editor->CurrentListing(), listing);
        return e;
    }
    // The entries of kind E in listing order.
    template <class E> std::vector<E*> All() const {
        std::vector<E*> found;
        for (TEEEintrag* e : listing->Entries())
            if (auto* k = dynamic_cast<E*>(e))
                found.push_back(k);
        return found;
    }
    template <class E> E* ByCaption(const QString& caption) const {
        for (E* e : All<E>())
            if (e->Caption() == caption)
                return e;
        return nullptr;
    }

    TEEListing* listing = nullptr;
};
