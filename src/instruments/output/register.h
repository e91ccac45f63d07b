#pragma once
// Start-up registration of the output and processing instruments.
class TFLRegistry;

// The instrument classes for the insert menus (TInstrumentClasses). Called once by start-up.
void RegisterOutputInstruments();

// The project-file sections PXSTRINGSEND, PXBUTTON, PXFILEREC, PXSWITCH, PXINOUT,
// PXNUMERICOUT and PXCLOCK (the registry keeps its fixed section order), and each class's set.
// Factories create the instruments on the current sheet of TProjectContext's run page.
// Called once, with the program's registry, when the project sections are registered.
void RegisterOutputSections(TFLRegistry& registry);
