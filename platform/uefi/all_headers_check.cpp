// Compiles every UEFI definition header on its own terms in each build, so that a
// layout assertion that fails under one compiler or ABI fails the build. Nothing
// links this object.
#include "platform/uefi/base.h"
#include "platform/uefi/system_table.h"
#include "platform/uefi/global_variable.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/hii.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/hii_string.h"
#include "platform/uefi/protocols/loaded_image.h"
#include "platform/uefi/protocols/simple_file_system.h"
#include "platform/uefi/protocols/simple_text_input.h"
#include "platform/uefi/protocols/simple_text_output.h"
#include "platform/uefi/protocols/unicode_collation.h"
