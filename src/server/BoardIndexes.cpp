/*
 * Keeps a rank index in memory for each board in use and writes JSON answers from it. A board's
 * first read goes through get(), which builds the index from storage while other callers wait.
 * Verdicts, deletions and renames raise the board's version, which makes its cached top rows
 * stale. Changes heard while rows are being read from storage wait in pending and dropped until
 * the new index goes in. mutex_ guards the map; where a board's topMutex and mutex are held
 * together, topMutex is taken first.
 */
#include "server/BoardIndexes.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "server/EntityTag.hpp"

namespace server {

namespace {

void appendNumber(std::string& out, std::int64_t n) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

// A JSON string's contents: names are plain ASCII by the API's rule, but an
// older row may hold anything, so quotes, backslashes and control
// characters are escaped.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;
    }
  }
}

}  // namespace

BoardIndexes::BoardIndexes(Storage& storage) : storage_(storage) {}

// Looks without building and without touching used, so verdicts alone don't keep a board from
// being evicted.
std::shared_ptr<BoardIndexes::Board> BoardIndexes::held(const std::string& board) {
  std::lock_guard lock(mutex_);
  const auto it = boards_.find(board);
  return it == boards_.end() ? nullptr : it->second;
}

// The caller that creates the slot builds the board after mutex_ is released, so a slow database
// read holds up only readers of this board.
std::shared_ptr<BoardIndexes::Board> BoardIndexes::get(const std::string& board) {
  std::shared_ptr<Board> b;
  bool mine = false;
  {
    std::lock_guard lock(mutex_);
    auto& slot = boards_[board];
    if (!slot) {
      slot = std::make_shared<Board>();
      mine = true;
      // Runs when a ninth board is added. The new slot is skipped because its used is not set yet
      // and would look the oldest. Threads holding the evicted board's shared_ptr keep it alive.
      if (boards_.size() > kBoards) {
        auto oldest = boards_.end();
        for (auto it = boards_.begin(); it != boards_.end(); ++it)
          if (it->second != slot &&
              (oldest == boards_.end() || it->second->used < oldest->second->used))
            oldest = it;
        boards_.erase(oldest);
      }
    }
    b = slot;
    b->used = std::chrono::steady_clock::now();
  }
  if (mine) {
    build(*b, board);
    return b;
  }
  std::shared_lock lock(b->mutex);
  b->ready.wait(lock, [&] { return b->built || b->failed; });
  // Only waiters get this error; the building thread gets the storage's own exception. The failed
  // board leaves the map, so a later call builds again.
  if (b->failed) throw std::runtime_error("the board's index could not be read");
  return b;
}

void BoardIndexes::build(Board& b, const std::string& board) {
  std::vector<BoardBest> rows;
  try {
    // Read without the board's lock, so that decided() and lostPlace() can queue their news
    // meanwhile instead of waiting for the database.
    rows = storage_.bests(board);
  } catch (...) {
    {
      std::lock_guard lock(b.mutex);
      b.failed = true;
    }
    b.ready.notify_all();
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(board);
    // The pointer is compared because this board may have been evicted during the read and another
    // one stored under the same name, which must stay.
    if (it != boards_.end() && it->second.get() == &b) boards_.erase(it);
    throw;
  }
  {
    std::lock_guard lock(b.mutex);
    b.index.load(rows);
    // Verdicts heard while the rows were read; a best heard twice is
    // taken once.
    for (const BoardBest& d : b.dropped) b.index.drop(d.player, d.run);
    // Offered after the drops: lostPlace() queues a lost run together with the player's remaining
    // best, and that best must not be measured against the run it replaces.
    for (const BoardBest& p : b.pending) b.index.offer(p);
    b.pending.clear();
    b.pending.shrink_to_fit();
    b.dropped.clear();
    b.built = true;
    ++b.version;
  }
  b.ready.notify_all();
}

