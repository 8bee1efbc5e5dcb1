// Allowed: the design reads through calc.
#include "calc/str_to_float.h"
