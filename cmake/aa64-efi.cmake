# Toolchain of the target build: PE32+ images for AArch64 UEFI firmware.
# clang emits COFF objects for the Windows-style target; lld-link links them.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TESSEL_TARGET aa64)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(TESSEL_TRIPLE aarch64-unknown-windows)
set(CMAKE_C_COMPILER_TARGET ${TESSEL_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${TESSEL_TRIPLE})
set(CMAKE_ASM_COMPILER_TARGET ${TESSEL_TRIPLE})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_C_FLAGS_INIT "--target=${TESSEL_TRIPLE}")
set(CMAKE_CXX_FLAGS_INIT "--target=${TESSEL_TRIPLE}")
set(CMAKE_ASM_FLAGS_INIT "--target=${TESSEL_TRIPLE}")
# /Brepro puts a hash of the image in place of the link time, so that rebuilds
# are byte-identical.
set(CMAKE_C_LINK_EXECUTABLE "lld-link /nologo /Brepro /machine:arm64 /nodefaultlib /opt:ref /out:<TARGET> <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES>")
set(CMAKE_CXX_LINK_EXECUTABLE "${CMAKE_C_LINK_EXECUTABLE}")
set(CMAKE_STATIC_LIBRARY_PREFIX "lib")
set(CMAKE_STATIC_LIBRARY_SUFFIX ".a")

# The Generic system knows no dependency-file flags; without them a changed
# header would leave stale objects behind.
set(CMAKE_DEPFILE_FLAGS_C "-MD -MT <DEP_TARGET> -MF <DEP_FILE>")
set(CMAKE_DEPFILE_FLAGS_CXX "-MD -MT <DEP_TARGET> -MF <DEP_FILE>")
set(CMAKE_C_DEPFILE_FORMAT gcc)
set(CMAKE_CXX_DEPFILE_FORMAT gcc)
set(CMAKE_C_DEPENDS_USE_COMPILER TRUE)
set(CMAKE_CXX_DEPENDS_USE_COMPILER TRUE)
