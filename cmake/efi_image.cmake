# add_efi_image(NAME KIND application|driver SOURCES ... LIBRARIES ...)
#
# Target build: a PE32+ AArch64 image linked by lld-link, at images/NAME.efi.
# Host build: an ELF shared object at images/NAME.efi that exports EfiMain and
# EfiImageSubsystem, the subsystem number a PE header would carry.
function(add_efi_image NAME)
  cmake_parse_arguments(IMAGE "" "KIND" "SOURCES;LIBRARIES" ${ARGN})
  if(IMAGE_KIND STREQUAL "application")
    set(SUBSYSTEM_NUMBER 10)
    set(SUBSYSTEM_NAME efi_application)
  elseif(IMAGE_KIND STREQUAL "driver")
    set(SUBSYSTEM_NUMBER 11)
    set(SUBSYSTEM_NAME efi_boot_service_driver)
  else()
    message(FATAL_ERROR "add_efi_image: KIND must be application or driver")
  endif()

  if(TESSEL_HOST)
    set(SUBSYSTEM_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_subsystem.cpp)
    file(WRITE ${SUBSYSTEM_SOURCE}
      "extern \"C\" __attribute__((visibility(\"default\"))) const unsigned short EfiImageSubsystem;\n"
      "const unsigned short EfiImageSubsystem = ${SUBSYSTEM_NUMBER};\n")
    add_library(${NAME} MODULE ${IMAGE_SOURCES} ${SUBSYSTEM_SOURCE} $<TARGET_OBJECTS:platform_crt>)
    set_target_properties(${NAME} PROPERTIES PREFIX "" SUFFIX ".efi"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/images)
    target_link_libraries(${NAME} PRIVATE ${IMAGE_LIBRARIES} tessel_image_flags)
    target_link_options(${NAME} PRIVATE -nostdlib -Wl,--gc-sections -Wl,-z,defs)
    if(TESSEL_SANITIZE)
      # -nostdlib also drops the sanitizer runtimes; uefi-host loads them first.
      target_link_libraries(${NAME} PRIVATE asan ubsan)
    endif()
  else()
    add_executable(${NAME} ${IMAGE_SOURCES} $<TARGET_OBJECTS:platform_crt>)
    set_target_properties(${NAME} PROPERTIES SUFFIX ".efi"
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/images)
    target_link_libraries(${NAME} PRIVATE ${IMAGE_LIBRARIES} tessel_image_flags)
    target_link_options(${NAME} PRIVATE /subsystem:${SUBSYSTEM_NAME} /entry:EfiMain)
  endif()
endfunction()

# add_image_library(NAME [DIRECTORY dir] DEPENDS ...)
#
# A static library of image code made of every .cpp in the directory, so that a
# new unit needs no build edit. An empty directory gives an interface library
# with the same dependencies.
function(add_image_library NAME)
  cmake_parse_arguments(LIBRARY "" "DIRECTORY" "DEPENDS" ${ARGN})
  if(NOT LIBRARY_DIRECTORY)
    set(LIBRARY_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB LIBRARY_SOURCES CONFIGURE_DEPENDS ${LIBRARY_DIRECTORY}/*.cpp)
  if(LIBRARY_SOURCES)
    add_library(${NAME} STATIC ${LIBRARY_SOURCES})
    # Image flags stay private: unit tests link these libraries and must not
    # inherit the freestanding flags (nor the fence against the host library).
    target_link_libraries(${NAME} PUBLIC ${LIBRARY_DEPENDS} PRIVATE tessel_image_flags)
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE ${LIBRARY_DEPENDS})
  endif()
endfunction()
