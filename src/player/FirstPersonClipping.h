#pragma once
// Keeps the local player's own body out of a first-person view: the parts
// listed in hideRenderers move to a layer the main camera does not draw, and
// the arms and the held weapon move to a layer that a weapon camera (a child
// of the main camera tagged "WeaponCamera") draws over the scene, so they
// never sink into a wall in front of the player. Local player only.
#include <map>
#include <string>
#include <vector>

#include "core/NetworkBehaviourNonAlloc.h"

namespace kestrow {

class Camera;
class MeshShape;
class PlayerEquipment;
class PlayerLook;
class Transform;

class FirstPersonClipping : public NetworkBehaviourNonAlloc {
  public:
    PlayerLook* look = nullptr;
    PlayerEquipment* equipment = nullptr;
    std::vector<Transform*> hideRenderers;
    // The layer each hidden renderer had, to go back to it in third person.
    // Grows with every renderer ever hidden.
    std::map<MeshShape*, int> layerBackups;
    std::string hideInFirstPersonLayer = "HideInFirstPerson";
    std::string noDepthLayer = "NoDepthInFirstPerson";
    std::vector<MeshShape*> disableArmsDepthCheck;  // the first-person arms
    Camera* weaponCamera = nullptr;

  protected:
    void Start() override;
    void Update() override;

  private:
    void HideMeshes(bool firstPerson, int hideLayer);
    void KeepArmsOnTop(bool firstPerson, int noDepth);
    void CullHiddenLayer(bool firstPerson, int hideLayer);
    int LayerNamed(const std::string& name);

    bool warned_ = false;
};

}  // namespace kestrow
