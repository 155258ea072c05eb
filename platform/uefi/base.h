// Base types, status codes and the calling convention of UEFI 2.10 (section 2.3.1
// "Data Types"), as the images and the host firmware both see them.
#pragma once

#if defined(__x86_64__)
// Real x64 firmware uses the Microsoft calling convention; using it on the host too
// makes a table slot filled with a non-EFIAPI function fail to compile.
#define EFIAPI __attribute__((ms_abi))
#elif defined(__aarch64__)
#define EFIAPI
#else
#error "unsupported architecture"
#endif

#define IN
#define OUT
#define OPTIONAL
// Expands to the keyword itself, so CONST in a declaration still takes part in type checking,
// while IN, OUT and OPTIONAL vanish before compilation.
#define CONST const

using UINT8 = unsigned char;
using UINT16 = unsigned short;
using UINT32 = unsigned int;
using UINT64 = unsigned long long;
using INT8 = signed char;
using INT16 = short;
using INT32 = int;
using INT64 = long long;
using UINTN = __UINTPTR_TYPE__;
using INTN = __INTPTR_TYPE__;
using CHAR8 = char;
using CHAR16 = char16_t;
using BOOLEAN = unsigned char;
using VOID = void;

// UINTN and INTN follow the target's pointer width. Eight bytes are needed here because EFI_STATUS
// is a UINTN and its error flag is bit 63.
static_assert(sizeof(UINTN) == 8 && sizeof(INTN) == 8, "64-bit ABI only");
// CHAR16 strings and one-byte BOOLEAN fields cross the firmware boundary, so a different size
// would shift table layouts and string indexing.
static_assert(sizeof(CHAR16) == 2 && sizeof(BOOLEAN) == 1);

// BOOLEAN is an unsigned char, not bool, so converting to it keeps the low eight bits: storing a
// mask result of 0x100 gives 0, which reads as FALSE. Compare such a result with zero before
// storing it.
#define TRUE ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)

using EFI_STATUS = UINTN;
using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_TPL = UINTN;
using EFI_LBA = UINT64;
using EFI_PHYSICAL_ADDRESS = UINT64;
using EFI_VIRTUAL_ADDRESS = UINT64;
using EFI_HII_HANDLE = void*;
using EFI_STRING = CHAR16*;
using EFI_STRING_ID = UINT16;

// The first three fields are integers in native byte order and Data4 is plain bytes. On a
// little-endian machine Data1 = 0x8be4df61 lies in memory as 61 df e4 8b, so a GUID's printed
// digits can't be copied in as raw bytes.
struct EFI_GUID {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
};
static_assert(sizeof(EFI_GUID) == 16);

// Compares field by field, which keeps it usable in constant expressions, where memcmp on the
// struct is not.
constexpr bool operator==(const EFI_GUID& A, const EFI_GUID& B) {
  if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3) return false;
  for (int I = 0; I < 8; ++I) {
    if (A.Data4[I] != B.Data4[I]) return false;
  }
  return true;
}

// Year and the six bytes after it fill offsets 0 to 7, so Pad1 puts Nanosecond on its 4-byte
// boundary without hidden padding. Pad2 likewise rounds the record up to 16 bytes.
struct EFI_TIME {
  UINT16 Year;
  UINT8 Month;
  UINT8 Day;
  UINT8 Hour;
  UINT8 Minute;
  UINT8 Second;
  UINT8 Pad1;
  UINT32 Nanosecond;
  INT16 TimeZone;
  UINT8 Daylight;
  UINT8 Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);
static_assert(__builtin_offsetof(EFI_TIME, Nanosecond) == 8);
static_assert(__builtin_offsetof(EFI_TIME, TimeZone) == 12);
static_assert(__builtin_offsetof(EFI_TIME, Daylight) == 14);

// 2047 lies outside the valid TimeZone range of -1440 to 1440 minutes, so it can't be mistaken for
// an offset; the time is then local time.
constexpr INT16 EFI_UNSPECIFIED_TIMEZONE = 0x07FF;
// Bit masks for Daylight; both can be set at once, so test them with &.
constexpr UINT8 EFI_TIME_ADJUST_DAYLIGHT = 0x01;
constexpr UINT8 EFI_TIME_IN_DAYLIGHT = 0x02;

struct EFI_TIME_CAPABILITIES {
  UINT32 Resolution;
  UINT32 Accuracy;
  BOOLEAN SetsToZero;
};
// The fields take 4 + 4 + 1 = 9 bytes, and the UINT32 alignment rounds that up to 12.
static_assert(sizeof(EFI_TIME_CAPABILITIES) == 12);

// Status codes (UEFI 2.10 appendix D). Errors carry the top bit of a UINTN.
constexpr EFI_STATUS EFI_ERROR_BIT = static_cast<EFI_STATUS>(1) << 63;
constexpr EFI_STATUS EncodeError(UINTN Code) { return EFI_ERROR_BIT | Code; }
// Tests the top bit alone, so warnings count as non-errors. Code 2 shows the difference:
// EncodeError(2) is EFI_INVALID_PARAMETER and gives true, while plain 2 is EFI_WARN_DELETE_FAILURE
// and gives false.
constexpr bool EFI_ERROR(EFI_STATUS Status) { return (Status & EFI_ERROR_BIT) != 0; }

