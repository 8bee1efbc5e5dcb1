// A window that reaches past the neutral API into one back end.
#include "platform/edit.h"
#include "platform/qt/edit_widget.h"