// Copies the map's pointers so that mutex_ is free during the database reads. A failed read throws
// out of the loop, leaving that board and those after it on their old index.
void BoardIndexes::reload() {
  std::vector<std::pair<std::string, std::shared_ptr<Board>>> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, b] : boards_) all.emplace_back(name, b);
  }
  for (auto& [name, b] : all) {
    {
      std::lock_guard lock(b->mutex);
      if (!b->built) continue;  // its first build reads the rows anyway
      // Set before the rows are read, so a verdict stored during the read is queued as well as
      // applied to the old index; otherwise the swap could lose it.
      b->rebuilding = true;
      b->pending.clear();
      b->dropped.clear();
    }
    RankIndex fresh;
    try {
      fresh.load(storage_.bests(name));
    } catch (...) {
      std::lock_guard lock(b->mutex);
      b->rebuilding = false;
      b->pending.clear();
      b->dropped.clear();
      throw;
    }
    {
      std::lock_guard lock(b->mutex);
      for (const BoardBest& d : b->dropped) fresh.drop(d.player, d.run);
      for (const BoardBest& p : b->pending) fresh.offer(p);
      b->pending.clear();
      b->dropped.clear();
      std::swap(b->index, fresh);
      b->rebuilding = false;
      ++b->version;
    }
    // The old index goes here, outside the lock.
  }
}

void BoardIndexes::decided(std::int64_t run) {
  const auto info = storage_.run(run);
  if (!info) return;
  if (info->status == "rejected") {
    lostPlace(info->board, info->player, run);
    return;
  }
  if (info->status != "verified" || !info->score) return;
  const auto b = held(info->board);
  if (!b) return;  // built from the database when first read
  const BoardBest best{info->player, *info->score, run};
  std::lock_guard lock(b->mutex);
  // While rebuilding, the best goes both to pending, for the fresh index, and into the old index
  // that readers still use. Before the first build there is only pending.
  if (!b->built || b->rebuilding) b->pending.push_back(best);
  if (b->built && b->index.offer(best)) ++b->version;
}

// Gathers the places first, because lostPlace() locks a board exclusively and can't be called
// under the shared lock used here. A place may be listed twice, from bests and from the index.
void BoardIndexes::playerGone(std::int64_t player,
                              const std::vector<std::pair<std::string, std::int64_t>>& bests) {
  // The bests this node was told of, and those its built indexes hold (all
  // it knows when another node deleted the player).
  std::vector<std::pair<std::string, std::int64_t>> lost = bests;
  std::vector<std::pair<std::string, std::shared_ptr<Board>>> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, b] : boards_) all.emplace_back(name, b);
  }
  for (const auto& [name, b] : all) {
    std::shared_lock lock(b->mutex);
    if (!b->built) continue;
    if (const auto best = b->index.best(player)) lost.emplace_back(name, best->run);
  }
  for (const auto& [board, run] : lost) lostPlace(board, player, run);
  renamed(player);
}

void BoardIndexes::renamed(std::int64_t player) {
  std::vector<std::shared_ptr<Board>> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, b] : boards_) all.push_back(b);
  }
  for (const auto& b : all) {
    {
      std::lock_guard lock(b->mutex);
      if (!b->built || !b->index.best(player)) continue;
      ++b->version;
    }
    // The cached rows' names are not to be reused (taken after the index's
    // lock: top() takes them in the other order).
    std::lock_guard lock(b->topMutex);
    // top() hands the old rows to rows(), which copies names from them, so raising the version
    // alone would carry the old name into the new answer.
    b->top.reset();
  }
}

std::int64_t BoardIndexes::count(const std::string& board) {
  const auto b = get(board);
  std::shared_lock lock(b->mutex);
  return b->index.size();
}

BoardIndexes::Standing BoardIndexes::standing(const std::string& board, std::int64_t player,
                                              std::int64_t score, std::int64_t run) {
  const auto b = get(board);
  {
    std::shared_lock lock(b->mutex);
    const auto best = b->index.best(player);
    // The shared lock is enough when the player's best is at least as good as this run; on equal
    // scores the lower run id wins. With a best of 500 by run 12, run 15 at 500 returns here,
    // while run 9 at 500 goes on to be offered.
    if (best && (best->score > score || (best->score == score && best->run <= run)))
      return {b->index.size(), b->index.rankOf(player, score, run)};
  }
  // A verified run the index has not heard of yet (its verdict is on its
  // way here): the database says it is, so it is taken now, and whoever saw
  // it verified also sees it on the board.
  std::lock_guard lock(b->mutex);
  if (!b->built || b->rebuilding) b->pending.push_back({player, score, run});
  if (b->built && b->index.offer({player, score, run})) ++b->version;
  return {b->index.size(), b->index.rankOf(player, score, run)};
}

