#pragma once
// The table of message handlers of one side (server or client), keyed by
// message id. Each handler owns one decoded message that it reuses, so a
// warmed-up handler decodes without allocating. The side that owns the table
// decides what a refusal costs (a log line, closing the connection); the table
// only says what happened.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Logger.h"
#include "platform/net/MessageId.h"
#include "platform/net/NetworkReader.h"

namespace kestrow {

template <class Connection>
class MessageHandlers {
  public:
    enum class Result { Handled, UnknownId, NotAuthenticated, Malformed, HandlerFailed };

    struct Outcome {
        Result result = Result::Handled;
        uint16_t id = 0;
        std::string_view typeName;  // empty for an unknown id
        std::string error;          // the decoder's or handler's reason
    };

    // Logs why a message was refused, with `sender` naming where it came from
    // and `closing` opening the lines of refusals that close the connection.
    // True when the connection must close (an unknown id only logs). Only
    // refusals build texts, so a handled message allocates nothing.
    static bool LogRefusal(const Logger& log, const Outcome& outcome, std::string_view sender,
                           const std::string& closing) {
        const std::string type =
            outcome.typeName.empty() ? "a message" : std::string(outcome.typeName);
        switch (outcome.result) {
            case Result::Handled:
                return false;
            case Result::UnknownId:
                log.Warning("Unknown message id: " + std::to_string(outcome.id) + " from " +
                            std::string(sender));
                return false;
            case Result::NotAuthenticated:
                log.Warning(closing + type + " needs an authenticated connection");
                return true;
            case Result::Malformed:
                log.Warning(closing + type + " could not be read: " + outcome.error);
                return true;
            case Result::HandlerFailed:
                log.Error(closing + "the handler of " + type + " failed: " + outcome.error);
                return true;
        }
        return true;
    }

    // Replaces a handler registered for the same id. `handler` is called as
    // handler(connection, message) with the decoded message.
    template <NetworkMessageType M, class F>
    void Register(F handler, bool requireAuthentication) {
        entries_[MessageId<M>()] =
            std::make_shared<Entry>(Entry{M::kTypeName, requireAuthentication,
                                          [handler = std::move(handler), message = M{}](
                                              Connection& c, NetworkReader& reader) mutable {
                                              if (!message.Deserialize(reader)) return false;
                                              handler(c, message);
                                              return true;
                                          }});
    }

    template <NetworkMessageType M>
    bool Unregister() {
        return entries_.erase(MessageId<M>()) > 0;
    }
    template <NetworkMessageType M>
    bool Has() const {
        return entries_.contains(MessageId<M>());
    }
    // The type registered for an id, or empty.
    std::string_view TypeName(uint16_t id) const {
        auto it = entries_.find(id);
        return it == entries_.end() ? std::string_view() : it->second->typeName;
    }
    void Clear() { entries_.clear(); }

    // Reads the id, checks authentication, decodes and calls the handler.
    Outcome Dispatch(Connection& connection, std::span<const uint8_t> bytes) {
        Outcome outcome;
        NetworkReader reader(bytes);
        if (!reader.ReadUInt16(outcome.id)) {
            outcome.result = Result::Malformed;
            outcome.error = reader.error();
            return outcome;
        }
        auto it = entries_.find(outcome.id);
        if (it == entries_.end()) {
            outcome.result = Result::UnknownId;
            return outcome;
        }
        // Held while it runs: a handler may stop its side, which clears the table.
        const std::shared_ptr<Entry> entry = it->second;
        outcome.typeName = entry->typeName;
        if (entry->requireAuthentication && !connection.isAuthenticated()) {
            outcome.result = Result::NotAuthenticated;
            return outcome;
        }
        // Game handlers must not throw, but one that does must not take the
        // server down with it: the connection that caused it pays instead.
        try {
            if (!entry->invoke(connection, reader)) {
                outcome.result = Result::Malformed;
                outcome.error = reader.error();
            }
        } catch (const std::exception& e) {
            outcome.result = Result::HandlerFailed;
            outcome.error = e.what();
        }
        return outcome;
    }

  private:
    struct Entry {
        std::string_view typeName;
        bool requireAuthentication = true;
        std::function<bool(Connection&, NetworkReader&)> invoke;
    };
    std::unordered_map<uint16_t, std::shared_ptr<Entry>> entries_;
};

}  // namespace kestrow
