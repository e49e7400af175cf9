/*
 * Keeps the operations the server has not confirmed, together with the open run, in one JSON file.
 * The constructor loads the file. Methods change the members in memory and then write everything
 * through save(), so operations, numbering and run match on disk. next_ is the number for the next
 * operation and stays above the numbers of those waiting.
 */
#include "online/ProfileOutbox.hpp"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"
#include "sync/ProfileFold.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace game {
namespace {

using json = nlohmann::json;

std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ProfileOutbox::ProfileOutbox(std::filesystem::path folder, std::string device)
    : path_(std::move(folder) / std::string(kFileName)), device_(std::move(device)) {
  const auto r = platform::FileStore::read(path_, kMaxFileBytes);
  if (r.status == platform::FileStore::ReadStatus::Missing) return;
  // Set for a damaged file too: ProfileSync imports the whole profile only when there was no file,
  // and that must not happen a second time.
  existed_ = true;
  std::string why;
  if (r.status == platform::FileStore::ReadStatus::Ok) {
    const json j = json::parse(r.bytes.begin(), r.bytes.end(), nullptr, false);
    const auto ops = j.is_object() && j.contains("ops")
                         ? ProfileOpCodec::fromJson(j["ops"].dump(), &why)
                         : std::nullopt;
    if (ops && j.contains("next") && j["next"].is_number_unsigned()) {
      ops_ = std::move(*ops);
      next_ = std::max<std::uint64_t>(1, j["next"].get<std::uint64_t>());
      // next_ is raised past the operations held, so no number is given twice: a stored next of 3
      // with operations 4 and 5 becomes 6.
      for (const ProfileOp& op : ops_) next_ = std::max(next_, op.seq + 1);
      // An incomplete run is dropped by itself; the operations read above stay.
      const json& run = j.value("run", json());
      if (run.is_object() && run.value("id", json()).is_string() &&
          run.value("money", json()).is_number_integer() &&
          run.value("best", json()).is_number_integer())
        run_ = OpenRun{run["id"].get<std::string>(), run["money"].get<std::int32_t>(),
                       run["best"].get<std::int32_t>()};
      return;
    }
    if (why.empty()) why = "not an outbox";
  } else {
    why = r.error;
  }
  // Kept aside for a person to look at, never overwritten by the next save.
  platform::Log::error("sync: the profile's outbox could not be read (" + why +
                       "); it is kept aside and a new one starts");
  std::error_code ec;
  // With an error_code the rename reports failure there instead of throwing out of the
  // constructor.
  std::filesystem::rename(path_, path_.string() + ".damaged", ec);
}

bool ProfileOutbox::save(platform::Durability durability) {
  json j{{"next", next_},
         {"ops", json::parse(ProfileOpCodec::toJson(ops_))},
         {"run",
          run_ ? json{{"id", run_->id}, {"money", run_->money}, {"best", run_->best}} : json()}};
  const std::string text = j.dump();
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const auto r = platform::FileStore::replace(path_, bytes, durability);
  if (r.status == platform::FileStore::WriteStatus::Failed) {
    // repeated keeps a failure that goes on from filling the log. The members keep their change,
    // so a later save that works writes it as well.
    if (!r.repeated) platform::Log::error("sync: cannot store the profile's outbox: " + r.error);
    return false;
  }
  existed_ = true;
  return true;
}

// With next_ at 5, two operations get 5 and 6. An empty list still writes the file, which
// closeRun() and replaceAll() rely on.
bool ProfileOutbox::record(std::vector<ProfileOp> ops, platform::Durability durability) {
  const std::int64_t now = unixNow();
  for (ProfileOp& op : ops) {
    op.device = device_;
    op.seq = next_++;
    op.clock = now;
    ops_.push_back(std::move(op));
  }
  return save(durability);
}

bool ProfileOutbox::acknowledge(const std::vector<std::uint64_t>& seqs) {
  const std::size_t before = ops_.size();
  std::erase_if(ops_, [&](const ProfileOp& op) {
    return std::find(seqs.begin(), seqs.end(), op.seq) != seqs.end();
  });
  // With nothing removed there is nothing to write, and that counts as success.
  return ops_.size() == before || save();
}

// Waiting operations 7 and 8 renumbered from 12 become 12 and 13, and next_ becomes 14.
bool ProfileOutbox::renumberFrom(std::uint64_t from) {
  next_ = std::max<std::uint64_t>(from, 1);
  for (ProfileOp& op : ops_) op.seq = next_++;
  return save();
}

void ProfileOutbox::numberFrom(std::uint64_t seq) {
  if (seq <= next_) return;
  next_ = seq;
  save();
}

// An open run is left as it is; only the operations and their numbering start over.
bool ProfileOutbox::replaceAll(std::vector<ProfileOp> ops) {
  ops_.clear();
  next_ = 1;
  return record(std::move(ops));
}

// Takes the place of a run still open, so the caller closes that one first.
bool ProfileOutbox::openRun(std::string id, std::int32_t money, std::int32_t best) {
  run_ = OpenRun{std::move(id), money, best};
  return save();
}

// If the cap were 100, 250 coins would give 100, 100 and 50 under "r", "r-2" and "r-3". Zero or
// fewer coins give an empty list.
std::vector<ProfileOp> ProfileOutbox::earnings(const std::string& run, std::int64_t coins) {
  std::vector<ProfileOp> ops;
  for (int part = 1; coins > 0; ++part) {
    ProfileOp op;
    op.kind = ProfileOp::Kind::Earn;
    op.run = part == 1 ? run : run + "-" + std::to_string(part);
    op.amount = std::min(coins, ProfileFold::kMaxCoinsPerEarn);
    coins -= op.amount;
    ops.push_back(std::move(op));
  }
  return ops;
}

bool ProfileOutbox::closeRun(std::int32_t money, std::int32_t best) {
  if (!run_) return true;
  std::vector<ProfileOp> ops =
      earnings(run_->id, static_cast<std::int64_t>(money) - static_cast<std::int64_t>(run_->money));
  if (best > run_->best) {
    ProfileOp op;
    op.kind = ProfileOp::Kind::Best;
    op.amount = best;
    ops.push_back(std::move(op));
  }
  // Has to come before record(), which writes run_ as it stands.
  run_.reset();
  // The run's operations and its closing are one write: a crash leaves the
  // run open (closed again at the next start) or closed with them, never both.
  return record(std::move(ops));
}

}  // namespace game
