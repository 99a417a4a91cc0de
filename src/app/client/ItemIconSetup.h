#pragma once
// At the client's start: the icons of every item definition, read from the
// cache in the data folder ("cache/item-icons.bin") when it was drawn from the
// same definitions, else drawn now into it, and put on the GPU for the panels.
// Also puts the game's skin on the widgets. Needs the window's context.
namespace kestrow {

class Window;
class World;

class ItemIconSetup {
  public:
    // False when the icons could not be drawn; the panels then show placeholders.
    static bool Prepare(World& world, Window& window);
};

}  // namespace kestrow
