#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/BoardApi.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"
#include "sync/ProfileFold.hpp"
#include "sync/ProfileOp.hpp"

namespace game {

// The synced profile's HTTP API, beside the boards' (BoardApi): requests to
// build and answers to read; no state, no I/O. server is a checked
// ServerAddress, or "" for the page's own origin.
class ProfileApi {
 public:
  using Player = BoardApi::Player;

  // Codes are 8 of these; what is typed is read without spaces or dashes,
  // in either case.
  static constexpr const char* kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static constexpr std::size_t kCodeLength = 8;

  struct Link {
    std::string code;
    std::int64_t expires = 0;  // Unix seconds
    std::string recovery;      // only in the answer to the player's very first link
  };
  struct Joined {
    std::string player, token, device;
    std::string recovery;  // a recovery's new code
  };
  struct Device {
    std::string device, name;
    std::int64_t linked = 0;  // Unix seconds
    bool self = false;
  };
  struct Log {
    std::uint64_t base = 0, end = 0, next = 1;
    std::optional<ProfileFold> snapshot;  // the fold of [0, base), when the reader was behind it
    std::vector<ProfileOp> ops;
  };
  enum class Result { Appended, Repeat, Conflict, Gap, Removed };
  struct Appended {
    std::uint64_t end = 0, next = 1;
    std::vector<Result> results;  // one per operation sent, in order
  };

  static platform::HttpRequest makeLink(const std::string& server, const Player& who,
                                        const std::string& device);
  // code: as typed; nullopt when it cannot be a code (nothing is asked).
  static std::optional<platform::HttpRequest> redeem(const std::string& server,
                                                     const std::string& code,
                                                     const std::string& device,
                                                     const std::string& name);
  static platform::HttpRequest recover(const std::string& server, const std::string& code,
                                       const std::string& device, const std::string& name);
  static platform::HttpRequest devices(const std::string& server, const Player& who);
  static platform::HttpRequest removeDevice(const std::string& server, const Player& who,
                                            const std::string& device);
  static platform::HttpRequest readLog(const std::string& server, const Player& who,
                                       std::uint64_t since);
  static platform::HttpRequest append(const std::string& server, const Player& who,
                                      const std::vector<ProfileOp>& ops);

  // A typed code as the server reads it: upper case, without spaces or
  // dashes; nullopt when it holds anything else.
  static std::optional<std::string> normalCode(const std::string& typed);

  // Readers: nullopt and error set when the answer is not what the API sends.
  static std::optional<Link> readLink(const platform::HttpResponse& r, std::string& error);
  static std::optional<Joined> readJoined(const platform::HttpResponse& r, std::string& error);
  static std::optional<std::vector<Device>> readDevices(const platform::HttpResponse& r,
                                                        std::string& error);
  static std::optional<Log> readLog(const platform::HttpResponse& r, std::string& error);
  static std::optional<Appended> readAppended(const platform::HttpResponse& r, std::string& error);
};

}  // namespace game
