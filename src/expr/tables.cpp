// Operator and function tables of the formula language.
#include "expr/expr.h"
