#pragma once

// Every math type and builder in one include.

#include "ruk/base/vector.h"
#include "ruk/base/matrix.h"
#include "ruk/base/quat.h"
