#include "ui/UILogin.h"

#include <imgui.h>

#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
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
    if (!auth && manager) auth = dynamic_cast<NetworkAuthenticatorKestrow*>(manager->authenticator);
    if (!uiPopup) uiPopup = UIPopup::singleton(world());
}

void UILogin::Awake() {
    FindPeers();
}

void UILogin::Start() {
    FindPeers();
    if (!manager) return;
    RefreshServers(false);
    StoredSettings& settings = world().settings();
    if (!settings.HasKey(kLastServerKey)) return;
    const std::string last = settings.GetString(kLastServerKey);
    for (size_t i = 0; i < manager->serverList.size(); ++i)
        if (manager->serverList[i].name == last) serverDropdown.SetValue(static_cast<int>(i));
}

void UILogin::OnDestroy() {
    if (manager) world().settings().SetString(kLastServerKey, serverDropdown.captionText());
}

void UILogin::Update() {
    if (!panel) return;
    if (!manager) return panel->SetActive(false);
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
    if (auth) {
        auth->loginAccount = accountInput.text;
        auth->loginPassword = passwordInput.text;
    }
    RefreshServers(networkActive);
}

void UILogin::RefreshButtons(bool networkActive) {
    bool allowedName = auth && auth->IsAllowedAccountName(accountInput.text);
    registerButton.interactable = !networkActive;
    registerButton.onClick.SetListener([this] {
        if (uiPopup) uiPopup->Show(registerMessage);
    });
    loginButton.interactable = !networkActive && allowedName;
    loginButton.onClick.SetListener([this] { manager->StartClient(); });
    hostButton.interactable = !kWebBuild && !networkActive && allowedName;
    hostButton.onClick.SetListener([this] { manager->StartHost(); });
    cancelButton.active = manager->IsConnecting();
    cancelButton.onClick.SetListener([this] { manager->StopClient(); });
    dedicatedButton.interactable = !kWebBuild && !networkActive;
    dedicatedButton.onClick.SetListener([this] { manager->StartServer(); });
    quitButton.onClick.SetListener([this] { manager->Quit(); });
}

void UILogin::RefreshServers(bool networkActive) {
    serverDropdown.interactable = !networkActive;
    std::vector<std::string> names;
    names.reserve(manager->serverList.size());
    for (const ServerInfo& server : manager->serverList)
        names.push_back(server.name);
    serverDropdown.SetOptions(std::move(names));
    size_t chosen = static_cast<size_t>(serverDropdown.value());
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
        if (cancelButton.active) ImGui::SameLine();
        quitButton.Draw({136, 0});
        if (!statusText.empty()) ImGui::TextUnformatted(statusText.c_str());
    }
    window->End();
}

}  // namespace kestrow
