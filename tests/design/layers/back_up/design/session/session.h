// The session may use the model.
#include "design/model/evaluation.h"
