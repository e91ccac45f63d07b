#pragma once
// Sections of the display instruments (numeric display, text label, LED, blink LED, multi-LED).
class TFLRegistry;

void RegisterDisplaySections(TFLRegistry& registry);
