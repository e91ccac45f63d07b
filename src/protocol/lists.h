#pragma once
#include <vector>

class TReceiver;

// Growable lists of integers and of instrument references.
using TIntList = std::vector<int>;
using TPtrList = std::vector<TReceiver*>;
