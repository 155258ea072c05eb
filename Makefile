# Top-level entry points. CMake does the building; this file names the steps.
HOST_BUILD := build/host
AA64_BUILD := build/aa64
OPTIMISED_BUILD := build/optimised
CLANG_BUILD := build/clang
JOBS ?= $(shell nproc)
# QEMU boots at once in the target tests.
TARGET_JOBS ?= 6

.PHONY: all host aa64 optimised clang run run-aa64 esp reproducible test deps bench clean

all: host aa64

deps:
	@tools/install-deps

$(HOST_BUILD)/build.ninja:
	cmake -S . -B $(HOST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON

$(AA64_BUILD)/build.ninja:
	cmake -S . -B $(AA64_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aa64-efi.cmake

host: $(HOST_BUILD)/build.ninja
	ninja -C $(HOST_BUILD) -j $(JOBS)

aa64: $(AA64_BUILD)/build.ninja
	ninja -C $(AA64_BUILD) -j $(JOBS)
	cd $(AA64_BUILD)/images && sha256sum *.efi > ../SHA256SUMS

# A second target build in another folder must give the same image bytes.
REPRODUCED_BUILD := build/aa64-reproduced
reproducible: aa64
	cmake -S . -B $(REPRODUCED_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aa64-efi.cmake > /dev/null
	ninja -C $(REPRODUCED_BUILD) -j $(JOBS) > /dev/null
	cd $(REPRODUCED_BUILD)/images && sha256sum --quiet -c ../../../$(AA64_BUILD)/SHA256SUMS

# The bootable disk with the shell, the other images and the demo files;
# BOOT=portico makes it start the front page first.
BOOT ?= shell
esp: deps aa64
	tools/make-esp --boot $(BOOT) $(AA64_BUILD) $(AA64_BUILD)/esp.img

# Boots that disk on U-Boot under QEMU on this terminal; Ctrl-A X ends it.
run-aa64: esp
	tools/run-aa64 $(AA64_BUILD)/esp.img

# The firmware and the shell built optimised: some warnings (null
# dereferences, overflows) only show when the optimiser follows the code.
$(OPTIMISED_BUILD)/build.ninja:
	cmake -S . -B $(OPTIMISED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"

optimised: $(OPTIMISED_BUILD)/build.ninja
	ninja -C $(OPTIMISED_BUILD) -j $(JOBS) uefi-host Shell

# Every source compiled by clang on the host, with clang-tidy beside each
# compile (.clang-tidy; a finding fails the build): ninja re-checks only what
# changed. Image sources get -Wglobal-constructors here as in the AArch64 build.
$(CLANG_BUILD)/build.ninja:
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_CLANG_TIDY=clang-tidy

clang: $(CLANG_BUILD)/build.ninja
	ninja -C $(CLANG_BUILD) -j $(JOBS)

# Only what the demo needs, so a first start does not wait for every test.
# BOOT=portico starts the front page instead (through the form browser and
# Lantern), with a second volume whose removable-media file is the shell: the
# boot manager's automatic option for it starts the shell.
DEMO_FIRMWARE := --fs demo --acpi demo/acpi --smbios demo/smbios/ts1-smbios3.bin --smbios demo/smbios/legacy-smbios2.bin --pci demo/pci/ts1.txt --vars $(HOST_BUILD)/demo-vars.bin
DEMO_BOOT := $(HOST_BUILD)/demo-boot
run: deps $(HOST_BUILD)/build.ninja
ifeq ($(BOOT),portico)
	ninja -C $(HOST_BUILD) -j $(JOBS) uefi-host Shell Browser Lantern Portico
	mkdir -p $(DEMO_BOOT)/EFI/BOOT
	cp $(HOST_BUILD)/images/Shell.efi $(DEMO_BOOT)/EFI/BOOT/BOOTAA64.EFI
	$(HOST_BUILD)/uefi-host $(DEMO_FIRMWARE) --fs $(DEMO_BOOT) --driver $(HOST_BUILD)/images/Browser.efi --driver $(HOST_BUILD)/images/Lantern.efi $(HOST_BUILD)/images/Portico.efi
else
	ninja -C $(HOST_BUILD) -j $(JOBS) uefi-host Shell
	$(HOST_BUILD)/uefi-host $(DEMO_FIRMWARE) $(HOST_BUILD)/images/Shell.efi
endif

test: deps host aa64 optimised reproducible clang
	ctest --test-dir $(HOST_BUILD) -j $(JOBS) --output-on-failure
	tests/target/run -j $(TARGET_JOBS) --host $(HOST_BUILD) $(AA64_BUILD)/images

bench: deps
	bench/run $(AA64_BUILD)

clean:
	rm -rf build
