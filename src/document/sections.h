#pragma once
// The project-file sections of the program's classes. RegisterProjectSections declares them
// once, in the program's fixed section order; WriteProject writes a whole project in file order.
class TFLSet;
class TFLWriter;
struct TProjectContext;

// Registers the entry sets of the sheet, the general settings, the serial and UDP ports and the
// instrument classes with ProjectFileLoad(), and hands each class its set; also the instruments'
// insert-menu classes. Later calls do nothing.
void RegisterProjectSections();

// The entry set of the sheets (PXSHEET); null before registration.
TFLSet* SheetEntrySet();

// Writes the general settings, every port in port-list order, then every sheet followed by its
// instruments (sub-elements are written by their owners).
void WriteProject(TFLWriter& writer, const TProjectContext& context);
