#pragma once
// Every instrument class of the program, listed once (registry.cpp). An instrument lives in a
// folder of its own with its class, file section, listing, texts and a TInstrumentRegistration;
// adding one means that folder plus its line in the list.
class TFLRegistry;

// The project-file sections and the insert-menu classes of all instruments. Called once by the
// document layer with the program's registry.
void RegisterInstruments(TFLRegistry& registry);

// The project-file sections of all instruments with registry, in the file's section order (the
// loader matches section lines by prefix in this order, and the writer follows it). Each class
// takes its entry set from the registry it was last registered with.
void RegisterInstrumentSections(TFLRegistry& registry);

// The classes of the insert menus (TInstrumentClasses), with their categories, menu positions
// and captions. Registering again replaces the entries.
void RegisterInstrumentClasses();
