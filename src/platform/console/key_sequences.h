// The key table as a tree of bytes, so that the decoder finds the longest sequence at the
// head of its input in as many steps as that sequence has bytes, however much is buffered.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console/terminal_keys.h"

namespace platform {

class KeySequences {
 public:
  explicit KeySequences(const KeyTable& table);

  struct Match {
    const KeyEntry* Key = nullptr;  // the longest entry the bytes begin with, or null
    size_t Length = 0;              // its bytes
    // The bytes ran out inside an entry: more of them might make a longer one.
    bool MayGrow = false;
  };
  // The longest entry that `bytes` begin with.
  Match Longest(std::string_view bytes) const;

 private:
  struct Node {
    std::vector<std::pair<uint8_t, uint32_t>> Next;  // byte -> node; a handful each
    bool HasKey = false;
    KeyEntry Key;
  };
  uint32_t Child(uint32_t node, uint8_t byte) const;  // 0 when there is none
  uint32_t AddChild(uint32_t node, uint8_t byte);

  std::vector<Node> nodes_;  // [0] is the root: the empty sequence
};

}  // namespace platform
