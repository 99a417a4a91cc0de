#pragma once
// Draws models into the cells of an icon atlas, each framed alone by a fixed
// camera (from the model's right, a little above and in front) under a fixed
// light, on a clear background. A long, thin model is turned to lie across
// its cell's diagonal, where it has the most room. Cells are drawn at twice
// their size and averaged down, so edges are smooth. Client only: needs the
// window's GL context, and leaves the default framebuffer bound.
#include <vector>

#include "platform/render/IconAtlas.h"
#include "platform/render/IconModel.h"

namespace kestrow {

class Logger;

class IconBaker {
  public:
    static constexpr int kSupersample = 2;

    // Draws the model of each cell (by name; a cell without one stays clear).
    // False with a log line when the driver refuses the program or the buffer.
    static bool Bake(const std::vector<IconModel>& models, IconAtlas& atlas, Logger& log);
};

}  // namespace kestrow
