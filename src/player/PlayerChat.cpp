/*
 * Carries a typed line from the owning client to the server and back out to the clients that
 * should see it. OnSubmit picks the route by prefix and sends a command. MsgLocal and MsgWhisper
 * are the server's ends: both pass a line through Accepts, and one meant for other players through
 * Silenced, before making a client call. The Show methods run on the receiver and all end in its
 * ChatLog. Local lines, commands and whispers share one pace record per player, recent_ with
 * noticed_, so alternating between channels gains a sender no extra lines.
 */
#include "player/PlayerChat.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "player/ChatLog.h"
#include "player/ChatRules.h"
#include "player/Player.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(PlayerChat) {
    type.Ref("player", &PlayerChat::player);
    type.Field("whisper", &PlayerChat::whisper);
    type.Field("local", &PlayerChat::local);
    type.Field("info", &PlayerChat::info);
    type.Field("maxLength", &PlayerChat::maxLength);
    type.Field("rateLimitMessages", &PlayerChat::rateLimitMessages);
    type.Field("rateLimitSeconds", &PlayerChat::rateLimitSeconds);
}

namespace {

// An empty text counts as blank too, since all_of holds for an empty range. The cast matters
// because isspace is undefined for the negative char values that UTF-8 bytes can have.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// Characters as the input field counts them: UTF-16 code units.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Step step = DecodeUtf8(text, pos);
        // Code points from 0x10000 up need a surrogate pair, so the letter "a" followed by one
        // emoji counts 3. An undecodable step counts 1.
        count += step.valid && step.codePoint >= 0x10000 ? 2 : 1;
        pos += step.length;
    }
    return count;
}

}  // namespace

void PlayerChat::Awake() {
    if (!player) player = GetComponent<Player>();
}

const std::string& PlayerChat::ownName() {
    return name();
}

std::string PlayerChat::ParseGeneral(const std::string& command, const std::string& msg) {
    // The blank is part of the prefix, so with command "/w" the line "/w Bob hi" yields "Bob hi"
    // while "/wBob hi" yields "".
    const std::string prefix = command + " ";
    return msg.rfind(prefix, 0) == 0 ? msg.substr(prefix.size()) : std::string();
}

std::pair<std::string, std::string> PlayerChat::ParsePM(const std::string& command,
                                                        const std::string& pm) {
    const std::string content = ParseGeneral(command, pm);
    // Only the first blank splits: "Bob hi there" becomes "Bob" and "hi there". A second blank
    // after the command leaves the name empty, which OnSubmit then refuses.
    const size_t blank = content.find(' ');
    if (content.empty() || blank == std::string::npos) return {"", ""};
    return {content.substr(0, blank), content.substr(blank + 1)};
}

int32_t PlayerChat::LongestFor(const std::string& text) const {
    // Uses the same prefix test as OnSubmit, so a line that will be routed as a whisper keeps the
    // chat limit.
    const bool command = !text.empty() && text[0] == '/' && text.rfind(whisper.command, 0) != 0;
    return command ? kCommandMaxLength : maxLength;
}

std::string PlayerChat::OnSubmit(const std::string& text) {
    if (!isClient()) {
        world().log().Warning("OnSubmit is client-only: " + gameObject().name());
        return "";
    }
    if (IsBlank(text)) return "";
    // Must come before the local route: a whisper also starts with '/', and MsgLocal would hand it
    // to the command runner.
    if (text.rfind(whisper.command, 0) == 0) {
        auto [target, message] = ParsePM(whisper.command, text);
        if (IsBlank(target) || IsBlank(message)) {
            world().log().Info("invalid whisper format: " + target + "/" + message);
            return "";
        }
        if (target == ownName()) {
            world().log().Info("cant whisper to self");
            return "";
        }
        CmdMsgWhisper(target, message);
        return whisper.command + " " + target + " ";
    }
    // Other '/' lines are the server's commands: an administrator's run there, anyone
    // else's is refused with a notice, and a server without commands drops them.
    CmdMsgLocal(text);
    return "";
}

