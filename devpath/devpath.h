// Device paths: walking, building, comparing, and the conversion to and from the
// text form of UEFI 2.10, 10.6.
//
// Bounds. Paths that come from outside (variables, files, other drivers) are
// checked with ValidateDevicePath against the size of the buffer that holds them
// before anything else touches them; the bounded conversions take that size
// directly. Every other function trusts that its path is a device path but still
// never walks further than DEVICE_PATH_MAX_SIZE bytes and stops at a node shorter
// than its header, so a broken path ends the walk instead of looping: those
// functions then answer 0, nullptr or EFI_INVALID_PARAMETER.
//
// Ownership. Every returned path or string is a pool allocation that the caller
// frees (FreePool, or a POOL_PTR); nullptr is returned when the input is invalid
// or memory ran out, and nothing is left allocated in either case.
//
// Text. DisplayOnly chooses the short forms that leave out fields a reader does
// not need (HD without start and size, IPv4 with the remote address only, ...);
// those texts do not convert back to the same bytes. AllowShortcuts lets a USB
// class node be written by the name of its class (UsbMassStorage(...) in place of
// UsbClass(...,0x8,...)). Both switches off give the complete text, which always
// converts back to the same bytes. A node whose bytes no named form can carry (an
// unknown type, a length that does not fit its layout, a string with separators
// in it) is written in the generic form Path(Type,SubType,HexData). A path that
// stops being well formed is written up to the bad node, followed by the marker
// node Malformed(0xOFFSET) with the byte offset of that node; no text containing
// the marker converts back.
#pragma once

#include "devpath/nodes.h"
#include "platform/runtime/pool.h"

// No path handled here is larger: the longest load options and console variables
// stay far below it, and it keeps walks of untrusted paths short.
constexpr UINTN DEVICE_PATH_MAX_SIZE = 0x10000;
constexpr UINTN DEVICE_PATH_NODE_HEADER_SIZE = sizeof(EFI_DEVICE_PATH_PROTOCOL);

using DEVICE_PATH_PTR = POOL_PTR<EFI_DEVICE_PATH_PROTOCOL>;

// One node.
UINT8 DevicePathType(const EFI_DEVICE_PATH_PROTOCOL* Node);
UINT8 DevicePathSubType(const EFI_DEVICE_PATH_PROTOCOL* Node);
UINTN DevicePathNodeLength(const EFI_DEVICE_PATH_PROTOCOL* Node);
void SetDevicePathNodeLength(EFI_DEVICE_PATH_PROTOCOL* Node, UINTN Length);
void SetDevicePathEndNode(EFI_DEVICE_PATH_PROTOCOL* Node);
const EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* Node);
EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(EFI_DEVICE_PATH_PROTOCOL* Node);
// End of the whole path (0x7F/0xFF), end of one instance (0x7F/0x01), either.
bool IsDevicePathEnd(const EFI_DEVICE_PATH_PROTOCOL* Node);
bool IsDevicePathEndInstance(const EFI_DEVICE_PATH_PROTOCOL* Node);
bool IsDevicePathEndType(const EFI_DEVICE_PATH_PROTOCOL* Node);

// EFI_SUCCESS when Path is a well-formed device path within MaxSize bytes: every
// node at least a header long and inside the buffer, end nodes exactly a header
// long, and an end-of-path node before the buffer ends. Size (optional) receives
// the size of the path including its end node. EFI_INVALID_PARAMETER otherwise.
EFI_STATUS ValidateDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize, UINTN* Size = nullptr);

// Bytes of the path including the end node; 0 for nullptr or a broken path.
UINTN GetDevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* Path);
// Bytes of the first instance, without its end node (0 when broken).
UINTN GetDevicePathInstanceSize(const EFI_DEVICE_PATH_PROTOCOL* Path);

