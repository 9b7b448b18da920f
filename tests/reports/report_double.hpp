// Double of ECOUT1: counts the calls and keeps the argument.
#pragma once

namespace report_double {
extern int calls;
extern int last_arg;
void print(int IARG);
}  // namespace report_double
