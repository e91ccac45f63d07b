#pragma once
// The project-file sections of the program's classes. RegisterProjectSections declares them
// once, in the program's fixed section order; WriteProject writes a whole project in file order.
class TFLRegistry;
class TFLSet;
class TFLWriter;
struct TProjectContext;

// The program's registry of entry sets: the sheet, the general settings, the port classes
// and the instrument classes, in the fixed section order. Registered on the first call, which
// also hands each class its set and registers the instruments' insert-menu classes.
TFLRegistry& ProjectSections();
// Makes sure the sets are registered (before the first port or instrument is made, so that it
// carries its class's set).
void RegisterProjectSections();

// The entry set of the sheets (PXSHEET); null before registration.
TFLSet* SheetEntrySet();

// Writes the general settings, every port in port-list order, then every sheet followed by its
// instruments (sub-elements are written by their owners).
void WriteProject(TFLWriter& writer, const TProjectContext& context);
