#pragma once
// Reaches across to a library that physics does not link.
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
