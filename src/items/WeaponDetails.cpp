/*
 * Registers WeaponDetails with the component registry, binding its two object references by name.
 */
#include "items/WeaponDetails.h"

#include "items/MuzzleFlash.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(WeaponDetails) {
    type.Ref("muzzleFlash", &WeaponDetails::muzzleFlash);
    type.Ref("muzzleLocation", &WeaponDetails::muzzleLocation);
}

}  // namespace kestrow
