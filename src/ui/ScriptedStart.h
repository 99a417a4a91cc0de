#pragma once
// A start from the command line (a player's shortcut, an operator's host, a
// test): it plays the login and lobby screens the way a user would - fills the
// fields, waits until the screens' own rules enable a button, presses it - so
// a scripted start can do nothing a user could not. It hosts or logs in, then
// selects the named character, creating it first when the account lacks it,
// and removes itself once the player is in the world. Whatever it cannot do
// (a refused login) is left to the user on the same screens. Client only.
#include <string>

#include "platform/engine/Component.h"

namespace kestrow {

class NetworkManagerKestrow;
class UICharacterCreation;
class UICharacterSelection;
class UILogin;

class ScriptedStart : public Component {
  public:
    enum class Way { Login, Host, Connect };

    Way way = Way::Login;
    std::string address;  // Connect: HOST or HOST:PORT
    int port = 7777;      // Host: where to listen; Connect: unless the address names one
    std::string account;
    std::string password;  // typed into the field once, then forgotten here
    std::string character;
    int classIndex = 0;

    void Update() override;

  private:
    enum class Stage { Fill, Press, Lobby, Done };

    bool FindScreens();
    void Fill();
    void Press();
    void PlayLobby();
    bool SelectListed();
    void CreateMissing();
    void ChooseServer();

    NetworkManagerKestrow* manager_ = nullptr;
    UILogin* login_ = nullptr;
    UICharacterSelection* selection_ = nullptr;
    UICharacterCreation* creation_ = nullptr;
    Stage stage_ = Stage::Fill;
    bool creationFilled_ = false;
    bool createSent_ = false;
    bool selectSent_ = false;
};

}  // namespace kestrow
