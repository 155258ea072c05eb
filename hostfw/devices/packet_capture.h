// `--nic-pcap FILE`: every datagram the simulated interfaces transmit, in the
// classic pcap format with raw IP records (link type 101), so that ordinary
// packet analysers read it. Time stamps count from the firmware's start.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace hostfw {

class PACKET_CAPTURE {
 public:
  // A new, empty capture file; nullptr with Error set when it cannot be made.
  static std::shared_ptr<PACKET_CAPTURE> Create(const std::string& Path, std::string* Error);
  PACKET_CAPTURE(const PACKET_CAPTURE&) = delete;
  PACKET_CAPTURE& operator=(const PACKET_CAPTURE&) = delete;
  ~PACKET_CAPTURE();

  // One record, written through at once so that a run that ends abruptly
  // leaves every packet sent until then.
  void Write(uint64_t Nanoseconds, const std::vector<uint8_t>& Datagram);

 private:
  explicit PACKET_CAPTURE(std::FILE* File) : File(File) {}
  std::FILE* File;
};

}  // namespace hostfw
