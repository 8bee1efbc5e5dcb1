// A neutral header that names a toolkit.
#pragma once
#include <QWidget>
