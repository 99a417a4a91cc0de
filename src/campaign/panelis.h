#pragma once
// The menu's panels: two settings panels and the campaign choice open and
// close, a few buttons hide, and the quit button ends the application. Its
// operations are what the menu's buttons call. Client side.
#include "platform/engine/Component.h"

namespace kestrow {

class panelis : public Component {
  public:
    GameObject* settings = nullptr;
    GameObject* settings2 = nullptr;
    GameObject* batton1 = nullptr;
    GameObject* batton2 = nullptr;
    GameObject* batton4 = nullptr;
    GameObject* viborkompaniy = nullptr;  // the campaign choice

    void panel1();  // flips `settings`
    void panel2();  // flips `settings2`
    void viborkompanii();
    void otmenaotobr();
    void vkluchenieotobr();
    void otklusenieknopok();  // hides `batton2` and `batton4`
    void vihodisigri();       // quits
};

}  // namespace kestrow
