// The model reaching up to the session: refused.
#include "design/model/si_design.h"
#include "design/session/session.h"
