/*
 * Holds the firmware's UEFI variables in memory and mirrors the non-volatile ones to a host file.
 * The variables sit in a list whose order is the enumeration order, with a map from vendor and
 * name to list position beside it; Add and Erase change both together, along with the byte
 * counters. Load fills the store from the file, and SetVariable calls Save after a change to a
 * non-volatile variable, which writes the file anew. Faults chosen by name are looked up by the
 * services themselves and replace their normal answer.
 */
#include "hostfw/core/variables.h"

#include "hostfw/core/host_file.h"

#include <cstdio>
#include <cstring>

namespace hostfw {
namespace {

// Eight characters with no NUL behind them, so it is compared and written by sizeof(MAGIC) and not
// as a C string.
constexpr char MAGIC[8] = {'T', 'S', 'L', 'V', 'A', 'R', 'S', '1'};
// Names longer than this are refused rather than measured without end.
constexpr size_t MAX_NAME_CHARS = 1024;

// The attributes that are stored with a variable and compared on a later write.
constexpr UINT32 ACCESS_BITS = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS |
                               EFI_VARIABLE_RUNTIME_ACCESS | EFI_VARIABLE_HARDWARE_ERROR_RECORD;
constexpr UINT32 AUTHENTICATED_BITS =
    EFI_VARIABLE_AUTHENTICATED_WRITE_ACCESS | EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS;
// A bit outside this mask is an invalid parameter. EFI_VARIABLE_APPEND_WRITE is known but belongs
// to the single call: it is masked off before the attributes are stored.
constexpr UINT32 KNOWN_BITS = ACCESS_BITS | AUTHENTICATED_BITS | EFI_VARIABLE_APPEND_WRITE | 0x80;

// Reads up to 1025 characters, so a name of exactly 1024 and its NUL still passes. On false, Name
// holds the unterminated beginning and is not to be used.
bool NameOf(const CHAR16* Text, std::u16string& Name) {
  Name.clear();
  for (size_t I = 0; I <= MAX_NAME_CHARS; ++I) {
    if (Text[I] == u'\0') return true;
    Name.push_back(Text[I]);
  }
  return false;
}

// Shifts the bytes out lowest first, so the file is little-endian whatever the host's byte order.
void Put32(std::string& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
}

// At must not lie beyond the end of In, or the unsigned subtraction wraps. It moves only when a
// value was read.
bool Get32(const std::string& In, size_t& At, uint32_t& Value) {
  if (In.size() - At < 4) return false;
  Value = 0;
  // The step through uint8_t keeps a byte such as 0xFF from being sign-extended over the higher
  // bytes where char is signed.
  for (int I = 0; I < 4; ++I) Value |= static_cast<uint32_t>(static_cast<uint8_t>(In[At + I])) << (8 * I);
  At += 4;
  return true;
}

}  // namespace

// Name is filled before the kind is looked up, so after a failure it may already be changed; Fault
// is written only on success.
bool ParseVariableFault(const std::string& Spec, std::u16string& Name, VARIABLE_FAULT& Fault, std::string& Error) {
  static const std::pair<const char*, VARIABLE_FAULT> KINDS[] = {
      {"write-protected", VARIABLE_FAULT::WRITE_PROTECTED}, {"locked", VARIABLE_FAULT::LOCKED},
      {"security-violation", VARIABLE_FAULT::SECURITY_VIOLATION},
      {"device-error", VARIABLE_FAULT::DEVICE_ERROR},       {"read-error", VARIABLE_FAULT::READ_ERROR},
      {"next-error", VARIABLE_FAULT::NEXT_ERROR},
  };
  // The last '=' divides the two, so the name may hold one itself: "A=B=locked" is the variable
  // "A=B" with the kind "locked".
  const size_t Equals = Spec.rfind('=');
  if (Equals == std::string::npos || Equals == 0) {
    Error = "--var-fault wants NAME=KIND, not '" + Spec + "'";
    return false;
  }
  Name.clear();
  for (size_t I = 0; I < Equals; ++I) {
    // Each byte becomes one UTF-16 unit, which is right for ASCII only; a multi-byte character
    // would turn into several wrong ones.
    if (static_cast<unsigned char>(Spec[I]) >= 0x80) {
      Error = "--var-fault: the name must be ASCII";
      return false;
    }
    Name.push_back(static_cast<char16_t>(Spec[I]));
  }
  const std::string Kind = Spec.substr(Equals + 1);
  for (const auto& [Text, Value] : KINDS) {
    if (Kind == Text) {
      Fault = Value;
      return true;
    }
  }
  Error = "--var-fault: unknown kind '" + Kind + "'";
  return false;
}

// Vendor bytes first, then the name. The order serves the map's lookup alone; enumeration follows
// List.
bool VARIABLES::KEY::operator<(const KEY& Other) const {
  const int Order = std::memcmp(&Vendor, &Other.Vendor, sizeof(EFI_GUID));
  return Order != 0 ? Order < 0 : Name < Other.Name;
}

VARIABLES::POSITION VARIABLES::Find(const std::u16string& Name, const EFI_GUID& Vendor) {
  auto It = Index.find(KEY{Name, Vendor});
  return It == Index.end() ? List.end() : It->second;
}

// The footprint and the key are taken before V is moved into the list, which leaves its name and
// data unspecified. Add does not look for an older entry with the same key; SetVariable calls it
// only after Find came back with List.end().
void VARIABLES::Add(VARIABLE V) {
  ((V.Attributes & EFI_VARIABLE_NON_VOLATILE) != 0 ? NonVolatileBytes : VolatileBytes) += Footprint(V);
  KEY Key{V.Name, V.Vendor};
  List.push_back(std::move(V));
  Index[Key] = std::prev(List.end());
}

// The counters and the index need the variable's own fields, so the list node goes last. Positions
// of other variables stay valid, as std::list guarantees.
void VARIABLES::Erase(POSITION At) {
  ((At->Attributes & EFI_VARIABLE_NON_VOLATILE) != 0 ? NonVolatileBytes : VolatileBytes) -= Footprint(*At);
  Index.erase(KEY{At->Name, At->Vendor});
  List.erase(At);
}

// Null when the name has no fault. The vendor plays no part, so same-named variables of different
// vendors share one.
const VARIABLE_FAULT* VARIABLES::FaultOf(const std::u16string& Name) const {
  auto It = Faults.find(Name);
  return It == Faults.end() ? nullptr : &It->second;
}

// Name with its NUL, plus data: "Boot" with 4 bytes of data counts 5 * 2 + 4 = 14. The GUID and
// the attributes are not counted.
uint64_t VARIABLES::Footprint(const VARIABLE& V) { return (V.Name.size() + 1) * 2 + V.Data.size(); }

bool VARIABLES::Load(const std::string& File, std::string& Error) {
  Path = File;
  if (Path.empty()) return true;
  std::string Bytes;
  // A file that does not exist yet is written at the first change.
  if (!ReadHostFile(Path, Bytes) || Bytes.empty()) return true;
  if (Bytes.size() < sizeof(MAGIC) || std::memcmp(Bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
    Error = Path + ": not a variable file";
    return false;
  }
  size_t At = sizeof(MAGIC);
  // Records are collected aside first, so a file that is refused leaves the store as it was.
  std::list<VARIABLE> Loaded;
  while (At < Bytes.size()) {
    VARIABLE V;
    uint32_t NameSize, DataSize;
    if (Bytes.size() - At < sizeof(EFI_GUID)) break;
    std::memcpy(&V.Vendor, Bytes.data() + At, sizeof(EFI_GUID));
    At += sizeof(EFI_GUID);
    if (!Get32(Bytes, At, V.Attributes) || !Get32(Bytes, At, NameSize) || !Get32(Bytes, At, DataSize)) break;
    // The name needs at least its NUL and whole 2-byte units. The sum is taken in 64 bits: sizes 4
    // and 0xFFFFFFFE would add up to 2 in 32 bits and pass.
    if (NameSize < 2 || NameSize % 2 != 0 || Bytes.size() - At < static_cast<uint64_t>(NameSize) + DataSize) break;
    // Stops short of the NUL: a name size of 10 reads units at 0, 2, 4 and 6.
    for (uint32_t I = 0; I + 2 < NameSize; I += 2) {
      char16_t C;
      std::memcpy(&C, Bytes.data() + At + I, 2);
      V.Name.push_back(C);
    }
    At += NameSize;
    V.Data.assign(Bytes.begin() + static_cast<long>(At), Bytes.begin() + static_cast<long>(At + DataSize));
    At += DataSize;
    Loaded.push_back(std::move(V));
  }
  if (At != Bytes.size()) {
    Error = Path + ": truncated or damaged variable file";
    return false;
  }
  // Going through Add builds the index and the byte counters along with the list.
  for (VARIABLE& V : Loaded) Add(std::move(V));
  return true;
}

bool VARIABLES::Save() {
  if (Path.empty()) return true;
  std::string Out(MAGIC, sizeof(MAGIC));
  for (const VARIABLE& V : List) {
    // Volatile variables end with the firmware and are not written.
    if ((V.Attributes & EFI_VARIABLE_NON_VOLATILE) == 0) continue;
    Out.append(reinterpret_cast<const char*>(&V.Vendor), sizeof(EFI_GUID));
    Put32(Out, V.Attributes);
    Put32(Out, static_cast<uint32_t>((V.Name.size() + 1) * 2));
    Put32(Out, static_cast<uint32_t>(V.Data.size()));
    for (char16_t C : V.Name) Out.append(reinterpret_cast<const char*>(&C), 2);
    Out.append(2, '\0');
    Out.append(reinterpret_cast<const char*>(V.Data.data()), V.Data.size());
  }
  // Write beside and rename, so a crash never leaves half a file.
  std::string Temporary = Path + ".tmp";
  std::FILE* File = std::fopen(Temporary.c_str(), "wb");
  if (File == nullptr) return false;
  bool Written = std::fwrite(Out.data(), 1, Out.size(), File) == Out.size();
  // fclose stands first so that it runs even after a short write. It also flushes buffered bytes,
  // so a full disk may show up only here.
  if (std::fclose(File) != 0 || !Written) {
    std::remove(Temporary.c_str());
    return false;
  }
  return std::rename(Temporary.c_str(), Path.c_str()) == 0;
}

EFI_STATUS VARIABLES::GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* DataSize,
                                  void* Data) {
  if (Name == nullptr || Vendor == nullptr || DataSize == nullptr) return EFI_INVALID_PARAMETER;
  std::u16string Key;
  if (!NameOf(Name, Key)) return EFI_INVALID_PARAMETER;
  // A well-formed but empty name is "not found" here, whereas SetVariable refuses it as invalid.
  if (Key.empty()) return EFI_NOT_FOUND;
  POSITION V = Find(Key, *Vendor);
  if (V == List.end()) return EFI_NOT_FOUND;
  // Looked up after the variable was found, so a read error shows only for one that exists.
  const VARIABLE_FAULT* Fault = FaultOf(Key);
  if (Fault != nullptr && *Fault == VARIABLE_FAULT::READ_ERROR) return EFI_DEVICE_ERROR;
  // The attributes come back with a too-small buffer as well (UEFI 2.10, 8.2.1).
  if (Attributes != nullptr) *Attributes = V->Attributes;
  // Comes before the test of Data, so a caller may ask for the size with *DataSize 0 and a null
  // Data.
  if (*DataSize < V->Data.size()) {
    *DataSize = V->Data.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr && !V->Data.empty()) return EFI_INVALID_PARAMETER;
  if (!V->Data.empty()) std::memcpy(Data, V->Data.data(), V->Data.size());
  *DataSize = V->Data.size();
  return EFI_SUCCESS;
}

EFI_STATUS VARIABLES::GetNextVariableName(UINTN* NameSize, CHAR16* Name, EFI_GUID* Vendor) {
  if (NameSize == nullptr || Name == nullptr || Vendor == nullptr) return EFI_INVALID_PARAMETER;
  // The caller's name must be NUL-terminated within the size it gives.
  UINTN Chars = *NameSize / 2;
  size_t Length = 0;
  while (Length < Chars && Name[Length] != u'\0') ++Length;
  // No NUL within the size given. A size of 0 or 1 byte holds no character at all and ends here
  // too.
  if (Length == Chars) return EFI_INVALID_PARAMETER;
  std::u16string Current(Name, Length);
  POSITION Next = List.begin();
  // An empty name starts the enumeration, and Vendor is then not read. Otherwise the position is
  // found again from name and vendor, so a variable deleted between two calls gives
  // EFI_INVALID_PARAMETER.
  if (!Current.empty()) {
    Next = Find(Current, *Vendor);
    if (Next == List.end()) return EFI_INVALID_PARAMETER;
    ++Next;
  }
  if (Next == List.end()) return EFI_NOT_FOUND;
  const VARIABLE& V = *Next;
  const VARIABLE_FAULT* Fault = FaultOf(V.Name);
  if (Fault != nullptr && *Fault == VARIABLE_FAULT::NEXT_ERROR) return EFI_DEVICE_ERROR;
  UINTN Needed = (V.Name.size() + 1) * 2;
  // Name and Vendor are left alone, so the caller can repeat the call with a larger buffer and the
  // same starting point.
  if (*NameSize < Needed) {
    *NameSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Name, V.Name.c_str(), Needed);
  *Vendor = V.Vendor;
  *NameSize = Needed;
  return EFI_SUCCESS;
}

EFI_STATUS VARIABLES::SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN DataSize,
                                  const void* Data) {
  if (Name == nullptr || Vendor == nullptr) return EFI_INVALID_PARAMETER;
  std::u16string Key;
  if (!NameOf(Name, Key) || Key.empty()) return EFI_INVALID_PARAMETER;
  if (DataSize != 0 && Data == nullptr) return EFI_INVALID_PARAMETER;
  if ((Attributes & ~KNOWN_BITS) != 0) return EFI_INVALID_PARAMETER;
  // Authenticated variables need a signature database this firmware lacks.
  if ((Attributes & AUTHENTICATED_BITS) != 0) return EFI_UNSUPPORTED;
  bool Append = (Attributes & EFI_VARIABLE_APPEND_WRITE) != 0;
  UINT32 Access = Attributes & ACCESS_BITS;
  // No access attributes, or no data without the append flag, means delete. Size 0 with the append
  // flag is instead a write that changes nothing.
  bool Delete = Access == 0 || (DataSize == 0 && !Append);
  if (!Delete) {
    // Runtime access implies boot-service access, and so does non-volatile
    // storage; hardware error records are non-volatile runtime variables.
    if ((Access & EFI_VARIABLE_BOOTSERVICE_ACCESS) == 0) return EFI_INVALID_PARAMETER;
    if ((Access & EFI_VARIABLE_HARDWARE_ERROR_RECORD) != 0 &&
        (Access & (EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_RUNTIME_ACCESS)) !=
            (EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_RUNTIME_ACCESS))
      return EFI_INVALID_PARAMETER;
    if ((Key.size() + 1) * 2 + DataSize > MAX_VARIABLE_SIZE) return EFI_INVALID_PARAMETER;
  }
  // Faults come after the argument checks, so a malformed call still gets its ordinary error.
  if (const VARIABLE_FAULT* Fault = FaultOf(Key)) {
    switch (*Fault) {
      case VARIABLE_FAULT::WRITE_PROTECTED: return EFI_WRITE_PROTECTED;
      case VARIABLE_FAULT::SECURITY_VIOLATION: return EFI_SECURITY_VIOLATION;
      case VARIABLE_FAULT::DEVICE_ERROR: return EFI_DEVICE_ERROR;
      default: break;
    }
  }
  POSITION V = Find(Key, *Vendor);
  // A locked variable is one the platform wrote and will not let change.
  if (const VARIABLE_FAULT* Fault = FaultOf(Key); Fault != nullptr && *Fault == VARIABLE_FAULT::LOCKED &&
                                                  V != List.end()) {
    return EFI_WRITE_PROTECTED;
  }
  if (Delete) {
    if (V == List.end()) return EFI_NOT_FOUND;
    // Deleting by size 0 must still name the attributes the variable has.
    if (Access != 0 && Access != V->Attributes) return EFI_INVALID_PARAMETER;
    // Noted before Erase, which destroys the variable V points to.
    bool NonVolatile = (V->Attributes & EFI_VARIABLE_NON_VOLATILE) != 0;
    Erase(V);
    if (NonVolatile && !Save()) return EFI_DEVICE_ERROR;
    return EFI_SUCCESS;
  }
  const auto* Bytes = static_cast<const uint8_t*>(Data);
  bool NonVolatile = (Access & EFI_VARIABLE_NON_VOLATILE) != 0;
  // A reference, so the arithmetic below changes whichever of the two counters this write belongs
  // to.
  uint64_t& Counted = NonVolatile ? NonVolatileBytes : VolatileBytes;
  if (V != List.end()) {
    if (V->Attributes != Access) return EFI_INVALID_PARAMETER;
    if (Append && DataSize == 0) return EFI_SUCCESS;
    uint64_t NewSize = Append ? V->Data.size() + DataSize : DataSize;
    // The earlier limit saw this call's bytes only. With a 3-character name, 40000 bytes held and
    // 30000 appended, 30008 passed there, but 70008 exceeds 65536 here.
    if ((Key.size() + 1) * 2 + NewSize > MAX_VARIABLE_SIZE) return EFI_INVALID_PARAMETER;
    if (Counted - V->Data.size() + NewSize > STORAGE_SIZE) return EFI_OUT_OF_RESOURCES;
    // Both limits were tested before anything changes. The name's bytes stay counted, since only
    // the data is exchanged.
    Counted -= V->Data.size();
    if (!Append) V->Data.clear();
    V->Data.insert(V->Data.end(), Bytes, Bytes + DataSize);
    Counted += V->Data.size();
  } else {
    // Appending nothing to an absent variable succeeds without creating it.
    if (Append && DataSize == 0) return EFI_SUCCESS;
    VARIABLE New{Key, *Vendor, Access, std::vector<uint8_t>(Bytes, Bytes + DataSize)};
    if (Counted + Footprint(New) > STORAGE_SIZE) return EFI_OUT_OF_RESOURCES;
    Add(std::move(New));
  }
  if (NonVolatile && !Save()) return EFI_DEVICE_ERROR;
  return EFI_SUCCESS;
}

EFI_STATUS VARIABLES::QueryVariableInfo(UINT32 Attributes, UINT64* MaximumStorage, UINT64* Remaining,
                                        UINT64* MaximumSize) {
  if (MaximumStorage == nullptr || Remaining == nullptr || MaximumSize == nullptr) return EFI_INVALID_PARAMETER;
  if ((Attributes & ~KNOWN_BITS) != 0 || (Attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS) == 0)
    return EFI_INVALID_PARAMETER;
  if ((Attributes & AUTHENTICATED_BITS) != 0) return EFI_UNSUPPORTED;
  // Volatile and non-volatile variables each have the full STORAGE_SIZE to themselves: with 14
  // bytes used, 1048562 remain for that kind.
  bool NonVolatile = (Attributes & EFI_VARIABLE_NON_VOLATILE) != 0;
  *MaximumStorage = STORAGE_SIZE;
  *Remaining = STORAGE_SIZE - Used(NonVolatile);
  *MaximumSize = MAX_VARIABLE_SIZE;
  return EFI_SUCCESS;
}

}  // namespace hostfw
