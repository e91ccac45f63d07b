#pragma once
// A formula that does not compile, said in words: the property editor shows it under the field
// as it is typed, the run page as the instrument's tooltip.
#include "expr/expr.h"
#include <QString>
#include <string>
#include <string_view>

// The reason in the user's language; empty for None and Empty (an empty formula is no fault).
// position is the character offset in formula of a tokenizer fault; detail the operator the
// parser stumbled over.
QString FormulaFaultText(TFormulaFault fault, size_t position, const std::string& detail,
                         std::string_view formula);
