# One warning list for host and images.
set(TESSEL_WARNINGS
  -Wall -Wextra -Werror -Wconversion -Wno-sign-conversion -Wimplicit-fallthrough
  -Wformat=2 -Wmissing-declarations -Wundef -Wwrite-strings -Wvla -Wnull-dereference
  -Wextra-semi)

# Flags of code that goes into the images (in both builds).
add_library(tessel_image_flags INTERFACE)
target_compile_options(tessel_image_flags INTERFACE
  ${TESSEL_WARNINGS}
  # Images have no start-up code to run constructors of globals. Only clang
  # has the warning; the clang builds (the AArch64 one and the host one that
  # make test runs clang-tidy in) check every image source with it.
  $<$<CXX_COMPILER_ID:Clang>:-Wglobal-constructors>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics
    -include ${PROJECT_SOURCE_DIR}/platform/runtime/fence.h>
  -ffreestanding -fno-stack-protector -fshort-wchar
  -fno-unwind-tables -fno-asynchronous-unwind-tables
  -ffunction-sections -fdata-sections)
target_include_directories(tessel_image_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(TESSEL_HOST)
  # Images are shared objects on the host; only the entry point is exported.
  target_compile_options(tessel_image_flags INTERFACE -fPIC -fvisibility=hidden -fvisibility-inlines-hidden)
  if(TESSEL_SANITIZE)
    target_compile_options(tessel_image_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  endif()
else()
  # Source paths (in assertion texts) are kept relative to the tree, so the
  # same sources give the same image bytes wherever they are built.
  target_compile_options(tessel_image_flags INTERFACE -Os -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

# Flags of ordinary host code: the host firmware, tests, benchmarks and tools.
add_library(tessel_host_flags INTERFACE)
target_compile_options(tessel_host_flags INTERFACE ${TESSEL_WARNINGS})
target_include_directories(tessel_host_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(TESSEL_SANITIZE)
  target_compile_options(tessel_host_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  target_link_options(tessel_host_flags INTERFACE -fsanitize=address,undefined)
endif()
