#include "hostfw/core/host_file.h"

#include <cstdio>

namespace hostfw {

bool ReadHostFile(const std::string& Path, std::string& Bytes) {
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr) return false;
  Bytes.clear();
  char Buffer[1 << 16];
  size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Bytes.append(Buffer, Got);
  bool Good = std::ferror(File) == 0;
  std::fclose(File);
  return Good;
}

}  // namespace hostfw
