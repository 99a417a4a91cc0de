/*
 * Takes one bot through login, lobby and play by looking at the network manager's state every
 * frame. Start builds the world and makes the first login attempt; after that Step runs Think,
 * which sets input and sends messages, and then the world's frame. Each drop or failed start leads
 * through WaitToReconnect back to LogIn, with reconnectAt_ holding the time of the next attempt
 * and nextDelay_ the wait after that.
 */
#include "app/Bot.h"

#include "app/LoginSlots.h"

#include <algorithm>
#include <iterator>

#include "network/CharacterCreateMsg.h"
#include "network/CharacterSelectMsg.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/net/ClientObjects.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Player.h"
#include "player/PlayerChat.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerMovement.h"

namespace kestrow {

Bot::Bot(int index, BotOptions options)
    : index_(index), options_(std::move(options)), account_("bot" + std::to_string(index)) {
    // Reads options_ because the parameter has already been moved from.
    script_.fights = !options_.onlyMovesItems;
    chores_.crafts = !options_.onlyMovesItems;
}

Bot::~Bot() {
    if (world_) world_->Shutdown();
    // A bot destroyed in the middle of a login still holds its slot, and the bots sharing the
    // slots would be left with one fewer.
    GiveLoginSlot();
}

bool Bot::Start() {
    // An empty folder is kept empty: joining it with the account would give the relative path
    // "bot3" instead.
    const std::filesystem::path folder =
        options_.dataFolder.empty() ? options_.dataFolder : options_.dataFolder / account_;
    world_ = std::make_unique<World>(WorldOptions{.name = account_,
                                                  .dataFolder = folder,
                                                  .seed = 1000u + static_cast<uint64_t>(index_),
                                                  .watched = false});
    // The services come first: the level's colliders register with the physics.
    PhysicsWorld::Of(*world_);
    input_ = &world_->AddService<InputService>(*world_);
    if (options_.prepareWorld) options_.prepareWorld(*world_);
    if (!world_->scenes().Load(options_.level)) {
        world_->log().Error(account_ + ": level " + std::to_string(options_.level) +
                            " does not load");
        return false;
    }
    manager_ = NetworkManagerKestrow::Of(*world_);
    if (!manager_) {
        world_->log().Error(account_ + ": the level has no game network manager");
        return false;
    }
    authenticator_ = world_->FindObjectOfType<NetworkAuthenticatorKestrow>();
    LogIn();
    return true;
}

namespace {
// Seconds between two looks for a free login slot.
constexpr double kSlotRetry = 0.25;
}  // namespace

bool Bot::TakeLoginSlot() {
    // Also true when no slots are shared, and when one is already held, so a repeated login does
    // not take a second.
    if (!options_.loginSlots || loginSlot_ >= 0) return true;
    loginSlot_ = options_.loginSlots->TryTake();
    return loginSlot_ >= 0;
}

void Bot::GiveLoginSlot() {
    LoginSlots::Give(loginSlot_);
    // Forgetting the number keeps a later call from giving back a slot that another bot may have
    // taken since.
    loginSlot_ = -1;
}

void Bot::LogIn() {
    // Without a slot nothing is sent and no login is counted. Think's Offline case calls LogIn
    // again 0.25 s later, and nextDelay_ stays as it was, so queueing for a slot does not lengthen
    // the wait after a real failure.
    waitingForSlot_ = !TakeLoginSlot();
    if (waitingForSlot_) {
        reconnectAt_ = world_->time() + kSlotRetry;
        return;
    }
    ++logins_;
    // -1 means that no attempt is planned, which is how Think recognises a new drop. It is set
    // before StartClient, since a failed start plans the next attempt itself.
    reconnectAt_ = -1;
    createSent_ = selectSent_ = false;
    manager_->networkAddress = options_.address;
    manager_->port = options_.port;
    if (authenticator_) {
        authenticator_->loginAccount = account_;
        authenticator_->loginPassword = account_;
    }
    if (!manager_->StartClient()) WaitToReconnect();
}

// With the default 3 and 30 seconds, failed logins in a row wait 3, 6, 12, 24, 30 and then 30 each
// time. Reaching the lobby sets nextDelay_ back to 3.
void Bot::WaitToReconnect() {
    script_.Stop(*input_);
    if (nextDelay_ <= 0) nextDelay_ = options_.reconnectDelay;
    reconnectAt_ = world_->time() + nextDelay_;
    nextDelay_ = std::min(nextDelay_ * 2, std::max(options_.maxReconnectDelay, 0.0));
}

bool Bot::inWorld() const {
    return manager_ && manager_->state == NetworkState::World;
}

bool Bot::loggingIn() const {
    if (!manager_) return false;
    // Offline alone does not tell a bot that is connecting from one that is down; the client being
    // active does.
    return waitingForSlot_ || manager_->state == NetworkState::Handshake ||
           (manager_->state == NetworkState::Offline && manager_->client().active());
}

void Bot::Step(float dt) {
    if (!world_) return;
    Think();
    world_->Step(dt);
}

void Bot::Think() {
    if (!manager_) return;
    // The slot is held from the connect to the login's answer, whatever it was.
    if (loginSlot_ >= 0 && !waitingForSlot_ && !loggingIn()) GiveLoginSlot();
    switch (manager_->state) {
        case NetworkState::Offline:
            if (manager_->client().active()) return;  // still connecting
            // Plans the wait once per drop. Without the check for -1 every offline frame would
            // move the time further ahead and double the delay, and the login would not come.
            if (reconnectAt_ < 0) WaitToReconnect();
            if (world_->time() >= reconnectAt_) LogIn();
            return;
        case NetworkState::Handshake:
            return;
        case NetworkState::Lobby:
            nextDelay_ = options_.reconnectDelay;  // the server is there again
            PlayLobby();
            return;
        case NetworkState::World:
            if (!options_.simulateOthers) StopSimulatingOthers();
            script_.Update(*input_, world_->random(), world_->time());
            if (Player* self = Player::localPlayer(*world_)) {
                PickSlot(*self, script_.TakeSlotStep());
                if (!options_.onlyMovesItems) {
                    pickups_.Update(*self, world_->time());
                    needs_.Update(*self, world_->time());
                }
            }
            Chat();
            chores_.Update(*world_, world_->time());
            if (!options_.onlyMovesItems) building_.Update(*world_, world_->time());
            return;
    }
}

// The key of the next or previous hotbar slot, wrapping at the ends.
void Bot::PickSlot(Player& self, int step) {
    PlayerHotbar* hotbar = self.hotbar;
    if (step == 0 || !hotbar || hotbar->slots.size() == 0) return;
    const int32_t count = hotbar->slots.size();
    // Adding count keeps the sum from going negative, as % would keep the sign: with 10 slots,
    // slot 0 and step -1 give 9 % 10 = 9, and slot 9 and step 1 give 20 % 10 = 0.
    hotbar->PressSlotKey((hotbar->selection.get() + step + count) % count);
}

// Now and then a line in local chat, through the real chat component, so a
// swarm also loads the chat path and players near a bot see it talk.
void Bot::Chat() {
    static constexpr const char* kLines[] = {
        "Anyone near the camp?",  "Watch out, wolves around here.", "Found some flint.",
        "Heading for the tower.", "Getting cold out here.",         "Who wants to trade wood?"};
    if (options_.chatInterval <= 0) return;
    const double now = world_->time();
    Random& random = world_->random();
    // The first line waits too, so a bot does not speak as soon as it enters the world. An
    // interval of 45 gives gaps of 22.5 to 67.5 seconds.
    if (nextChat_ < 0) nextChat_ = now + random.Range(0.5f, 1.5f) * options_.chatInterval;
    if (now < nextChat_) return;
    // Set before the player is looked up, so a missing player or chat costs this one line and is
    // not tried again every frame.
    nextChat_ = now + random.Range(0.5f, 1.5f) * options_.chatInterval;
    Player* player = Player::localPlayer(*world_);
    if (!player || !player->chat) return;
    const int pick = random.Range(0, static_cast<int>(std::size(kLines)));
    player->chat->OnSubmit(kLines[pick]);
    ++linesSaid_;
}

// Looks again only when objects came or went, so a quiet frame costs nothing,
// and then only at the network's copies, not at every object of the level.
void Bot::StopSimulatingOthers() {
    if (world_->objects().size() == seenObjects_) return;
    seenObjects_ = world_->objects().size();
    // The bot's own movement stays enabled, since that is what the script's keys drive.
    for (const auto& [netId, identity] : manager_->client().objects().spawned())
        if (auto* other = identity->GetComponent<PlayerMovement>())
            if (!other->isLocalPlayer() && other->enabled()) other->SetEnabled(false);
}

// The first login of an account finds no character and makes one; every
// login then selects the first.
void Bot::PlayLobby() {
    const auto& list = manager_->charactersAvailableMsg;
    // No list has arrived yet; the next frame looks again.
    if (!list) return;
    NetworkClient& client = manager_->client();
    const size_t characters = list->characters ? list->characters->size() : 0;
    if (characters == 0) {
        // The flag takes the result of Send, so a failed send is tried again next frame and a
        // successful one is not repeated while the new list is on its way. The selection below
        // works the same way.
        if (!createSent_) createSent_ = client.Send(CharacterCreateMsg{account_, 0});
        return;
    }
    if (selectSent_) return;
    if (!client.ready()) client.Ready();
    selectSent_ = client.Send(CharacterSelectMsg{0});
}

}  // namespace kestrow