std::vector<BoardIndexes::Row> BoardIndexes::rows(Board& b, std::int64_t from, int limit,
                                                  const Top* known) {
  std::vector<Row> out;
  out.reserve(static_cast<std::size_t>(std::max(0, limit)));
  {
    std::shared_lock lock(b.mutex);
    std::int64_t rank = from;
    b.index.range(from, limit, [&](const BoardBest& e) {
      // rank starts at from and is raised before use, so from = 0 gives rank 1 to the first row.
      out.push_back({++rank, e.player, e.score, e.run, {}, 0});
    });
  }
  // Names: those the last cached answer showed, the rest in one call.
  std::vector<std::int64_t> missing;
  std::vector<std::size_t> where;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Row* seen = nullptr;
    if (known)
      for (const Row& k : known->rows)
        if (k.player == out[i].player) {
          seen = &k;
          break;
        }
    if (seen) {
      out[i].name = seen->name;
      out[i].nameLength = seen->nameLength;
    } else {
      missing.push_back(out[i].player);
      where.push_back(i);
    }
  }
  if (!missing.empty()) {
    const auto names = storage_.names(missing);
    for (std::size_t k = 0; k < where.size(); ++k) {
      Row& r = out[where[k]];
      // The shown name: the chosen one, else "Player <id>".
      std::string_view name = names[k];
      // Seven characters of prefix and at most 20 of number fit in 32. name may view this buffer,
      // so it is copied before the iteration ends.
      char fallback[32];
      if (name.empty()) {
        std::memcpy(fallback, "Player ", 7);
        const auto end = std::to_chars(fallback + 7, fallback + sizeof fallback, r.player).ptr;
        name = std::string_view(fallback, static_cast<std::size_t>(end - fallback));
      }
      r.nameLength = static_cast<std::uint8_t>(std::min(name.size(), r.name.size()));
      std::memcpy(r.name.data(), name.data(), r.nameLength);
    }
  }
  return out;
}

BoardIndexes::Answer BoardIndexes::write(const std::string& board, std::int64_t count,
                                         const Row* rows, std::size_t n) {
  auto body = std::make_shared<std::string>();
  // One buffer for the whole answer: no allocation per entry.
  body->reserve(64 + board.size() + n * 112);
  std::string& out = *body;
  out += "{\"board\":\"";
  appendEscaped(out, board);
  out += "\",\"count\":";
  appendNumber(out, count);
  out += ",\"entries\":[";
  for (std::size_t i = 0; i < n; ++i) {
    const Row& r = rows[i];
    if (i) out += ',';
    out += "{\"rank\":";
    appendNumber(out, r.rank);
    out += ",\"player\":";
    appendNumber(out, r.player);
    out += ",\"name\":\"";
    appendEscaped(out, std::string_view(r.name.data(), r.nameLength));
    out += "\",\"score\":";
    appendNumber(out, r.score);
    out += ",\"run\":";
    appendNumber(out, r.run);
    out += '}';
  }
  out += "]}";
  Answer a;
  a.etag = EntityTag::of(out);
  a.body = std::move(body);
  return a;
}

std::shared_ptr<const BoardIndexes::Top> BoardIndexes::top(Board& b, const std::string& board,
                                                           bool mayRead) {
  std::uint64_t version;
  std::int64_t count;
  {
    std::shared_lock lock(b.mutex);
    // Version and count are taken before the rows. If a change comes between, newer rows carry the
    // old version and the next call makes them again; the other order could label old rows as
    // current.
    version = b.version;
    count = b.index.size();
  }
  // Held while the rows are made, so callers arriving together share one result. rows() locks
  // b.mutex inside it, so the block above must release that lock first.
  std::lock_guard lock(b.topMutex);
  if (b.top && b.top->version == version) return b.top;
  if (!mayRead) return nullptr;
  auto fresh = std::make_shared<Top>();
  fresh->version = version;
  fresh->count = count;
  fresh->rows = rows(b, 0, kTop, b.top.get());
  fresh->full = write(board, count, fresh->rows.data(), fresh->rows.size());
  b.top = fresh;
  return fresh;
}

