#pragma once

// The window includes the residual charts under their old name.
#include "fit/residual_charts.h"
