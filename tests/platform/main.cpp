// The class library's own tests, each file registering its classes.
#include "qt_test_main.h"

int main(int argc, char** argv) { return quembrel::testing::RunRegisteredQtTests(argc, argv); }
