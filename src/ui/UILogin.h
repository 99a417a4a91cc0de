#pragma once
// The login screen: server choice, account and password, and the ways in:
// log in to the chosen server, host (a server with this client on it), run a
// server only, cancel a connection attempt, quit. It shows while the client
// is offline or in the handshake, and every frame sets its buttons from the
// manager's state: nothing starts a second connection, and an account name
// the server would refuse disables login and host (not the server-only
// button, which needs no account).
//
// The typed password goes only to the handshake component, which sends its
// PBKDF2 hash; it is never logged or stored. The chosen server's name is
// remembered in the stored setting "LastServer" and chosen again next time.
//
// Besides the list, the player may type an address ("HOST" or "HOST:PORT"),
// which then takes the list's place for a login; it is remembered in
// "LastAddress". What went wrong with a way in is shown in the popup panel:
// a host or server whose port is taken, a server that cannot be reached, a
// server that went away (the server's own refusals come as its error texts).
// Client only.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/GuiPanel.h"
#include "ui/UIButton.h"
#include "ui/UIDropdown.h"
#include "ui/UIInputField.h"

namespace kestrow {

class NetworkAuthenticatorKestrow;
class NetworkManagerKestrow;
class UIPopup;

class UILogin : public Component, public GuiPanel {
  public:
    static constexpr const char* kLastServerKey = "LastServer";
    static constexpr const char* kLastAddressKey = "LastAddress";
    // A browser build could neither listen nor host; this build never is one.
    static constexpr bool kWebBuild = false;

    UIPopup* uiPopup = nullptr;                   // the world's popup unless set
    NetworkManagerKestrow* manager = nullptr;     // the world's manager unless set
    NetworkAuthenticatorKestrow* auth = nullptr;  // the manager's unless set
    GameObject* panel = nullptr;
    std::string statusText;
    UIInputField accountInput;
    UIInputField passwordInput;
    UIDropdown serverDropdown;
    UIInputField addressInput;  // empty: the list's choice
    UIButton loginButton;
    UIButton registerButton;
    std::string registerMessage =
        "First time? Just log in and we will\ncreate an account automatically.";
    UIButton hostButton;
    UIButton dedicatedButton;
    UIButton cancelButton;
    UIButton quitButton;

    UILogin();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnGUI() override;

  private:
    // A client's attempt to reach a server, followed until it ends.
    struct Attempt {
        bool running = false;
        bool connected = false;  // the connection came up at some point
        bool explained = false;  // the user already saw why it ended (an error, a cancel)
        std::string where;       // HOST:PORT
    };

    void FindPeers();
    void StartLogin();
    void StartListening(bool host);
    void FollowAttempt();
    void Show(const std::string& text);
    bool TypedAddressValid() const;
    void RefreshButtons(bool networkActive);
    void RefreshServers(bool networkActive);

    Attempt attempt_;
    WeakRef<NetworkManagerKestrow> popupSource_;
    Event<const std::string&>::ListenerId popupListener_ = 0;
};

}  // namespace kestrow
