/*
 * Runs the login screen. Awake and Start gather the manager, authenticator and popup, and Start
 * restores the last choices, which OnDestroy saves. Each Update follows a running attempt, then
 * carries the manager's state into the widgets and the typed account into the authenticator; OnGUI
 * draws the widgets, whose clicks run the handlers set by RefreshButtons. StartLogin opens an
 * attempt in attempt_ and FollowAttempt closes it, with a popup unless the popup listener or the
 * cancel button has marked it explained.
 */
#include "ui/UILogin.h"

#include <imgui.h>

#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "ui/ServerAddress.h"
#include "ui/UIPopup.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UILogin) {
    type.Ref("uiPopup", &UILogin::uiPopup);
    type.Ref("manager", &UILogin::manager);
    type.Ref("auth", &UILogin::auth);
    type.Ref("panel", &UILogin::panel);
    type.Field("registerMessage", &UILogin::registerMessage);
}

UILogin::UILogin() {
    accountInput.hint = "account";
    passwordInput.hint = "password";
    passwordInput.password = true;
    addressInput.hint = "or type HOST:PORT";
    loginButton.label = "Login";
    registerButton.label = "Register";
    hostButton.label = "Host & Play";
    dedicatedButton.label = "Server Only";
    cancelButton.label = "Cancel";
    quitButton.label = "Quit";
}

// The screens come with the client, the manager with the level, so they meet here.
void UILogin::FindPeers() {
    if (!manager) manager = NetworkManagerKestrow::Of(world());
    // Another kind of authenticator leaves auth null, which keeps login and host disabled in
    // RefreshButtons.
    if (!auth && manager) auth = dynamic_cast<NetworkAuthenticatorKestrow*>(manager->authenticator);
    if (!uiPopup) uiPopup = UIPopup::singleton(world());
}

void UILogin::Awake() {
    FindPeers();
}

void UILogin::Start() {
    FindPeers();
    if (!manager) return;
    // Fills the dropdown before the remembered server is chosen from it below.
    RefreshServers(false);
    // The server's refusals are explained by their own texts; only the loss of
    // the connection needs a word from this screen.
    WeakRef<UILogin> self(this);
    // Remembered apart from manager, which others may reassign: OnDestroy must take the listener
    // off the very object it was added to, and only if that still exists.
    popupSource_ = manager;
    popupListener_ = manager->uiPopup.AddListener([self](const std::string& text) {
        if (UILogin* login = self.get(); login && text != "Disconnected.")
            login->attempt_.explained = true;
    });
    StoredSettings& settings = world().settings();
    if (settings.HasKey(kLastAddressKey)) addressInput.text = settings.GetString(kLastAddressKey);
    if (!settings.HasKey(kLastServerKey)) return;
    const std::string last = settings.GetString(kLastServerKey);
    // A remembered name that has left the list changes nothing; if several servers share the name,
    // the last one is chosen.
    for (size_t i = 0; i < manager->serverList.size(); ++i)
        if (manager->serverList[i].name == last) serverDropdown.SetValue(static_cast<int>(i));
}

void UILogin::OnDestroy() {
    if (NetworkManagerKestrow* source = popupSource_.get())
        source->uiPopup.RemoveListener(popupListener_);
    // Start loads nothing without a manager, so saving in that case would overwrite the remembered
    // choices with those of a screen that was never filled.
    if (!manager) return;
    world().settings().SetString(kLastServerKey, serverDropdown.captionText());
    world().settings().SetString(kLastAddressKey, addressInput.text);
}

void UILogin::Show(const std::string& text) {
    world().log().Info("login screen: " + text);
    if (uiPopup) uiPopup->Show(text);
}

bool UILogin::TypedAddressValid() const {
    // An empty field is valid because the list's choice then applies.
    return addressInput.text.empty() || ServerAddress::Parse(addressInput.text, 7777).has_value();
}

void UILogin::StartLogin() {
    if (!addressInput.text.empty()) {
        const std::optional<ServerAddress> typed = ServerAddress::Parse(addressInput.text, 7777);
        if (!typed)
            return Show("The address must be HOST or HOST:PORT, with a port from 1 to 65535.");
        // Written only now, at the click, since RefreshServers puts the list's address into
        // networkAddress on each refresh.
        manager->networkAddress = typed->host;
        manager->port = typed->port;
    }
    // Drops the flags of the previous attempt; a leftover explained would silence this one.
    attempt_ = {};
    // Kept as a copy for the later messages, because RefreshServers may have changed
    // networkAddress by then.
    attempt_.where = manager->networkAddress + ":" + std::to_string(manager->port);
    if (!manager->StartClient()) return Show("Cannot connect to " + attempt_.where + ".");
    // Set only after a successful start, so a failure reported above is not reported again by
    // FollowAttempt.
    attempt_.running = true;
}

