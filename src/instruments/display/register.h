#pragma once
// Registers the display instrument classes with TInstrumentClasses. Called once by start-up.
void RegisterDisplayInstruments();
