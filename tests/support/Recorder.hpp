/*
 * Turns the engine's lifecycle callbacks into text entries in call order, so a test can compare
 * the sequence across several components.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace testing_support {

// A component that writes each lifecycle call into a shared journal, as
// "<label>.<step>".
class Recorder : public platform::ComponentBase<Recorder> {
 public:
  Recorder(std::vector<std::string>* journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  // The step is shortened: label "a" gives "a.fixed", not "a.fixedUpdate".
  void fixedUpdate() override { note("fixed"); }

  const std::string& label() const { return label_; }

 private:
  void note(const char* step) { journal_->push_back(label_ + "." + step); }
  // Borrowed, never freed here; it must outlive every callback.
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace testing_support
