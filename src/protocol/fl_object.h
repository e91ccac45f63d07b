#pragma once
#include <string_view>

// Base of every object that has a section in the project file (FL: file loader; instrument,
// sheet, port, general settings): the project-file codec reaches the object's accessors through
// it without knowing its class. It lives below the codec so that the ports, which know nothing
// of project files, can derive from it.
class TFLObject {
public:
    virtual ~TFLObject() = default;
    // Word naming the object's class in diagnostic traces.
    virtual std::string_view FLClassTag() const { return {}; }
    // The object's section was read from a project: every entry line has been given to it. An
    // object whose settings act together (a background picture and the size it is scaled to)
    // applies them here once, instead of once for each line on the way.
    virtual void SectionLoaded() {}
};