// Length first (an over-long line is dropped without a word, as before), then
// the pace; the notice goes out once per crowded window.
bool PlayerChat::Accepts(const std::string& message, int32_t longest) {
    // The clamp keeps a negative limit from turning into a huge size_t. A line dropped here never
    // reaches recent_, so it costs the sender nothing of the pace.
    if (CharacterCount(message) > static_cast<size_t>(std::max(longest, 0))) return false;
    const ChatRules& rules = world().registry<ChatRules>();
    // A negative rule means "not set" and falls back to this component's own field; 0 is a real
    // setting, and a message limit of 0 refuses every line.
    const double window = rules.rateLimitSeconds >= 0 ? rules.rateLimitSeconds : rateLimitSeconds;
    const int limit = rules.rateLimitMessages >= 0 ? rules.rateLimitMessages : rateLimitMessages;
    const double now = world().time();
    // Times are appended in order, so the oldest is in front. With 5 lines per 5 seconds, lines at
    // 0, 1, 2, 3 and 4 fill the window, one at 4.5 is refused, and one at 5 passes because the
    // line from 0 has dropped out.
    while (!recent_.empty() && now - recent_.front() >= window)
        recent_.pop_front();
    // The notice is armed again only once the window has emptied, not whenever one place becomes
    // free; otherwise a steady flood would earn a notice again and again.
    if (recent_.empty()) noticed_ = false;
    if (recent_.size() >= static_cast<size_t>(std::max(limit, 0))) {
        if (!noticed_) TargetMsgInfo(kTooFastNotice);
        noticed_ = true;
        return false;
    }
    // Refused lines are not recorded, so repeated tries do not lengthen the wait.
    recent_.push_back(now);
    return true;
}

// A muted sender is told why instead of being heard.
bool PlayerChat::Silenced() {
    const ChatRules& rules = world().registry<ChatRules>();
    if (!rules.silenced || !player) return false;
    // The returned text is verdict and notice in one: empty means the player may speak. Callers
    // just return on true, as the notice has been sent here.
    const std::string notice = rules.silenced(*player);
    if (notice.empty()) return false;
    TargetMsgInfo(notice);
    return true;
}

void PlayerChat::MsgLocal(std::string message) {
    const bool command = !message.empty() && message[0] == '/';
    // A command carries a reason or a text for everyone, so it may be longer than a line.
    if (!Accepts(message, command ? kCommandMaxLength : maxLength)) return;
    // Handled before Silenced, so a mute does not stop commands, though they count towards the
    // pace like other lines.
    if (command) {
        const ChatRules& rules = world().registry<ChatRules>();
        if (rules.command && player) rules.command(*player, message);
        return;
    }
    if (Silenced()) return;
    RpcMsgLocal(ownName(), message);
}

void PlayerChat::MsgWhisper(std::string playerName, std::string message) {
    // Accepts goes first so that mute notices are paced as well; a muted player's line still uses
    // up a place in the window.
    if (!Accepts(message, maxLength) || Silenced()) return;
    auto& online = Player::onlinePlayers(world());
    auto it = online.find(playerName);
    if (it == online.end() || !it->second) return;
    // The echo is sent only along with the delivery, so a sender who sees it knows the name was
    // found online. Otherwise the line ends here without a notice.
    if (PlayerChat* other = it->second->chat) {
        other->TargetMsgWhisperFrom(ownName(), message);
        TargetMsgWhisperTo(playerName, message);
    }
}

void PlayerChat::SendGlobalMessage(const std::string& message) {
    if (!RequireServer(*this, "SendGlobalMessage")) return;
    // Calls each player's info channel directly, past Accepts, so the server's own notices are not
    // subject to the pace.
    for (auto& [characterName, online] : Player::onlinePlayers(world()))
        if (online && online->chat) online->chat->TargetMsgInfo(message);
}

void PlayerChat::Show(const ChatMessage& message) {
    world().registry<ChatLog>().Add(message);
}

void PlayerChat::ShowLocal(std::string sender, std::string message) {
    const std::string& label = sender != ownName() ? local.identifierIn : local.identifierOut;
    // The fourth value is the start of a whisper to the speaker, such as "/w Bob ", so even a
    // local line carries the means to answer privately.
    Show({sender, label, message, whisper.command + " " + sender + " ", local.textPrefab});
}

void PlayerChat::ShowWhisperFrom(std::string sender, std::string message) {
    Show({sender, whisper.identifierIn, message, whisper.command + " " + sender + " ",
          whisper.textPrefab});
}

void PlayerChat::ShowWhisperTo(std::string receiver, std::string message) {
    Show({receiver, whisper.identifierOut, message, whisper.command + " " + receiver + " ",
          whisper.textPrefab});
}

void PlayerChat::ShowInfo(std::string message) {
    Show({"", info.identifierIn, message, "", info.textPrefab});
}

void PlayerChat::OnStartLocalPlayer() {
    // Added straight to this client's log, with no network call.
    Show({"", info.identifierIn, "  Use /w NAME to whisper", "", info.textPrefab});
}

}  // namespace kestrow
