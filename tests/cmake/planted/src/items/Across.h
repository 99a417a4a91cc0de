#pragma once
// Reaches a lower library that the items do not link.
#include "platform/metrics/MetricBoard.h"
