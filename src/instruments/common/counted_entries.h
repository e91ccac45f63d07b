#pragma once
// Numbered groups of project-file entries whose count is itself an entry (the LED's colours, the
// picture's files, the recorder's columns, the switch captions, the charts' curves and axes):
// each instance writes exactly the members it uses.

// A save rule for member i of such a group: written while i is at most the object's count plus
// offset. count is the count's getter (pure, as every getter).
template <class T> auto WithinCount(int i, void (T::*count)(int&) const, int offset = 0) {
    return [i, count, offset](const T& object) {
        int n = 0;
        (object.*count)(n);
        return i <= n + offset;
    };
}
