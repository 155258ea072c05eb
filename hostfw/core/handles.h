// The handle database (UEFI 2.10, 7.3): handles in creation order, their
// protocol interfaces, the open-protocol bookkeeping of every interface,
// protocol-notify registrations, and the driver model that rests on them
// (ConnectController, DisconnectController).
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <memory>
#include <vector>

#include "hostfw/core/events.h"
#include "hostfw/core/memory.h"

namespace hostfw {

class HANDLE_DATABASE {
 public:
  HANDLE_DATABASE(MEMORY& Memory, EVENTS& Events);
  HANDLE_DATABASE(const HANDLE_DATABASE&) = delete;
  HANDLE_DATABASE& operator=(const HANDLE_DATABASE&) = delete;
  ~HANDLE_DATABASE();

  // The agent that HandleProtocol opens on behalf of (the firmware's own image).
  void SetFirmwareAgent(EFI_HANDLE Agent) { FirmwareAgent = Agent; }

  EFI_STATUS InstallProtocolInterface(EFI_HANDLE* Handle, const EFI_GUID* Protocol, EFI_INTERFACE_TYPE Type,
                                      void* Interface);
  EFI_STATUS ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol, void* OldInterface,
                                        void* NewInterface);
  EFI_STATUS UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Protocol, void* Interface);
  // The pairs of the multiple-interface services, already taken off the
  // variable argument list.
  struct PAIR {
    const EFI_GUID* Protocol;
    void* Interface;
  };
  EFI_STATUS InstallMultiple(EFI_HANDLE* Handle, const std::vector<PAIR>& Pairs);
  EFI_STATUS UninstallMultiple(EFI_HANDLE Handle, const std::vector<PAIR>& Pairs);
  EFI_STATUS HandleProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, void** Interface);
  EFI_STATUS RegisterProtocolNotify(const EFI_GUID* Protocol, EFI_EVENT Event, void** Registration);
  EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol, void* SearchKey,
                          UINTN* BufferSize, EFI_HANDLE* Buffer);
  EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol, void* SearchKey,
                                UINTN* Count, EFI_HANDLE** Buffer);
  EFI_STATUS LocateProtocol(const EFI_GUID* Protocol, void* Registration, void** Interface);
  EFI_STATUS LocateDevicePath(const EFI_GUID* Protocol, EFI_DEVICE_PATH_PROTOCOL** DevicePath, EFI_HANDLE* Device);
  EFI_STATUS ProtocolsPerHandle(EFI_HANDLE Handle, EFI_GUID*** Buffer, UINTN* Count);
  EFI_STATUS OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, void** Interface, EFI_HANDLE Agent,
                          EFI_HANDLE Controller, UINT32 Attributes);
  EFI_STATUS CloseProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, EFI_HANDLE Agent, EFI_HANDLE Controller);
  EFI_STATUS OpenProtocolInformation(EFI_HANDLE Handle, const EFI_GUID* Protocol,
                                     EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** Entries, UINTN* Count);
  EFI_STATUS ConnectController(EFI_HANDLE Controller, EFI_HANDLE* DriverImages, EFI_DEVICE_PATH_PROTOCOL* Remaining,
                               BOOLEAN Recursive);
  EFI_STATUS DisconnectController(EFI_HANDLE Controller, EFI_HANDLE DriverImage, EFI_HANDLE Child);

  bool IsHandle(EFI_HANDLE Handle) const { return Find(Handle) != nullptr; }
  // The interface without open bookkeeping (firmware-internal look-ups).
  void* InterfaceOf(EFI_HANDLE Handle, const EFI_GUID& Protocol) const;
  // Removes every open entry whose agent is Agent (an image being unloaded).
  void CloseAllOpensBy(EFI_HANDLE Agent);
  // Takes every protocol off the handle, whoever installed it, and so deletes
  // the handle: what U-Boot does to an application's handle at its exit.
  // Drivers that hold an interface are asked to stop first.
  void DeleteHandle(EFI_HANDLE Handle);
  // The event is closing: its registrations go with it.
  void ForgetEvent(EFI_EVENT Event);

  // What is installed now, for leak checks.
  struct INSTALLED {
    EFI_HANDLE Handle;
    EFI_GUID Protocol;
    void* Interface;
  };
  std::vector<INSTALLED> Installed() const;

 private:
  struct OPEN {
    EFI_HANDLE Agent;
    EFI_HANDLE Controller;
    UINT32 Attributes;
    UINT32 Count;
  };
  struct INTERFACE {
    EFI_GUID Protocol;
    void* Interface;
    std::vector<OPEN> Opens;
  };
  struct HANDLE {
    std::vector<std::unique_ptr<INTERFACE>> Interfaces;
  };
  struct REGISTRATION {
    EFI_GUID Protocol;
    EFI_EVENT Event;
    std::deque<std::pair<EFI_HANDLE, void*>> Fresh;
  };

  HANDLE* Find(EFI_HANDLE Handle) const;
  INTERFACE* FindInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol) const;
  REGISTRATION* FindRegistration(void* Key) const;
  void Notify(EFI_HANDLE Handle, const EFI_GUID& Protocol, void* Interface);
  // Stops the drivers that opened the interface BY_DRIVER and drops the plain
  // opens; false (with the drivers restarted) when some opener remains.
  bool ReleaseInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol);
  void RemoveInterface(EFI_HANDLE Handle, const EFI_GUID& Protocol);
  std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol, void* SearchKey,
                                 EFI_STATUS& Status);
  std::vector<EFI_HANDLE> DriversOf(EFI_HANDLE Controller) const;
  std::vector<EFI_HANDLE> ChildrenOf(EFI_HANDLE Controller, EFI_HANDLE Driver) const;
  EFI_STATUS ConnectOne(EFI_HANDLE Controller, EFI_HANDLE* DriverImages, EFI_DEVICE_PATH_PROTOCOL* Remaining);

  MEMORY& Memory;
  EVENTS& Events;
  EFI_HANDLE FirmwareAgent = nullptr;
  std::vector<std::unique_ptr<HANDLE>> Handles;  // creation order
  std::unordered_set<const void*> Live;          // the same handles, for validation
  std::vector<std::unique_ptr<HANDLE>> Retired;  // removed handles, never freed while the firmware runs
  std::vector<std::unique_ptr<REGISTRATION>> Registrations;
  std::vector<EFI_HANDLE> Connecting;  // the controllers a recursive connect is inside
};

}  // namespace hostfw
