#pragma once

// Every math type and builder in one include.
//
// Threads: plain values, any thread.

#include "ruk/base/matrix.h"
#include "ruk/base/quat.h"
#include "ruk/base/vector.h"
