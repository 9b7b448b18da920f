// The routines of the standard-state and activity models that the transport models call.
#pragma once

#include "thermo/activity.hpp"
#include "thermo/water.hpp"
