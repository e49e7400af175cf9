#include "platform/render/TextMesh.hpp"

#include <new>
#include <utility>

namespace platform {

Component* TextMesh::renewFrom(const Component& original) {
  TextLayoutCache kept = std::move(layout_);
  this->~TextMesh();
  // A template is never drawn: its empty cache copies without allocating.
  auto* self = ::new (static_cast<void*>(this)) TextMesh(static_cast<const TextMesh&>(original));
  self->layout_.reuseBuffers(std::move(kept));
  return self;
}

}  // namespace platform
