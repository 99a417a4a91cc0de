#include "ui/ScriptedStart.h"

#include <algorithm>
#include <cstdlib>

#include "network/NetworkManagerKestrow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "ui/UICharacterCreation.h"
#include "ui/UICharacterSelection.h"
#include "ui/UILogin.h"

namespace kestrow {

KESTROW_COMPONENT(ScriptedStart) {}

bool ScriptedStart::FindScreens() {
    if (!manager_) manager_ = NetworkManagerKestrow::Of(world());
    if (!login_) login_ = world().FindObjectOfType<UILogin>();
    if (!selection_) selection_ = world().FindObjectOfType<UICharacterSelection>();
    if (!creation_) creation_ = world().FindObjectOfType<UICharacterCreation>();
    return manager_ && login_ && selection_ && creation_;
}

void ScriptedStart::Update() {
    if (!FindScreens()) return;
    if (manager_->state == NetworkState::World) {
        world().log().Info("scripted start: in the world" +
                           (character.empty() ? std::string() : " as " + character));
        stage_ = Stage::Done;
    }
    switch (stage_) {
        case Stage::Fill:
            return Fill();
        case Stage::Press:
            return Press();
        case Stage::Lobby:
            return PlayLobby();
        case Stage::Done:
            world().Destroy(this);
            return;
    }
}

// Filled one frame before the press, so that the login screen's rules have
// seen the fields when the button is pressed.
void ScriptedStart::Fill() {
    ChooseServer();
    if (account.empty()) {
        stage_ = Stage::Done;  // the screens are the user's from here
        return;
    }
    login_->accountInput.text = account;
    login_->passwordInput.text = password;
    // This copy of the password is of no use any more; it does not linger.
    password.assign(password.size(), '\0');
    password.clear();
    stage_ = Stage::Press;
}

void ScriptedStart::ChooseServer() {
    if (way == Way::Host) manager_->port = port;
    if (way != Way::Connect) return;
    login_->addressInput.text.clear();  // the address given wins over one typed last time
    std::string host = address;
    manager_->port = port;
    if (size_t colon = address.rfind(':'); colon != std::string::npos) {
        host = address.substr(0, colon);
        manager_->port = std::atoi(address.c_str() + colon + 1);
    }
    // The address joins the server choice under its own name, as if it were listed.
    auto& servers = manager_->serverList;
    auto it = std::find_if(servers.begin(), servers.end(),
                           [&](const ServerInfo& s) { return s.name == address; });
    if (it == servers.end()) it = servers.insert(servers.end(), ServerInfo{address, host});
    // The login screen names the entries on its next frame; the choice must fit now.
    login_->serverDropdown.SetOptions(std::vector<std::string>(servers.size()));
    login_->serverDropdown.SetValue(static_cast<int>(it - servers.begin()));
}

void ScriptedStart::Press() {
    UIButton& button = way == Way::Host ? login_->hostButton : login_->loginButton;
    if (!button.interactable) {
        if (!login_->dedicatedButton.interactable) return;  // another attempt still runs
        world().log().Warning(
            "scripted start: the account name is not allowed; the login "
            "screen is yours");
        stage_ = Stage::Done;
        return;
    }
    button.Click();
    world().log().Info(std::string("scripted start: ") +
                       (way == Way::Host ? "hosting" : "logging in") + " as " + account);
    stage_ = character.empty() ? Stage::Done : Stage::Lobby;
}

void ScriptedStart::PlayLobby() {
    if (manager_->state == NetworkState::Offline && !manager_->isNetworkActive()) {
        world().log().Warning("scripted start: the login failed; the login screen is yours");
        stage_ = Stage::Done;
        return;
    }
    if (manager_->state != NetworkState::Lobby || !manager_->charactersAvailableMsg) return;
    if (!SelectListed()) CreateMissing();
}

bool ScriptedStart::SelectListed() {
    const auto& list = manager_->charactersAvailableMsg->characters;
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].name != character) continue;
        if (!selectSent_ && i < selection_->slots.size() &&
            selection_->slots[i].selectButton.Click())
            selectSent_ = true;
        return true;
    }
    return false;
}

void ScriptedStart::CreateMissing() {
    if (createSent_) return;  // the new list, or the refusal in the popup, comes next
    if (!creation_->IsVisible()) {
        selection_->createButton.Click();
        return;
    }
    // Filled one frame, pressed the next, once the creation screen's rules have seen it.
    if (!creationFilled_) {
        creation_->nameInput.text = character;
        creation_->classDropdown.SetValue(classIndex);
        creationFilled_ = true;
        return;
    }
    if (creation_->createButton.Click()) {
        createSent_ = true;
        world().log().Info("scripted start: creating " + character);
    } else {
        world().log().Warning("scripted start: the character name " + character +
                              " is not allowed; the lobby is yours");
        stage_ = Stage::Done;
    }
}

}  // namespace kestrow
