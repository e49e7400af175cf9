#pragma once

namespace platform {

// How hard a file replacement tries to survive a power loss. Both write a
// temporary file and rename it over the target, so a crash of the process
// leaves the old or the new content, never a mix.
//   Fast     the temporary file is synced before the rename (not in the
//            browser, whose file system is written back as a whole): a power
//            loss leaves the old or the new content, never an empty file, but
//            may undo the newest rename.
//   Durable  as Fast (in the browser too), plus the directory is synced
//            after the rename, so the new content is there to stay.
enum class Durability { Fast, Durable };

}  // namespace platform
