#pragma once
// Stable ids for the networked objects that come with a scene. The server and
// every client load the same scene file, so an id made from the scene's name,
// the object's name and how many objects of that name came before it in the
// scene is the same on both sides without sending anything. Scene objects are
// the root objects with a NetworkIdentity that were not made from a template
// at run time (World::Instantiate sets a template name; scenes do not).
namespace kestrow {

class World;

// Gives every scene object of the world that has none its id.
void AssignSceneIds(World& world);

}  // namespace kestrow