EFI_DEVICE_PATH_PROTOCOL* DuplicateDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path);
// A new node of the given length, zero-filled behind its header; nullptr when the
// length is below a header or above 0xFFFF, or when memory ran out.
EFI_DEVICE_PATH_PROTOCOL* CreateDeviceNode(UINT8 Type, UINT8 SubType, UINTN Length);
// First without its end node, then Second; either may be nullptr (both: a path of
// just the end node).
EFI_DEVICE_PATH_PROTOCOL* AppendDevicePath(const EFI_DEVICE_PATH_PROTOCOL* First,
                                           const EFI_DEVICE_PATH_PROTOCOL* Second);
// Path followed by the single node Node.
EFI_DEVICE_PATH_PROTOCOL* AppendDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* Path,
                                               const EFI_DEVICE_PATH_PROTOCOL* Node);
// Path with Instance added as a further instance (joined by an end-of-instance node).
EFI_DEVICE_PATH_PROTOCOL* AppendDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL* Path,
                                                   const EFI_DEVICE_PATH_PROTOCOL* Instance);
// Copies the instance at *Path as a path of its own and moves *Path to the next
// instance, or to nullptr after the last one. Size (optional) receives the copy's
// size including its end node. nullptr (and *Path nullptr) when *Path is nullptr,
// broken, or memory ran out.
EFI_DEVICE_PATH_PROTOCOL* GetNextDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL** Path, UINTN* Size);
inline EFI_DEVICE_PATH_PROTOCOL* GetNextDevicePathInstance(EFI_DEVICE_PATH_PROTOCOL** Path, UINTN* Size) {
  const EFI_DEVICE_PATH_PROTOCOL* Cursor = Path == nullptr ? nullptr : *Path;
  EFI_DEVICE_PATH_PROTOCOL* Instance = GetNextDevicePathInstance(&Cursor, Size);
  if (Path != nullptr) *Path = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Cursor);
  return Instance;
}
bool IsDevicePathMultiInstance(const EFI_DEVICE_PATH_PROTOCOL* Path);

// A file-path node holding FileText.
EFI_DEVICE_PATH_PROTOCOL* CreateFilePathNode(const CHAR16* FileText);
// Device (may be nullptr) followed by a file-path node holding FileText.
EFI_DEVICE_PATH_PROTOCOL* CreateFileDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Device, const CHAR16* FileText);
// The device path of the handle Device followed by a file-path node; with a
// nullptr handle, or one without a device path, just the file-path node.
EFI_DEVICE_PATH_PROTOCOL* FileDevicePath(EFI_HANDLE Device, const CHAR16* FileText);

// Byte equality of two paths (both nullptr: equal).
bool IsDevicePathEqual(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right);
// Order of two paths by their complete texts, compared without regard to ASCII
// case; nullptr sorts first. When a text cannot be made (memory), the path bytes
// decide, so the order stays total.
INTN CompareDevicePaths(const EFI_DEVICE_PATH_PROTOCOL* Left, const EFI_DEVICE_PATH_PROTOCOL* Right);

// Text of a path or of one node; nullptr for a nullptr input or out of memory.
CHAR16* ConvertDevicePathToText(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
CHAR16* ConvertDevicePathToTextBounded(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize, BOOLEAN DisplayOnly,
                                       BOOLEAN AllowShortcuts);
CHAR16* ConvertDeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL* Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// The path named by Text: nodes joined by "/", instances by ",". On any malformed
// node the result is EFI_INVALID_PARAMETER, EFI_OUT_OF_RESOURCES when memory ran
// out, and *Path is nullptr in both cases.
EFI_STATUS ConvertTextToDevicePath(const CHAR16* Text, EFI_DEVICE_PATH_PROTOCOL** Path);
// One node (no end node after it).
EFI_STATUS ConvertTextToDeviceNode(const CHAR16* Text, EFI_DEVICE_PATH_PROTOCOL** Node);

// An address as a whole text, no port and no brackets: IPv4 in dotted decimal
// ("192.0.2.1", each part 0 to 255), IPv6 in the RFC 4291 form
// ("2001:db8::1"). False on anything else (Text nullptr too).
bool TextToIpv4Address(const CHAR16* Text, EFI_IPv4_ADDRESS* Address);
bool TextToIpv6Address(const CHAR16* Text, EFI_IPv6_ADDRESS* Address);
