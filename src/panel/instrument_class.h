#pragma once
// The instrument classes that exist, for the insert menus of the edit ribbon and for loading.
// Filled by explicit registration calls at start-up (RegisterInstruments() of the instrument registry).
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TPXElement;
class TSheet;

// The six category buttons of the edit ribbon, in their order.
enum class TInstrumentCategory { AnalogDigital, Charts, Text, Switching, Optical, Extended };

struct TInstrumentClass {
    std::string section;              // project-file section name, e.g. "PXNUMERICDISP"
    std::string captionKey;           // e.g. "tmainform.menuitem_pxnumeric.caption"
    std::function<QString()> caption; // menu caption in the current language
    TInstrumentCategory category = TInstrumentCategory::AnalogDigital;
    int menuOrder = 0; // position inside the category's menu
    // Creates a new instance on sheet (the current sheet) and returns it.
    std::function<TPXElement*(TSheet*)> factory;
};

class TInstrumentClasses {
public:
    // Adds a class; a class with the same section replaces the earlier entry.
    static void Register(TInstrumentClass cls);
    // In registration order.
    static const std::vector<TInstrumentClass>& All();
    static const TInstrumentClass* Find(std::string_view section);
    // The classes of one category, sorted by menuOrder.
    static std::vector<const TInstrumentClass*> InCategory(TInstrumentCategory category);
};

// The sheet that is shown (where new instruments go).
TSheet* ShownSheet(const TPXElement& element);
