#pragma once
// Sections of the display instruments (numeric display, text label).
class TFLRegistry;

void RegisterDisplaySections(TFLRegistry& registry);
