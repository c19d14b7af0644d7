#pragma once

// The window's pages include the chart files under their old name.
#include "render/chart_export.h"
