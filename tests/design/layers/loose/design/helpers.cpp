// A file outside the folders by job: refused.
#include "design/model/si_design.h"
