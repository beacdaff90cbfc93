// Runs a fuzz entry point once on every file of the folders (or files) given, as the fuzzer
// runs its corpus first, so that an ordinary build with any compiler replays the corpus in
// the test run. An input that crashes, hangs or trips a sanitizer fails it as it would fail
// the fuzzer; a folder with nothing to replay fails too, so an emptied corpus is noticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The files a corpus argument names, in name order so that every run replays alike.
std::vector<fs::path> InputsOf(const fs::path& corpus) {
  std::vector<fs::path> inputs;
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  } else if (fs::is_regular_file(corpus)) {
    inputs.push_back(corpus);
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> inputs = InputsOf(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs to replay\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::fprintf(stderr, "%s\n", input.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%s: %zu inputs replayed\n", argv[i], inputs.size());
  }
  return 0;
}
