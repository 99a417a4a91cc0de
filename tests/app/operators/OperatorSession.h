#pragma once
// A server world with the operators' service over a real database file, and clients
// over loopback: "root" (an administrator named in the settings, playing Admin) and
// "joe" (playing Joe). Console lines go through a real pipe, as a script's would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/operators/ServerOperations.h"
#include "player/ChatLog.h"
#include "player/PlayerChat.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {

class OperatorSession {
  public:
    explicit OperatorSession(ServerSettings settings = Defaults(), int clients = 2)
        : session(clients), settings_(std::move(settings)) {}
    ~OperatorSession() {
        if (pipe_[1] >= 0) ::close(pipe_[1]);
        if (pipe_[0] >= 0) ::close(pipe_[0]);
    }

    static ServerSettings Defaults() {
        ServerSettings settings;
        settings.administrators = {"root"};
        settings.motd = "Welcome to the test server";
        return settings;
    }

    // Starts the server with its operations reading the pipe.
    bool Start() {
        if (!session.StartServer()) return false;
        return Attach();
    }
    bool Attach() {
        World& world = *session.server().world;
        operations = &world.AddService<ServerOperations>(world, settings_);
        if (!operations->Attach()) return false;
        if (pipe_[0] < 0 && ::pipe(pipe_) != 0) return false;
        operations->ReadFrom(pipe_[0]);
        return true;
    }
    bool Restart() {
        operations = nullptr;
        answered_ = 0;
        return session.RestartServer() && Attach();
    }
    // Logs client i in as `account` and plays `character`.
    bool Play(int i, const std::string& account, const std::string& character) {
        return session.Play(i, account, character);
    }

    // Writes the line into the console's pipe and steps until the server has run it;
    // the lines it answered.
    std::vector<std::string> Console(const std::string& line) {
        const std::string written = line + "\n";
        EXPECT_EQ(::write(pipe_[1], written.data(), written.size()),
                  static_cast<ssize_t>(written.size()));
        const size_t before = Ran();
        // The console's thread hands the line over; the next frame runs it.
        EXPECT_TRUE(operations->AwaitConsoleLine(std::chrono::seconds(10))) << line;
        session.Step();
        EXPECT_EQ(Ran(), before + 1) << line;
        std::vector<std::string> answer;
        for (const LogLine& l : session.server().log->Lines())
            if (l.text.rfind("  ", 0) == 0) answer.push_back(l.text.substr(2));
        answer.erase(answer.begin(), answer.begin() + static_cast<long>(answered_));
        answered_ += answer.size();
        return answer;
    }
    // Commands the server has run so far.
    size_t Ran() {
        size_t count = 0;
        for (const std::string& text : session.server().log->Texts(LogLevel::Info))
            count += text.rfind("command of ", 0) == 0 ? 1 : 0;
        return count;
    }

    // The info lines client i's chat shows.
    std::vector<std::string> Notices(int i) {
        std::vector<std::string> texts;
        for (const ChatMessage& m : session.client(i).world->registry<ChatLog>().lines)
            if (m.sender.empty()) texts.push_back(m.message);
        return texts;
    }
    std::vector<std::string> Heard(int i) {
        std::vector<std::string> texts;
        for (const ChatMessage& m : session.client(i).world->registry<ChatLog>().lines)
            if (!m.sender.empty() && m.sender != "Someone") texts.push_back(m.message);
        return texts;
    }
    void ClearChat(int i) { session.client(i).world->registry<ChatLog>().lines.clear(); }
    PlayerChat* Chat(int i) { return session.client(i).localPlayer()->GetComponent<PlayerChat>(); }
    void Type(int i, const std::string& text) {
        Chat(i)->OnSubmit(text);
        session.StepFor(0.3);
    }

    KestrowSession session;
    ServerOperations* operations = nullptr;

  private:
    ServerSettings settings_;
    int pipe_[2] = {-1, -1};
    size_t answered_ = 0;
};

}  // namespace kestrow::testing
