#pragma once
// A player's chat. Three channels: local (everyone who observes the speaker's
// player, that is the players near it, the speaker included), whisper (one
// named online player, echoed to the sender) and info (the server's notices).
// The owning client parses what was typed; the server checks the length and
// the sender's pace and routes the line; each receiving client adds a
// ChatMessage to its ChatLog, which the chat panel shows. Nothing is stored.
//
// A player who sends more than `rateLimitMessages` lines within
// `rateLimitSeconds` has the extra lines dropped and is told so on the info
// channel, once per crowded window, so one client cannot flood everyone near.
//
// A server's operators hook in through the world's ChatRules: lines starting with
// '/' (other than a whisper) go to its command runner, and a muted player's lines
// are answered with a notice instead of being heard.
#include <deque>
#include <string>
#include <utility>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/net/RemoteCall.h"
#include "player/ChannelInfo.h"
#include "player/ChatMessage.h"

namespace kestrow {

class Player;

class PlayerChat : public NetworkBehaviourNonAlloc {
    using Self = PlayerChat;

    // Bodies of the commands (server) and calls (receiving client).
    void MsgLocal(std::string message);
    void MsgWhisper(std::string playerName, std::string message);
    void ShowLocal(std::string sender, std::string message);
    void ShowWhisperFrom(std::string sender, std::string message);
    void ShowWhisperTo(std::string receiver, std::string message);
    void ShowInfo(std::string message);

  public:
    static constexpr const char* kTooFastNotice =
        "You are sending messages too fast. Wait a moment.";

    // The longest '/' line (a server command) the server takes, in characters.
    static constexpr int32_t kCommandMaxLength = 200;

    Player* player = nullptr;
    ChannelInfo whisper{"/w", "(TO)", "(FROM)", "ChatEntryWhisper"};
    ChannelInfo local{"", "", "", "ChatEntryLocal"};
    ChannelInfo info{"", "(Info)", "(Info)", "ChatEntryInfo"};
    int32_t maxLength = 70;  // the longest message, in characters, the server accepts
    int32_t rateLimitMessages = 5;
    float rateLimitSeconds = 5;

    Command<&Self::MsgLocal> CmdMsgLocal{this, "CmdMsgLocal"};
    Command<&Self::MsgWhisper> CmdMsgWhisper{this, "CmdMsgWhisper"};
    ClientRpc<&Self::ShowLocal> RpcMsgLocal{this, "RpcMsgLocal"};
    TargetRpc<&Self::ShowWhisperFrom> TargetMsgWhisperFrom{this, "TargetMsgWhisperFrom"};
    TargetRpc<&Self::ShowWhisperTo> TargetMsgWhisperTo{this, "TargetMsgWhisperTo"};
    TargetRpc<&Self::ShowInfo> TargetMsgInfo{this, "TargetMsgInfo"};

    // If `msg` starts with `command` and one blank: the rest; else "".
    static std::string ParseGeneral(const std::string& command, const std::string& msg);
    // [name, message] of "/w NAME message", or ["", ""].
    static std::pair<std::string, std::string> ParsePM(const std::string& command,
                                                       const std::string& pm);

    // The most characters the input field takes for a line starting like `text`: a
    // server command may be longer than a chat line.
    int32_t LongestFor(const std::string& text) const;
    // Client-only: sends what was typed and returns what the input field
    // should hold afterwards (the whisper prefix after a whisper, else "").
    std::string OnSubmit(const std::string& text);
    // Server-only: an info line to every online player.
    void SendGlobalMessage(const std::string& message);

    void Awake() override;
    void OnStartLocalPlayer() override;

  private:
    bool Accepts(const std::string& message, int32_t longest);
    bool Silenced();
    void Show(const ChatMessage& message);
    const std::string& ownName();

    std::deque<double> recent_;  // server: times of the lines accepted in the window
    bool noticed_ = false;       // server: told the sender about the window already
};

}  // namespace kestrow
