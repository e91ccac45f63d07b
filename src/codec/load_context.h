#pragma once
// What one load of a project works on. The codec hands it to every section factory untouched;
// each layer that declares sections derives the context its factories need (the panel: the run
// page that takes the sheets and instruments; the document: also the decoder and the general
// settings). No load ever reaches such objects through a global.
class TLoadContext {
public:
    virtual ~TLoadContext() = default;
};
