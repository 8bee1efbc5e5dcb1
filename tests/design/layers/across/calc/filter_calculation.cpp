// The numeric core reaching into the design beside it: refused.
#include "calc/exceptions.h"
#include "design/text/design_number.h"
