// The main window's tests; "class=Name" as the first argument runs one class.
#include "qt_test_main.h"

int main(int argc, char** argv) { return quembrel::testing::RunRegisteredQtTests(argc, argv); }