constexpr EFI_STATUS EFI_SUCCESS = 0;
constexpr EFI_STATUS EFI_LOAD_ERROR = EncodeError(1);
constexpr EFI_STATUS EFI_INVALID_PARAMETER = EncodeError(2);
constexpr EFI_STATUS EFI_UNSUPPORTED = EncodeError(3);
constexpr EFI_STATUS EFI_BAD_BUFFER_SIZE = EncodeError(4);
constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = EncodeError(5);
constexpr EFI_STATUS EFI_NOT_READY = EncodeError(6);
constexpr EFI_STATUS EFI_DEVICE_ERROR = EncodeError(7);
constexpr EFI_STATUS EFI_WRITE_PROTECTED = EncodeError(8);
constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = EncodeError(9);
constexpr EFI_STATUS EFI_VOLUME_CORRUPTED = EncodeError(10);
constexpr EFI_STATUS EFI_VOLUME_FULL = EncodeError(11);
constexpr EFI_STATUS EFI_NO_MEDIA = EncodeError(12);
constexpr EFI_STATUS EFI_MEDIA_CHANGED = EncodeError(13);
constexpr EFI_STATUS EFI_NOT_FOUND = EncodeError(14);
constexpr EFI_STATUS EFI_ACCESS_DENIED = EncodeError(15);
constexpr EFI_STATUS EFI_NO_RESPONSE = EncodeError(16);
constexpr EFI_STATUS EFI_NO_MAPPING = EncodeError(17);
constexpr EFI_STATUS EFI_TIMEOUT = EncodeError(18);
constexpr EFI_STATUS EFI_NOT_STARTED = EncodeError(19);
constexpr EFI_STATUS EFI_ALREADY_STARTED = EncodeError(20);
constexpr EFI_STATUS EFI_ABORTED = EncodeError(21);
constexpr EFI_STATUS EFI_ICMP_ERROR = EncodeError(22);
constexpr EFI_STATUS EFI_TFTP_ERROR = EncodeError(23);
constexpr EFI_STATUS EFI_PROTOCOL_ERROR = EncodeError(24);
constexpr EFI_STATUS EFI_INCOMPATIBLE_VERSION = EncodeError(25);
constexpr EFI_STATUS EFI_SECURITY_VIOLATION = EncodeError(26);
constexpr EFI_STATUS EFI_CRC_ERROR = EncodeError(27);
constexpr EFI_STATUS EFI_END_OF_MEDIA = EncodeError(28);
// The numbering jumps from 28 to 31, so codes can't index a dense table without allowing for the
// gap.
constexpr EFI_STATUS EFI_END_OF_FILE = EncodeError(31);
constexpr EFI_STATUS EFI_INVALID_LANGUAGE = EncodeError(32);
constexpr EFI_STATUS EFI_COMPROMISED_DATA = EncodeError(33);
constexpr EFI_STATUS EFI_IP_ADDRESS_CONFLICT = EncodeError(34);
constexpr EFI_STATUS EFI_HTTP_ERROR = EncodeError(35);

// Warnings reuse the small numbers of the errors without the top bit. A caller that must notice
// them has to compare with EFI_SUCCESS, since EFI_ERROR lets them pass.
constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;
constexpr EFI_STATUS EFI_WARN_DELETE_FAILURE = 2;
constexpr EFI_STATUS EFI_WARN_WRITE_FAILURE = 3;
constexpr EFI_STATUS EFI_WARN_BUFFER_TOO_SMALL = 4;
constexpr EFI_STATUS EFI_WARN_STALE_DATA = 5;
constexpr EFI_STATUS EFI_WARN_FILE_SYSTEM = 6;
constexpr EFI_STATUS EFI_WARN_RESET_REQUIRED = 7;

static_assert(EFI_NOT_FOUND == 0x800000000000000EULL);
static_assert(EFI_END_OF_FILE == 0x800000000000001FULL);

// Task priority levels (UEFI 2.10, 7.1).
constexpr EFI_TPL TPL_APPLICATION = 4;
// A larger value is a higher priority: code running at one level holds off event notifications
// queued at that level or below.
constexpr EFI_TPL TPL_CALLBACK = 8;
constexpr EFI_TPL TPL_NOTIFY = 16;
constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

// Network addresses (UEFI 2.10, table 2.3).
struct EFI_MAC_ADDRESS {
  // Sized for the longest hardware address; Ethernet uses the first 6 bytes.
  UINT8 Addr[32];
};
static_assert(sizeof(EFI_MAC_ADDRESS) == 32);

struct EFI_IPv4_ADDRESS {
  UINT8 Addr[4];
};
static_assert(sizeof(EFI_IPv4_ADDRESS) == 4);

struct EFI_IPv6_ADDRESS {
  UINT8 Addr[16];
};
static_assert(sizeof(EFI_IPv6_ADDRESS) == 16);

// 4-byte aligned, as the standard defines it.
union EFI_IP_ADDRESS {
  // This member raises the union's alignment from 1 to 4, since both address structs are byte
  // arrays. Nothing here records which member is valid, so the IP version must be known from
  // elsewhere.
  UINT32 Addr[4];
  EFI_IPv4_ADDRESS v4;
  EFI_IPv6_ADDRESS v6;
};
static_assert(sizeof(EFI_IP_ADDRESS) == 16 && alignof(EFI_IP_ADDRESS) == 4);
