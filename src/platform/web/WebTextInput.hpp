#pragma once

#include <cstdint>
#include <string>

namespace platform {
class TextInput;
}

namespace platform::web {

// The game's TextInput as an HTML <input> laid over the canvas where the
// field is, so a tap on it opens a phone's keyboard and the browser does the
// editing. Its keys stop at the input (SDL's handlers on the window never
// see them). Follows the field every frame; main thread only.
class WebTextInput {
 public:
  ~WebTextInput();
  // Before the frame's events: shows, moves or hides the input, and hands
  // what was typed (and Enter) to text.
  void sync(TextInput& text);

 private:
  std::uint64_t seen_ = ~std::uint64_t{0};  // the field's revision last followed
  int typed_ = 0;                           // the input's change count last taken
  std::string pushed_;                      // the text last put into the input
  bool shown_ = false;
};

}  // namespace platform::web
