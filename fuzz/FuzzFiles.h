#pragma once
// What the file-reading fuzz targets share: a scratch folder removed at exit, an
// input written to a file as it came, and a broken promise that stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfiles {

// The target's name for its messages, and its scratch folder (removed at exit).
inline const char* g_target = "fuzz";
inline std::string g_folder;

inline void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", g_target, what);
  std::abort();
}

}  // namespace fuzzfiles
