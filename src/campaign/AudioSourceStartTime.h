#pragma once
// Starts an ambience part-way into its clip, so the menu's wind does not open
// with the clip's fade-in every time. Client side, once at start.
#include "platform/engine/Component.h"

namespace kestrow {

class AudioSource;

class AudioSourceStartTime : public Component {
  public:
    AudioSource* audio = nullptr;
    float time = 0;  // seconds into the clip

    void Start() override;
};

}  // namespace kestrow
