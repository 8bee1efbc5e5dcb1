// The neutral edit.
#pragma once
