// Feeds arbitrary bytes to the key decoder, as anyone's terminal may send them: in pieces of
// any size, with or without a timeout between them, for UTF-8 and Latin-1 terminals, with
// the fixed key table and with xterm's. None may crash or trip a sanitizer; once a timeout
// has passed no byte is left waiting; no piece makes more keys than it had bytes; and the
// decoding takes time linear in the bytes, which 256 KiB of the input repeated in one
// piece shows against the fuzzer's timeout.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console/key_decoder.h"
#include "platform/console/terminal_caps.h"
#include "platform/console/terminal_keys.h"

namespace {

using namespace platform;

constexpr size_t kBurst = 256 * 1024;

const KeyTable& TableFor(bool xterm) {
  static const KeyTable fixed = BuildKeyTable({});
  static const KeyTable ofXterm = [] {
    TerminfoKeys keys;
    LoadTerminfoKeys("xterm", keys);  // the fixed forms alone where there is no terminfo
    return BuildKeyTable(keys);
  }();
  return xterm ? ofXterm : fixed;
}

// What the bytes of one feed may make: each key or report takes at least one byte.
void Check(bool holds) {
  if (!holds) abort();
}

// The bytes in pieces: each control byte gives the length of the next piece (0 to 15) and
// whether a timeout passes after it.
void FeedInPieces(KeyDecoder& decoder, std::string_view bytes) {
  std::deque<TerminalInput> out;
  size_t fed = 0;
  while (!bytes.empty()) {
    uint8_t control = static_cast<uint8_t>(bytes[0]);
    bytes.remove_prefix(1);
    std::string_view piece = bytes.substr(0, control & 0x0F);
    bytes.remove_prefix(piece.size());
    decoder.Feed(piece);
    fed += piece.size();
    decoder.Decode((control & 0x10) != 0, out);
    Check(out.size() <= fed);
  }
  decoder.Decode(true, out);
  Check(out.size() <= fed);
  Check(!decoder.Waiting());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  KeyDecoder pieces(TableFor((mode & 2) != 0), (mode & 1) != 0);
  FeedInPieces(pieces, bytes);

  // Time linear in the bytes: one input in four, repeated to 256 KiB, is decoded in one
  // piece: a decoder that copies the rest of the burst for each key takes seconds over it,
  // past the two seconds that .ci/run allows an input, where this one takes milliseconds.
  if ((mode & 0x0C) != 0x0C || bytes.empty()) return 0;
  std::string repeated;
  while (repeated.size() < kBurst) repeated += bytes;
  KeyDecoder whole(TableFor((mode & 2) != 0), (mode & 1) != 0);
  std::deque<TerminalInput> out;
  whole.Feed(repeated);
  whole.Decode(false, out);
  whole.Decode(true, out);
  Check(out.size() <= repeated.size());
  Check(!whole.Waiting());
  return 0;
}
