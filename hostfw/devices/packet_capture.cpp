/*
 * Writes datagrams to a pcap file. Create opens the file and writes the 24-byte file header, and
 * Write then appends one record for each datagram. Numbers are assembled byte by byte, so the file
 * is little-endian on any host.
 */
#include "hostfw/devices/packet_capture.h"

#include <cerrno>
#include <cstring>

namespace hostfw {

namespace {

constexpr uint32_t PCAP_MAGIC = 0xA1B2C3D4;
constexpr uint32_t SNAPSHOT_LENGTH = 65535;
constexpr uint32_t LINKTYPE_RAW = 101;

// Lowest byte first: 0xA1B2C3D4 is stored as D4 C3 B2 A1.
void Put32(std::vector<uint8_t>& Bytes, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Bytes.push_back(static_cast<uint8_t>(Value >> (8 * I)));
}

void Put16(std::vector<uint8_t>& Bytes, uint16_t Value) {
  Bytes.push_back(static_cast<uint8_t>(Value));
  Bytes.push_back(static_cast<uint8_t>(Value >> 8));
}

}  // namespace

std::shared_ptr<PACKET_CAPTURE> PACKET_CAPTURE::Create(const std::string& Path, std::string* Error) {
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) {
    *Error = "cannot create " + Path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Little-endian, version 2.4, UTC, microsecond time stamps.
  std::vector<uint8_t> Header;
  Put32(Header, PCAP_MAGIC);
  Put16(Header, 2);
  Put16(Header, 4);
  Put32(Header, 0);
  Put32(Header, 0);
  Put32(Header, SNAPSHOT_LENGTH);
  Put32(Header, LINKTYPE_RAW);
  // The flush brings out write errors that buffering would hide until later.
  if (std::fwrite(Header.data(), 1, Header.size(), File) != Header.size() || std::fflush(File) != 0) {
    *Error = "cannot write " + Path;
    std::fclose(File);
    return nullptr;
  }
  // The constructor is private, which rules out make_shared.
  return std::shared_ptr<PACKET_CAPTURE>(new PACKET_CAPTURE(File));
}

PACKET_CAPTURE::~PACKET_CAPTURE() { std::fclose(File); }

void PACKET_CAPTURE::Write(uint64_t Nanoseconds, const std::vector<uint8_t>& Datagram) {
  std::vector<uint8_t> Record;
  const uint64_t Microseconds = Nanoseconds / 1000;
  // 1,234,567,890 ns becomes 1,234,567 microseconds, stored as 1 second and 234,567 microseconds.
  Put32(Record, static_cast<uint32_t>(Microseconds / 1'000'000));
  Put32(Record, static_cast<uint32_t>(Microseconds % 1'000'000));
  const auto Length = static_cast<uint32_t>(Datagram.size());
  // The stored length comes first, then the original one; they differ only for a datagram over
  // 65535 bytes, whose tail is dropped.
  Put32(Record, Length < SNAPSHOT_LENGTH ? Length : SNAPSHOT_LENGTH);
  Put32(Record, Length);
  Record.insert(Record.end(), Datagram.begin(),
                Datagram.begin() + (Length < SNAPSHOT_LENGTH ? Length : SNAPSHOT_LENGTH));
  // A capture that cannot be written loses its records, not the run.
  (void)std::fwrite(Record.data(), 1, Record.size(), File);
  (void)std::fflush(File);
}

}  // namespace hostfw
