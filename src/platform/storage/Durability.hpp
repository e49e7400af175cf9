#pragma once

namespace platform {

// How hard a file replacement tries to survive a power loss.
//   Fast     written to a temporary file and renamed over the target: a crash
//            of the process leaves the old or the new content; a power loss
//            may lose the newest writes.
//   Durable  as Fast, plus the file is synced before the rename and the
//            directory after it.
enum class Durability { Fast, Durable };

}  // namespace platform
