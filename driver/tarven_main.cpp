// The program tarven: runs the regression dialogue in the current directory.
#include "driver/process_end.hpp"
#include "driver/tarven.hpp"

int main() { return elec::end_process(elec::TARVEN(".")); }
