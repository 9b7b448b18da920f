// The program tarven: runs the regression dialogue in the current directory.
#include "driver/tarven.hpp"

int main() { return elec::TARVEN("."); }
