#pragma once
// The channel filter's entries, the last of every port section.
#include "codec/entry_set.h"
#include "protocol/port.h"

template <class TBuilder> TBuilder& FilterEntries(TBuilder& builder) {
    return builder.Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
        .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound, &TPXPort::upperBound,
               &TPXPort::upperBound);
}
