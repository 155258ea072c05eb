#include "hostfw/core/host_file.h"

#include <sys/stat.h>

#include <cstdio>

namespace hostfw {

bool ReadHostFile(const std::string& Path, std::string& Bytes) {
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr) return false;
  // The size the file has now, read in one piece; the loop takes whatever a
  // file that grows (or a pipe, which has no size) still holds.
  struct stat Status {};
  const size_t Known = fstat(fileno(File), &Status) == 0 && S_ISREG(Status.st_mode) ? static_cast<size_t>(Status.st_size) : 0;
  Bytes.resize(Known + 1);
  size_t Done = 0;
  for (;;) {
    if (Done == Bytes.size()) Bytes.resize(Bytes.size() * 2);
    const size_t Got = std::fread(Bytes.data() + Done, 1, Bytes.size() - Done, File);
    if (Got == 0) break;
    Done += Got;
  }
  Bytes.resize(Done);
  bool Good = std::ferror(File) == 0;
  std::fclose(File);
  return Good;
}

}  // namespace hostfw