BoardIndexes::Answer BoardIndexes::answer(const std::string& board, int limit,
                                          std::optional<std::int64_t> around) {
  const auto b = get(board);
  return *answerOf(*b, board, limit, around, true);
}

// Looks in the map itself, since get() would start or await a build. It still sets used, so boards
// read this way don't look idle.
std::optional<BoardIndexes::Answer> BoardIndexes::answerFromMemory(
    const std::string& board, int limit, std::optional<std::int64_t> around) {
  std::shared_ptr<Board> b;
  {
    std::lock_guard lock(mutex_);
    const auto it = boards_.find(board);
    if (it == boards_.end()) return std::nullopt;
    b = it->second;
    b->used = std::chrono::steady_clock::now();
  }
  {
    std::shared_lock lock(b->mutex);
    if (!b->built) return std::nullopt;
  }
  return answerOf(*b, board, limit, around, false);
}

std::optional<BoardIndexes::Answer> BoardIndexes::answerOf(Board& b, const std::string& board,
                                                           int limit,
                                                           std::optional<std::int64_t> around,
                                                           bool mayRead) {
  std::int64_t from = 0;
  std::int64_t count;
  {
    std::shared_lock lock(b.mutex);
    count = b.index.size();
    if (around)
      if (const auto mine = b.index.best(*around)) {
        const std::int64_t rank = b.index.rankOf(*around, mine->score, mine->run);
        // Centres the player and keeps the window on the board. With limit 20 and 1000 players,
        // rank 250 gives from = 239, so ranks 240 to 259; rank 5 gives -6, raised to 0; rank 995
        // gives 984, lowered to 980.
        from = std::clamp<std::int64_t>(rank - 1 - limit / 2, 0,
                                        std::max<std::int64_t>(0, count - limit));
      }
  }
  const auto cached = top(b, board, mayRead);
  if (!cached) return std::nullopt;
  if (from == 0 && limit == kTop) return cached->full;
  if (from + limit <= kTop) {
    // The index may have changed since from was worked out, so from can exceed the cached rows;
    // the minimum keeps the subtraction below from wrapping around.
    const std::size_t first =
        static_cast<std::size_t>(std::min<std::int64_t>(from, cached->rows.size()));
    const std::size_t n = std::min(cached->rows.size() - first, static_cast<std::size_t>(limit));
    return write(board, cached->count, cached->rows.data() + first, n);
  }
  // Beyond the top 100 the names come from the database.
  if (!mayRead) return std::nullopt;
  const auto window = rows(b, from, limit, nullptr);
  return write(board, count, window.data(), window.size());
}

// Reads only the cached top, so it gives at most 100 entries however large limit is.
BoardView BoardIndexes::view(const std::string& board, int limit) {
  const auto b = get(board);
  const auto cached = top(*b, board);
  BoardView v;
  v.count = cached->count;
  for (const Row& r : cached->rows) {
    if (static_cast<int>(v.entries.size()) >= limit) break;
    BoardEntry e{r.rank, r.player, std::string(r.name.data(), r.nameLength), r.score, r.run};
    v.entries.push_back(std::move(e));
  }
  return v;
}

void BoardIndexes::lostPlace(const std::string& board, std::int64_t player, std::int64_t run) {
  const auto b = held(board);
  if (!b) return;
  // The database has already taken the player's best again from their
  // other runs: read it before the lock, as a verdict does.
  const auto again = storage_.bestOf(board, player);
  std::lock_guard lock(b->mutex);
  // Pending bests are offered after the drops, so this run would come back if it were left in
  // pending.
  if (!b->built || b->rebuilding) {
    // The rows being read may still hold the run: drop it once they are in,
    // and take the player's best as it is now.
    std::erase_if(b->pending, [&](const BoardBest& p) { return p.run == run; });
    b->dropped.push_back({player, 0, run});
    if (again) b->pending.push_back(*again);
  }
  // During a reload the old index is corrected as well, since it still serves reads. When drop()
  // takes nothing out, the version stays as it is.
  if (!b->built || !b->index.drop(player, run)) return;
  if (again) b->index.offer(*again);
  ++b->version;
}

}  // namespace server
