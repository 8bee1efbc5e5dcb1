// The Qt edit, which only the back end itself may include.
#pragma once
#include "platform/edit.h"