// Records no attempt, so the start's result is checked and reported right here instead of in
// FollowAttempt.
void UILogin::StartListening(bool host) {
    const bool started = host ? manager->StartHost() : manager->StartServer();
    if (started) return;
    Show("Cannot " + std::string(host ? "host" : "start a server") + " on port " +
         std::to_string(manager->port) +
         ": another program (another Kestrow server?) is using it. Stop it, or start with "
         "--port to pick another.");
}

// A connection that never came up was refused (or nobody answered); one that
// came up and ended without an error or a cancel was lost: the server went away.
void UILogin::FollowAttempt() {
    if (!attempt_.running) return;
    NetworkClient& client = manager->client();
    // Latched while the connection is up, as the client no longer tells afterwards whether it ever
    // was; this picks between the two messages below.
    if (client.isConnected()) attempt_.connected = true;
    if (client.active()) return;
    // Cleared before the messages, so that each attempt is reported at most once.
    attempt_.running = false;
    if (attempt_.explained) return;
    if (!attempt_.connected) {
        Show("Cannot reach a server at " + attempt_.where +
             ": the connection was refused. Is a server running there, on that port?");
    } else {
        Show("The server at " + attempt_.where + " went away: the connection was lost.");
    }
}

void UILogin::Update() {
    if (!panel) return;
    if (!manager) return panel->SetActive(false);
    // Comes before the visibility test, so that a connection lost during play, with the screen
    // hidden, is noticed too.
    FollowAttempt();
    NetworkState state = manager->state;
    bool visible = state == NetworkState::Offline || state == NetworkState::Handshake;
    panel->SetActive(visible);
    if (!visible) return;
    // Once the login message is out the client is still "connecting" (not
    // ready) until a character is chosen, so the handshake is named first.
    statusText = state == NetworkState::Handshake ? "Handshake..."
                 : manager->IsConnecting()        ? "Connecting..."
                                                  : "";
    bool networkActive = manager->isNetworkActive();
    RefreshButtons(networkActive);
    // Copied on each visible frame, so the authenticator already holds the typed account when a
    // click starts a connection.
    if (auth) {
        auth->loginAccount = accountInput.text;
        auth->loginPassword = passwordInput.text;
    }
    RefreshServers(networkActive);
}

// Takes networkActive from Update so that the buttons and the server fields agree within a frame.
// The handlers capture this, which holds because the buttons are members of the same object.
void UILogin::RefreshButtons(bool networkActive) {
    // False without an authenticator as well, which disables login and host but not the
    // server-only button.
    bool allowedName = auth && auth->IsAllowedAccountName(accountInput.text);
    registerButton.interactable = !networkActive;
    registerButton.onClick.SetListener([this] {
        if (uiPopup) uiPopup->Show(registerMessage);
    });
    loginButton.interactable = !networkActive && allowedName && TypedAddressValid();
    loginButton.onClick.SetListener([this] { StartLogin(); });
    hostButton.interactable = !kWebBuild && !networkActive && allowedName;
    hostButton.onClick.SetListener([this] { StartListening(true); });
    cancelButton.active = manager->IsConnecting();
    cancelButton.onClick.SetListener([this] {
        attempt_.explained = true;  // the user's own choice needs no word
        manager->StopClient();
    });
    dedicatedButton.interactable = !kWebBuild && !networkActive;
    dedicatedButton.onClick.SetListener([this] { StartListening(false); });
    quitButton.onClick.SetListener([this] { manager->Quit(); });
}

void UILogin::RefreshServers(bool networkActive) {
    serverDropdown.interactable = !networkActive;
    addressInput.interactable = !networkActive;
    std::vector<std::string> names;
    names.reserve(manager->serverList.size());
    for (const ServerInfo& server : manager->serverList)
        names.push_back(server.name);
    serverDropdown.SetOptions(std::move(names));
    size_t chosen = static_cast<size_t>(serverDropdown.value());
    // Also covers an empty list and a negative value: -1 turns into the largest size_t and fails
    // the test, leaving networkAddress as it was.
    if (chosen < manager->serverList.size())
        manager->networkAddress = manager->serverList[chosen].ip;
}

void UILogin::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    constexpr float kWidth = 280;
    if (window->Begin()) {
        serverDropdown.Draw("Server", kWidth);
        addressInput.Draw("Address", kWidth);
        accountInput.Draw("Account", kWidth);
        passwordInput.Draw("Password", kWidth);
        ImGui::Spacing();
        loginButton.Draw({136, 0});
        ImGui::SameLine();
        registerButton.Draw({136, 0});
        hostButton.Draw({136, 0});
        ImGui::SameLine();
        dedicatedButton.Draw({136, 0});
        cancelButton.Draw({136, 0});
        // Joined only while cancel is active; otherwise quit starts a row of its own.
        if (cancelButton.active) ImGui::SameLine();
        quitButton.Draw({136, 0});
        if (!statusText.empty()) ImGui::TextUnformatted(statusText.c_str());
    }
    // Called whatever Begin returned, since ImGui wants an End for each Begin.
    window->End();
}

}  // namespace kestrow
