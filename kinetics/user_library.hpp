// The user rate library loader: ID 1 the kinetics rate routine ("user_kinetics.so",
// USER_KINETICS), ID 2 the mass-transfer routine ("user_mtc_calc.so", USER_MTC_CALC), which
// nothing in the system requests. Each ID is tried once per run.
#pragma once

#include <string>

namespace elec {

// 0 when the routine of ID is available, else -1. The library is taken from the directory of
// the running program only, and only from a safe place (see user_library.cpp).
int LOADUSERDLL(int ID);
// Releases the library of ID: non-zero when a loaded library was released, else 0. The ID stays
// marked as tried, so a later LOADUSERDLL gives -1.
int UNLOADUSERDLL(int ID);
// The address of the routine of ID while it is available, else null.
void* user_library_routine(int ID);
// Why the library of ID that was found was not taken (also written to the engine's message
// file); empty when it was taken or none was found.
std::string user_library_refusal(int ID);

// LOADUSERDLL's work with the directory given (absolute path): the test programs load their
// fixtures from their own directories through it.
int load_user_library_from(int ID, const std::string& dir);
// Releases every library and clears the loader state: for the test programs only, which load
// several libraries in one process.
void reset_user_libraries_for_tests();

}  // namespace elec
