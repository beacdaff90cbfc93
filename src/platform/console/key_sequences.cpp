/*
 * Builds a byte tree in one vector and walks it for the longest known sequence, with nodes linked
 * by index and 0 free to mean no child because no edge leads back to the root.
 */
#include "platform/console/key_sequences.h"

namespace platform {

KeySequences::KeySequences(const KeyTable& table) : nodes_(1) {
  for (const auto& [bytes, key] : table) {
    if (bytes.empty()) continue;
    uint32_t node = 0;
    for (char c : bytes) node = AddChild(node, static_cast<uint8_t>(c));
    nodes_[node].HasKey = true;
    nodes_[node].Key = key;
  }
}

uint32_t KeySequences::Child(uint32_t node, uint8_t byte) const {
  for (const auto& [b, next] : nodes_[node].Next) {
    if (b == byte) return next;
  }
  return 0;
}

uint32_t KeySequences::AddChild(uint32_t node, uint8_t byte) {
  if (uint32_t next = Child(node, byte)) return next;
  auto next = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  // Indexed afresh, since emplace_back may have moved the nodes and left an earlier reference
  // dangling.
  nodes_[node].Next.emplace_back(byte, next);
  return next;
}

KeySequences::Match KeySequences::Longest(std::string_view bytes) const {
  Match match;
  uint32_t node = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    node = Child(node, static_cast<uint8_t>(bytes[i]));
    // A shorter entry passed on the way is still returned, with MayGrow false.
    if (node == 0) return match;
    if (nodes_[node].HasKey) {
      match.Key = &nodes_[node].Key;
      match.Length = i + 1;
    }
  }
  match.MayGrow = !nodes_[node].Next.empty();
  return match;
}

}  // namespace platform
